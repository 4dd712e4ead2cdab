#include "MainU.h"

#include "platform/Application.h"
#include "platform/ComboBox.h"
#include "platform/TApdComPort.h"
#include "platform/TIdTCPClient.h"
#include "ui_MainU.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <initializer_list>

namespace {

const QString CheckLink = QStringLiteral("Verifique a ligação ao Painel!");
const QString Connected = QStringLiteral("Ligado ao Painel");
const QString BadLength = QStringLiteral("Tamanho inválido! Necessários 12 digitos.");
const QString StopTest = QStringLiteral("Parar Teste Aleatório");
const QString StartTest = QStringLiteral("Iniciar Teste Aleatório");

const QSize OuterSize(673, 568);

// The character each list item writes into a display frame, by item index, and where.
const char WindowChars[] = "#ABCDEFG";
const char FontDigits[] = "12345";
const char ColourLetters[] = "RGBYMCW";
constexpr int WindowPosition = 7;
constexpr int FontPosition = 6;
constexpr int ColourPosition = 2;

const char LayoutChars[] = "123456789A";
// The random frames draw their colour in an order of their own: C before M.
const char RandomColours[] = "RGBYCMW";

// Set by every random tick before its frame is built.
AnsiString LastColourLetter;

void SetEnabled(std::initializer_list<QWidget*> controls, bool enabled)
{
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

template <size_t N>
void RewriteFrame(QLineEdit* frame, const TComboBox* list, int position, const char (&table)[N])
{
    QString text = frame->text();
    const int index = list->ItemIndex();
    // A text too short to hold the field is left as it is.
    if (index >= 0 && index < int(N - 1) && text.size() >= position)
        text[position - 1] = QLatin1Char(table[index]);
    if (text != frame->text())
        frame->setText(text);
}

// No item selected gives an empty code, which sends nothing.
AnsiString LayoutCode(int index)
{
    if (index < 0 || index >= int(sizeof LayoutChars - 1))
        return AnsiString();
    return AnsiString("{L") + LayoutChars[index] + '}';
}

AnsiString NextRandomFrame()
{
    int number = RandomBelow(899999999);
    if (number < 100000000)
        number = 100000000;
    LastColourLetter = AnsiString(1, RandomColours[RandomBelow(7)]);
    return "[" + LastColourLetter + "0503#" + IntegerToDecimal(number) + "]";
}

// Each button decides by its own timer alone. A start stops the other test first, so
// at most one runs; a stop frees the other button whatever its channel.
void StartOrStopRandomTest(QTimer* own, QPushButton* button, QTimer* other,
                           QPushButton* otherButton)
{
    if (!own->isActive()) {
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

// Tahoma and Consolas are seldom installed on Linux; these keep every caption inside
// its control.
void SubstituteFormFonts()
{
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("DejaVu Sans Condensed")});
    QFont::insertSubstitutions(QStringLiteral("Consolas"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
                                QStringLiteral("DejaVu Sans Mono")});
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent), Cli1(new TIdTCPClient(this)), Port1(new TApdComPort(this)),
      Timer1(new QTimer(this)), Timer2(new QTimer(this)), ui(new Ui::TForm1)
{
    SubstituteFormFonts();
    ui->setupUi(this);

    Cli1->setObjectName(QStringLiteral("Cli1"));
    Cli1->Host = QStringLiteral("192.168.1.223");
    Cli1->Port = 5000;
    Port1->setObjectName(QStringLiteral("Port1"));
    Port1->Baud = 9600;
    for (QTimer* timer : {Timer1, Timer2}) {
        timer->setInterval(1000);
        // The coarse default may run a tick several percent late.
        timer->setTimerType(Qt::PreciseTimer);
    }
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer2->setObjectName(QStringLiteral("Timer2"));

    // Centred on the screen when first shown; a top-level move places the outer frame.
    move(screen()->geometry().center() - QPoint(OuterSize.width() / 2, OuterSize.height() / 2));

    BindHandlers();
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { ShowDefaultButtons(now); });
}

TForm1::~TForm1()
{
    // However the program ends, the channels close while every control still exists.
    CloseChannels();
    // The controls are destroyed after this body; no focus or key event may reach them.
    qApp->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
}

template <typename Sender, typename Signal>
void TForm1::Bind(Sender* sender, Signal signal, void (TForm1::*handler)())
{
    connect(sender, signal, this,
            [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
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
    Bind(Cli1, &TIdTCPClient::OnConnected, &TForm1::Cli1Connected);
    Bind(Port1, &TApdComPort::OnPortOpen, &TForm1::Port1PortOpen);
    Bind(Port1, &TApdComPort::OnPortClose, &TForm1::Port1PortClose);
    Bind(Timer1, &QTimer::timeout, &TForm1::Timer1Timer);
    Bind(Timer2, &QTimer::timeout, &TForm1::Timer2Timer);
}

// ---- Start-up and shut-down

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once the frame is known, the outer size is the window's size.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (!event->spontaneous() && !frame.isNull())
        resize(OuterSize.shrunkBy(frame));
}

void TForm1::CloseChannels()
{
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
    CloseChannels();
    event->accept();
}

// ---- TCP channel

bool TForm1::TcpChannelUp()
{
    if (Cli1->IsConnected())
        return true;
    ShowNotice(CheckLink);
    return false;
}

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

void TForm1::Button1Click()
{
    Cli1->OpenConnection();
}

void TForm1::Cli1Connected()
{
    ShowNotice(Connected);
    ui->Button1->setEnabled(false);
    SetEnabled({ui->Button2, ui->Button4, ui->Button5, ui->Button6, ui->Button7, ui->Button8,
                ui->Button9, ui->Edit1, ui->CB1, ui->CBox1, ui->CBox2, ui->CBox3, ui->CBox7,
                ui->GB3},
               true);
}

void TForm1::Button2Click()
{
    Timer1->stop();
    Cli1->CloseConnection();
    ui->Button1->setEnabled(true);
    SetEnabled({ui->Button2, ui->Button4, ui->Button5, ui->Button6, ui->Button7, ui->Button8,
                ui->Button9, ui->Edit1, ui->CB1, ui->CBox1, ui->CBox2, ui->CBox3, ui->CBox7,
                ui->GB3},
               false);
}

void TForm1::CBIPChange()
{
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

void TForm1::Button10Click()
{
    Port1->SetOpen(true);
}

void TForm1::Port1PortOpen()
{
    ui->Button10->setEnabled(false);
    SetEnabled({ui->Button11, ui->Button12, ui->Button13, ui->Button14, ui->Button15, ui->Button16,
                ui->Button17, ui->Edit3, ui->Cb2, ui->CBox4, ui->CBox5, ui->CBox6, ui->CBox8,
                ui->GB4},
               true);
}

void TForm1::Button17Click()
{
    Port1->SetOpen(false);
}

void TForm1::Port1PortClose()
{
    ui->Button10->setEnabled(true);
    SetEnabled({ui->Button11, ui->Button12, ui->Button13, ui->Button14, ui->Button15, ui->Button16,
                ui->Button17, ui->Edit3, ui->CBox4, ui->CBox5, ui->CBox6, ui->CBox8, ui->Cb2,
                ui->GB4},
               false);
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
    TcpGuardedSend("[R0103#123456789012]");
}

void TForm1::Button6Click()
{
    TcpGuardedSend("[G0103#123456789012]");
}

void TForm1::Button7Click()
{
    TcpGuardedSend("[B0103#123456789012]");
}

void TForm1::Button4Click()
{
    TcpGuardedSendLine("[W0103#123456789012]");
}

void TForm1::Button13Click()
{
    SerialGuardedSend("[R0103#123456789012]");
}

void TForm1::Button14Click()
{
    SerialGuardedSend("[G0103#123456789012]");
}

void TForm1::Button15Click()
{
    SerialGuardedSend("[B0103#123456789012]");
}

void TForm1::Button16Click()
{
    SerialGuardedSend("[W0103#123456789012]");
}

// ---- Layout and maintenance commands

void TForm1::CBox1Change()
{
    TcpGuardedSend(LayoutCode(ui->CBox1->ItemIndex()));
}

void TForm1::CBox4Change()
{
    SerialGuardedSend(LayoutCode(ui->CBox4->ItemIndex()));
}

void TForm1::Button18Click()
{
    TcpGuardedSend("{B}");
}

void TForm1::Button19Click()
{
    TcpGuardedSend("{S}");
}

void TForm1::Button20Click()
{
    TcpGuardedSend("{D}");
}

void TForm1::Button21Click()
{
    SerialGuardedSend("{B}");
}

void TForm1::Button22Click()
{
    SerialGuardedSend("{S}");
}

void TForm1::Button23Click()
{
    SerialGuardedSend("{D}");
}

// ---- Network parameters

void TForm1::SendAddress(QLineEdit* edit, char letter,
                         void (TForm1::*guardedSend)(const AnsiString&))
{
    const AnsiString address = ToAnsi(edit->text());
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

// ---- Keyboard

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    auto* target = qobject_cast<QWidget*>(watched);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || !target ||
        target->window() != this)
        return QWidget::eventFilter(watched, event);
    // Enter belongs to the window, never to a list: it must not pick or add an item.
    if (!(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        EnterPressed(target);
    return true;
}

void TForm1::EnterPressed(QWidget* focus)
{
    if (auto* button = qobject_cast<QPushButton*>(focus)) {
        button->click();
        return;
    }
    // The IP row's OK button of the first usable parameter group is the default button.
    if (ui->GB3->isEnabled())
        ui->BitBtn7->click();
    else if (ui->GB4->isEnabled())
        ui->BitBtn11->click();
}

void TForm1::ShowDefaultButtons(QWidget* focus)
{
    const bool onButton = qobject_cast<QPushButton*>(focus) != nullptr;
    for (QPushButton* ok : {ui->BitBtn7, ui->BitBtn8, ui->BitBtn9, ui->BitBtn10, ui->BitBtn11,
                            ui->BitBtn12, ui->BitBtn13, ui->BitBtn14})
        ok->setDefault(!onButton);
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
    if (Cli1->IsConnected())
        Cli1->SendText(frame);
}

void TForm1::Timer2Timer()
{
    const AnsiString frame = NextRandomFrame();
    ui->Edit4->setText(QString::fromLatin1(frame));
    if (Port1->Open())
        Port1->SendText(frame);
}

void TForm1::CB1Click()
{
    const int period = ui->Cb2->isChecked() ? 500 : 1000;
    // Setting the period a running timer already has must not re-arm it.
    if (Timer1->interval() != period)
        Timer1->setInterval(period);
}
