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

#include "platform/RunTime.h"

#include <QWidget>

#include <memory>

class QLineEdit;
class QTimer;
class TApdComPort;
class TComboBox;
class TIdTCPClient;

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    TIdTCPClient* Cli1;
    TApdComPort* Port1;
    QTimer* Timer1;
    QTimer* Timer2;

public slots:
    void Button3Click();

    void Button1Click();
    void Cli1Connected();
    void Button2Click();
    void CBIPChange();
    void Button8Click();

    void Button10Click();
    void Port1PortOpen();
    void Button17Click();
    void Port1PortClose();
    void Button11Click();

    void CBox2Change();
    void CBox3Change();
    void CBox7Change();
    void CBox5Change();
    void CBox6Change();
    void CBox8Change();

    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button13Click();
    void Button14Click();
    void Button15Click();
    void Button16Click();

    void CBox1Change();
    void CBox4Change();
    void Button18Click();
    void Button19Click();
    void Button20Click();
    void Button21Click();
    void Button22Click();
    void Button23Click();

    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn9Click();
    void BitBtn10Click();
    void BitBtn11Click();
    void BitBtn12Click();
    void BitBtn13Click();
    void BitBtn14Click();

    void Button9Click();
    void Button12Click();
    void Timer1Timer();
    void Timer2Timer();
    void CB1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    template <typename Sender, typename Signal>
    void Bind(Sender* sender, Signal signal, void (TForm1::*handler)());
    void BindHandlers();
    void CloseChannels();

    bool TcpChannelUp();
    void TcpGuardedSend(const AnsiString& text);
    void TcpGuardedSendLine(const AnsiString& text);
    void SerialGuardedSend(const AnsiString& text);
    void SendAddress(QLineEdit* edit, char letter, void (TForm1::*guardedSend)(const AnsiString&));
    void EnterPressed(QWidget* focus);
    void ShowDefaultButtons(QWidget* focus);

    std::unique_ptr<Ui::TForm1> ui;
};
