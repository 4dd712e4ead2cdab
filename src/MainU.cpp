/*
 * Drives a panel over two parallel channels, TCP through Cli1 and serial through Port1, from one
 * window. The constructor builds the controls, prepares the channels and timers, and ends with
 * BindHandlers, which ties the events to their handlers. Operator commands go through the guarded
 * senders, which show a notice when the channel is down, while the timer ticks test the channel
 * themselves and stay silent. The frame lists change single characters of Edit1 or Edit3, and the
 * result goes out only when Button8 or Button11 is pressed. Which controls are enabled follows the
 * connect and disconnect steps of each channel.
 */
#include "MainU.h"

#include "platform/Application.h"
#include "platform/ComboBox.h"
#include "platform/TApdComPort.h"
#include "platform/TIdTCPClient.h"
#include "ui_MainU.h"

#include <QTimer>

#include <initializer_list>

namespace {

const QString CheckLink = QStringLiteral("Verifique a ligação ao Painel!");
const QString Connected = QStringLiteral("Ligado ao Painel");
const QString BadLength = QStringLiteral("Tamanho inválido! Necessários 12 digitos.");
const QString StopTest = QStringLiteral("Parar Teste Aleatório");
const QString StartTest = QStringLiteral("Iniciar Teste Aleatório");

// The colour tests send these fixed frames on either channel and leave the frames being edited in
// Edit1 and Edit3 alone.
const AnsiString RedTest = "[R0103#123456789012]";
const AnsiString GreenTest = "[G0103#123456789012]";
const AnsiString BlueTest = "[B0103#123456789012]";
const AnsiString WhiteTest = "[W0103#123456789012]";

const AnsiString Reboot = "{B}";
const AnsiString Save = "{S}";
const AnsiString Defaults = "{D}";

// Milliseconds between two ticks of a random test.
constexpr int NormalPeriod = 1000;
constexpr int FastPeriod = 500;

// The character each list item writes into a display frame, by item index, and where.
const char WindowChars[] = "#ABCDEFG";
const char FontDigits[] = "12345";
const char ColourLetters[] = "RGBYMCW";
// The positions fit characters counted from 1: in [R0103#123456789012] the second is the colour R,
// the sixth the font digit 3 and the seventh the window character #.
constexpr int WindowPosition = 7;
constexpr int FontPosition = 6;
constexpr int ColourPosition = 2;

const char LayoutChars[] = "123456789A";
// The random frames draw their colour in an order of their own: C before M.
const char RandomColours[] = "RGBYCMW";

void SetEnabled(std::initializer_list<QWidget*> controls, bool enabled)
{
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

template <size_t N>
void RewriteFrame(QLineEdit* frame, const TComboBox* list, int position, const char (&table)[N])
{
    const int index = list->ItemIndex();
    // N counts the closing NUL, so N - 1 is the number of usable characters: FontDigits has N = 6
    // and takes indexes 0 to 4. ItemIndex is -1 while the list's text matches no item, and the
    // frame then stays as it is.
    if (index < 0 || index >= int(N - 1))
        return;
    const QString text = WithCharacterAt(frame->text(), position, table[index]);
    // QLineEdit::setText moves the cursor to the end and clears the undo history, so an unchanged
    // frame is left alone.
    if (text != frame->text())
        frame->setText(text);
}

// No item selected gives an empty code, which sends nothing.
AnsiString LayoutCode(int index)
{
    if (index < 0 || index >= int(sizeof LayoutChars - 1))
        return AnsiString();
    // The first operand must be an AnsiString, as a bare literal plus a char would be pointer
    // arithmetic. Index 0 gives {L1} and index 9 gives {LA}, so one character is enough for all
    // ten layouts.
    return AnsiString("{L") + LayoutChars[index] + '}';
}

AnsiString NextRandomFrame()
{
    int number = RandomBelow(899999999);
    // Raising small draws keeps the number at nine digits: a draw of 42 with the colour G becomes
    // [G0503#100000000].
    if (number < 100000000)
        number = 100000000;
    const AnsiString colour(1, RandomColours[RandomBelow(7)]);
    return "[" + colour + "0503#" + IntegerToDecimal(number) + "]";
}

// Each button decides by its own timer alone. A start stops the other test first, so
// at most one runs; a stop frees the other button whatever its channel.
void StartOrStopRandomTest(QTimer* own, QPushButton* button, QTimer* other,
                           QPushButton* otherButton)
{
    if (!own->isActive()) {
        // Disabling the other button would not be enough to keep the tests apart: when a channel
        // comes up, SwitchTcpGroup or SwitchSerialGroup enables that channel's test button, even
        // while the other test runs.
        other->stop();
        own->start();
        otherButton->setEnabled(false);
        button->setText(StopTest);
    } else {
        own->stop();
        otherButton->setEnabled(true);
        button->setText(StartTest);
    }
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : TForm(parent), Cli1(new TIdTCPClient(this)), Port1(new TApdComPort(this)),
      Timer1(new QTimer(this)), Timer2(new QTimer(this)), ui(new Ui::TForm1)
{
    ui->setupUi(this);
    CentreWithStoredSize();

    Cli1->Host = QStringLiteral("192.168.1.223");
    Cli1->Port = 5000;
    Port1->Baud = 9600;
    for (QTimer* timer : {Timer1, Timer2}) {
        timer->setInterval(NormalPeriod);
        // The coarse default may run a tick several percent late.
        timer->setTimerType(Qt::PreciseTimer);
    }

    // The order is a priority: Enter pressed in a control that is not a button clicks the first
    // enabled one of these, so the TCP rows come before the serial ones.
    SetDefaultButtons({ui->BitBtn7, ui->BitBtn8, ui->BitBtn9, ui->BitBtn10, ui->BitBtn11,
                       ui->BitBtn12, ui->BitBtn13, ui->BitBtn14});
    // Binding comes last because the handlers use the controls, channels and timers set up above.
    BindHandlers();
}

TForm1::~TForm1()
{
    // However the program ends, the channels close while every control still exists.
    CloseChannels();
}

void TForm1::BindHandlers()
{
    const std::pair<QPushButton*, void (TForm1::*)()> clicks[] = {
        {ui->Button1, &TForm1::Button1Click},   {ui->Button2, &TForm1::Button2Click},
        {ui->Button3, &TForm1::Button3Click},   {ui->Button4, &TForm1::Button4Click},
        {ui->Button5, &TForm1::Button5Click},   {ui->Button6, &TForm1::Button6Click},
        {ui->Button7, &TForm1::Button7Click},   {ui->Button8, &TForm1::Button8Click},
        {ui->Button9, &TForm1::Button9Click},   {ui->Button10, &TForm1::Button10Click},
        {ui->Button11, &TForm1::Button11Click}, {ui->Button12, &TForm1::Button12Click},
        {ui->Button13, &TForm1::Button13Click}, {ui->Button14, &TForm1::Button14Click},
        {ui->Button15, &TForm1::Button15Click}, {ui->Button16, &TForm1::Button16Click},
        {ui->Button17, &TForm1::Button17Click}, {ui->Button18, &TForm1::Button18Click},
        {ui->Button19, &TForm1::Button19Click}, {ui->Button20, &TForm1::Button20Click},
        {ui->Button21, &TForm1::Button21Click}, {ui->Button22, &TForm1::Button22Click},
        {ui->Button23, &TForm1::Button23Click}, {ui->BitBtn7, &TForm1::BitBtn7Click},
        {ui->BitBtn8, &TForm1::BitBtn8Click},   {ui->BitBtn9, &TForm1::BitBtn9Click},
        {ui->BitBtn10, &TForm1::BitBtn10Click}, {ui->BitBtn11, &TForm1::BitBtn11Click},
        {ui->BitBtn12, &TForm1::BitBtn12Click}, {ui->BitBtn13, &TForm1::BitBtn13Click},
        {ui->BitBtn14, &TForm1::BitBtn14Click},
    };
    for (const auto& [button, handler] : clicks)
        Bind(button, &QPushButton::clicked, handler);

    const std::pair<TComboBox*, void (TForm1::*)()> changes[] = {
        {ui->CBox1, &TForm1::CBox1Change}, {ui->CBox2, &TForm1::CBox2Change},
        {ui->CBox3, &TForm1::CBox3Change}, {ui->CBox4, &TForm1::CBox4Change},
        {ui->CBox5, &TForm1::CBox5Change}, {ui->CBox6, &TForm1::CBox6Change},
        {ui->CBox7, &TForm1::CBox7Change}, {ui->CBox8, &TForm1::CBox8Change},
        {ui->CBIP, &TForm1::CBIPChange},
    };
    for (const auto& [list, handler] : changes)
        Bind(list, &TComboBox::OnChange, handler);

    Bind(ui->CB1, &QCheckBox::clicked, &TForm1::CB1Click);
    Bind(ui->Cb2, &QCheckBox::clicked, &TForm1::CB1Click);
    // For TCP only the connected event is bound, so Button2Click has to switch the group off
    // itself. The serial group follows the port's own events in both directions.
    Bind(Cli1, &TIdTCPClient::OnConnected, &TForm1::Cli1Connected);
    Bind(Port1, &TApdComPort::OnPortOpen, &TForm1::Port1PortOpen);
    Bind(Port1, &TApdComPort::OnPortClose, &TForm1::Port1PortClose);
    BindTimer(Timer1, &TForm1::Timer1Timer);
    BindTimer(Timer2, &TForm1::Timer2Timer);
}

// ---- Shut-down

void TForm1::CloseChannels()
{
    // One press of Button3 comes through here repeatedly: from the handler, from the close event
    // that close() raises, and from the destructor. Closing a channel that is already closed must
    // therefore stay harmless.
    Cli1->CloseConnection();
    Port1->SetOpen(false);
}

void TForm1::Button3Click()
{
    CloseChannels();
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // CloseAtExit sends this event when exit() ends the program and the destructor does not run,
    // so the closing cannot be left to the destructor alone.
    CloseChannels();
    TForm::closeEvent(event);
}

// ---- TCP channel

bool TForm1::TcpChannelUp()
{
    if (Cli1->IsConnected())
        return true;
    ShowNotice(CheckLink);
    return false;
}

// The link is tested at each send because enabled buttons do not prove that it is still up. An
// empty text is tested too: a layout list with no matching item shows the notice when the link is
// down.
void TForm1::TcpGuardedSend(const AnsiString& text)
{
    if (TcpChannelUp())
        Cli1->SendText(text);
}

void TForm1::TcpGuardedSendLine(const AnsiString& text)
{
    if (TcpChannelUp())
        Cli1->SendLine(text);
}

void TForm1::SwitchTcpGroup(bool up)
{
    ui->Button1->setEnabled(!up);
    // Disabling a widget in Qt disables its children, so GB3 takes the controls inside it along.
    SetEnabled({ui->Button2, ui->Button4, ui->Button5, ui->Button6, ui->Button7, ui->Button8,
                ui->Button9, ui->Edit1, ui->CB1, ui->CBox1, ui->CBox2, ui->CBox3, ui->CBox7,
                ui->GB3},
               up);
}

void TForm1::Button1Click()
{
    // Nothing is switched here. Button1 stays enabled for another try until Cli1Connected runs.
    Cli1->OpenConnection();
}

void TForm1::Cli1Connected()
{
    // The notice is modal, so the group is switched on only after the operator has closed it.
    ShowNotice(Connected);
    SwitchTcpGroup(true);
}

void TForm1::Button2Click()
{
    // The test must stop here, because SwitchTcpGroup disables Button9, the button that would stop
    // it.
    Timer1->stop();
    Cli1->CloseConnection();
    SwitchTcpGroup(false);
}

void TForm1::CBIPChange()
{
    // OnChange comes for each edit as well as each pick, so Host follows the text through its
    // half-typed states. Until the first change the host set in the constructor stands.
    Cli1->Host = ui->CBIP->Text();
}

void TForm1::Button8Click()
{
    TcpGuardedSend(ToAnsi(ui->Edit1->text()));
}

// ---- Serial channel

void TForm1::SerialGuardedSend(const AnsiString& text)
{
    if (!Port1->Open()) {
        ShowNotice(CheckLink);
        return;
    }
    Port1->SendText(text);
}

void TForm1::SwitchSerialGroup(bool up)
{
    ui->Button10->setEnabled(!up);
    SetEnabled({ui->Button11, ui->Button12, ui->Button13, ui->Button14, ui->Button15, ui->Button16,
                ui->Button17, ui->Edit3, ui->Cb2, ui->CBox4, ui->CBox5, ui->CBox6, ui->CBox8,
                ui->GB4},
               up);
}

void TForm1::Button10Click()
{
    Port1->SetOpen(true);
}

void TForm1::Port1PortOpen()
{
    // Switching on the port's event rather than in Button10Click keeps the controls off if the
    // port does not open.
    SwitchSerialGroup(true);
}

void TForm1::Button17Click()
{
    Port1->SetOpen(false);
}

void TForm1::Port1PortClose()
{
    SwitchSerialGroup(false);
}

void TForm1::Button11Click()
{
    SerialGuardedSend(ToAnsi(ui->Edit3->text()));
}

// ---- Frame editor

void TForm1::CBox2Change()
{
    RewriteFrame(ui->Edit1, ui->CBox2, WindowPosition, WindowChars);
}

void TForm1::CBox3Change()
{
    RewriteFrame(ui->Edit1, ui->CBox3, FontPosition, FontDigits);
}

void TForm1::CBox7Change()
{
    RewriteFrame(ui->Edit1, ui->CBox7, ColourPosition, ColourLetters);
}

void TForm1::CBox5Change()
{
    RewriteFrame(ui->Edit3, ui->CBox5, WindowPosition, WindowChars);
}

void TForm1::CBox6Change()
{
    RewriteFrame(ui->Edit3, ui->CBox6, FontPosition, FontDigits);
}

void TForm1::CBox8Change()
{
    RewriteFrame(ui->Edit3, ui->CBox8, ColourPosition, ColourLetters);
}

// ---- Colour tests

void TForm1::Button5Click()
{
    TcpGuardedSend(RedTest);
}

void TForm1::Button6Click()
{
    TcpGuardedSend(GreenTest);
}

void TForm1::Button7Click()
{
    TcpGuardedSend(BlueTest);
}

void TForm1::Button4Click()
{
    TcpGuardedSendLine(WhiteTest);
}

void TForm1::Button13Click()
{
    SerialGuardedSend(RedTest);
}

void TForm1::Button14Click()
{
    SerialGuardedSend(GreenTest);
}

void TForm1::Button15Click()
{
    SerialGuardedSend(BlueTest);
}

void TForm1::Button16Click()
{
    SerialGuardedSend(WhiteTest);
}

// ---- Layout and maintenance commands

void TForm1::CBox1Change()
{
    // Unlike the frame lists, a pick here sends at once. Picking the item already selected sends
    // its code again, since OnChange is raised for that too.
    TcpGuardedSend(LayoutCode(ui->CBox1->ItemIndex()));
}

void TForm1::CBox4Change()
{
    SerialGuardedSend(LayoutCode(ui->CBox4->ItemIndex()));
}

void TForm1::Button18Click()
{
    TcpGuardedSend(Reboot);
}

void TForm1::Button19Click()
{
    TcpGuardedSend(Save);
}

void TForm1::Button20Click()
{
    TcpGuardedSend(Defaults);
}

void TForm1::Button21Click()
{
    SerialGuardedSend(Reboot);
}

void TForm1::Button22Click()
{
    SerialGuardedSend(Save);
}

void TForm1::Button23Click()
{
    SerialGuardedSend(Defaults);
}

// ---- Network parameters

void TForm1::SendAddress(QLineEdit* edit, char letter,
                         void (TForm1::*guardedSend)(const AnsiString&))
{
    const AnsiString address = ToAnsi(edit->text());
    // The braces are shared with the plain commands, so the length matters: an empty edit with S
    // or D would otherwise send {S} or {D}, the same texts as Save and Defaults. With the letter
    // I, 123456789012 goes out as {I123456789012}. A wrong length is reported before the channel
    // is tested, so only one notice appears.
    if (address.size() != 12) {
        ShowNotice(BadLength);
        return;
    }
    (this->*guardedSend)("{" + AnsiString(1, letter) + address + "}");
}

void TForm1::BitBtn7Click()
{
    SendAddress(ui->Edit5, 'I', &TForm1::TcpGuardedSend);
}

void TForm1::BitBtn8Click()
{
    SendAddress(ui->Edit6, 'S', &TForm1::TcpGuardedSend);
}

void TForm1::BitBtn9Click()
{
    SendAddress(ui->Edit7, 'G', &TForm1::TcpGuardedSend);
}

void TForm1::BitBtn10Click()
{
    SendAddress(ui->Edit8, 'D', &TForm1::TcpGuardedSend);
}

void TForm1::BitBtn11Click()
{
    // The serial edits run backwards against the buttons: Edit12 belongs to I, Edit11 to S, Edit10
    // to G and Edit9 to D.
    SendAddress(ui->Edit12, 'I', &TForm1::SerialGuardedSend);
}

void TForm1::BitBtn12Click()
{
    SendAddress(ui->Edit11, 'S', &TForm1::SerialGuardedSend);
}

void TForm1::BitBtn13Click()
{
    SendAddress(ui->Edit10, 'G', &TForm1::SerialGuardedSend);
}

void TForm1::BitBtn14Click()
{
    SendAddress(ui->Edit9, 'D', &TForm1::SerialGuardedSend);
}

// ---- Random test

void TForm1::Button9Click()
{
    StartOrStopRandomTest(Timer1, ui->Button9, Timer2, ui->Button12);
}

void TForm1::Button12Click()
{
    StartOrStopRandomTest(Timer2, ui->Button12, Timer1, ui->Button9);
}

void TForm1::Timer1Timer()
{
    const AnsiString frame = NextRandomFrame();
    ui->Edit2->setText(QString::fromLatin1(frame));
    // TcpGuardedSend would open a modal notice from a tick. The frame is shown in Edit2 either
    // way, but sent only while the link is up.
    if (Cli1->IsConnected())
        Cli1->SendText(frame);
}

void TForm1::Timer2Timer()
{
    const AnsiString frame = NextRandomFrame();
    ui->Edit4->setText(QString::fromLatin1(frame));
    // As on the TCP side, a closed port skips the sending without a notice, and Edit4 still shows
    // the frame.
    if (Port1->Open())
        Port1->SendText(frame);
}

void TForm1::CB1Click()
{
    const int period = ui->Cb2->isChecked() ? FastPeriod : NormalPeriod;
    // Setting the period a running timer already has must not re-arm it.
    if (Timer1->interval() != period)
        Timer1->setInterval(period);
}
