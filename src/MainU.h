#pragma once

// The panel console's one window.
//
// How a click becomes bytes: every control event runs one handler below (named control
// plus event). A handler that sends first tests its channel (Cli1 connected, Port1 open):
// down, it shows "Verifique a ligação ao Painel!" and stops; up, it hands one 8-bit text to
// the channel. Cli1 writes it before the handler returns; Port1 queues it for the line.
// A failure that escapes a handler goes to the default error display and the window keeps
// the state the handler left. The window holds no state of its own: the enabled flags,
// texts and list selections, the two timers and the two channels are the state.

#include "platform/Form.h"
#include "platform/RunTime.h"

#include <memory>

class QLineEdit;
class QTimer;
class TApdComPort;
class TIdTCPClient;

namespace Ui {
class TForm1;
}

class TForm1 : public TForm
{
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    TIdTCPClient* Cli1; // the TCP channel
    TApdComPort* Port1; // the serial channel
    QTimer* Timer1;     // paces the TCP random test
    QTimer* Timer2;     // paces the serial random test

public slots:
    // Shut-down
    void Button3Click(); // "Close"

    // TCP channel
    void Button1Click();  // "Connect"
    void Cli1Connected(); // the link is up
    void Button2Click();  // "Disconnect"
    void CBIPChange();    // host list
    void Button8Click();  // "Send" of the frame in Edit1

    // Serial channel
    void Button10Click();  // "Connect"
    void Port1PortOpen();  // the port has opened
    void Button17Click();  // "Disconnect"
    void Port1PortClose(); // the port has closed
    void Button11Click();  // "Send" of the frame in Edit3

    // Frame editor: each list rewrites one character of its group's frame
    void CBox2Change(); // window list, TCP
    void CBox3Change(); // font list, TCP
    void CBox7Change(); // colour list, TCP
    void CBox5Change(); // window list, serial
    void CBox6Change(); // font list, serial
    void CBox8Change(); // colour list, serial

    // Colour tests
    void Button5Click();  // "Red Test", TCP
    void Button6Click();  // "Green Test", TCP
    void Button7Click();  // "Blue Test", TCP
    void Button4Click();  // "White Test", TCP: the one command that ends in CR LF
    void Button13Click(); // "Red Test", serial
    void Button14Click(); // "Green Test", serial
    void Button15Click(); // "Blue Test", serial
    void Button16Click(); // "White Test", serial

    // Layout and maintenance commands
    void CBox1Change();   // layout list, TCP
    void CBox4Change();   // layout list, serial
    void Button18Click(); // "Reboot", TCP
    void Button19Click(); // "Save", TCP
    void Button20Click(); // "Defaults", TCP
    void Button21Click(); // "Reboot", serial
    void Button22Click(); // "Save", serial
    void Button23Click(); // "Defaults", serial

    // Network parameters: the "OK" of each row
    void BitBtn7Click();  // "IP:", TCP
    void BitBtn8Click();  // "Subnet Mask:", TCP
    void BitBtn9Click();  // "Gateway:", TCP
    void BitBtn10Click(); // "DNS:", TCP
    void BitBtn11Click(); // "IP:", serial
    void BitBtn12Click(); // "Subnet Mask:", serial
    void BitBtn13Click(); // "Gateway:", serial
    void BitBtn14Click(); // "DNS:", serial

    // Random test
    void Button9Click();  // "Start Random Test" and its stop, TCP
    void Button12Click(); // "Start Random Test" and its stop, serial
    void Timer1Timer();   // one tick, TCP, shown in Edit2
    void Timer2Timer();   // one tick, serial, shown in Edit4
    void CB1Click();      // either "Fast" box: the serial one, Cb2, sets the TCP pace

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BindHandlers();
    void CloseChannels();
    void SwitchTcpGroup(bool up);
    void SwitchSerialGroup(bool up);

    bool TcpChannelUp();
    void TcpGuardedSend(const AnsiString& text);
    void TcpGuardedSendLine(const AnsiString& text);
    void SerialGuardedSend(const AnsiString& text);
    void SendAddress(QLineEdit* edit, char letter, void (TForm1::*guardedSend)(const AnsiString&));

    std::unique_ptr<Ui::TForm1> ui;
};
