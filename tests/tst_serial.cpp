// The serial channel driven through the window: choosing and opening the port, the
// enabled sets, what "Send" puts on the line, the output bound, and a far end that dies.

#include "Bench.h"
#include "Fence.h"
#include "platform/TApdComPort.h"

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>

using namespace Operator;

namespace {

// Expected when a serial command finds the port closed. It comes as a "Notice", while failures of
// the port itself come as an "ErrorBox".
const QString CheckLink = QStringLiteral("Verifique a ligação ao Painel!");
// Edit3 holds this text until a test retypes it, so a click on Button11 alone sends these 20
// bytes.
const QByteArray DefaultFrame = "[R0501#123456789012]";
// What Button13 puts on the line while Edit3 still holds the default frame; it is 20 bytes as
// well.
const QByteArray RedTest = "[R0103#123456789012]";

// Every control the serial channel switches, sorted as the checks compare them.
const QStringList SerialControls = {
    "Button10", "Button11", "Button12", "Button13", "Button14", "Button15", "Button16", "Button17",
    "CBox4",    "CBox5",    "CBox6",    "CBox8",    "Cb2",      "Edit3",    "GB4",
};
// Taking one name out of the full list keeps the sorted order, which matters because string lists
// compare element by element: 15 names become 14. SerialControls must stay above this line, since
// the lambda reads it during static initialization.
const QStringList OpenSet = [] {
    QStringList names = SerialControls;
    names.removeOne("Button10");
    return names;
}();
// The complement of OpenSet: with the port closed, connecting is the one serial control left
// usable.
const QStringList ClosedSet = {"Button10"};

// Walks SerialControls in its own order, so the result compares directly with OpenSet and
// ClosedSet. A child of a disabled group box counts as disabled too. Controls outside the list do
// not show here; tests that care about those compare Usable() as well.
QStringList EnabledSerialControls(const QWidget* form)
{
    QStringList names;
    for (const QString& name : SerialControls)
        if (Find<>(form, name.toLatin1().constData())->isEnabled())
            names << name;
    return names;
}

// A text whose every byte tells where it belongs, so a lost or moved chunk shows.
QByteArray Pattern(int size)
{
    // The bytes start undefined, and the loop below writes each of them.
    QByteArray text(size, Qt::Uninitialized);
    // The letters repeat every 26 bytes: byte 25 is 'z' and byte 26 is 'a' again. No power of two
    // is a multiple of 26, so losing a chunk of 512 or 1024 bytes breaks the sequence.
    for (int i = 0; i < size; ++i)
        text[i] = char('a' + i % 26);
    return text;
}

// Built at run time because the path of the pseudo-terminal belongs to the bench at hand. The
// wording after the path is the system's text for EIO.
QString DeadLine(const Bench& bench)
{
    return QStringLiteral("Serial port %1 failed: Input/output error.")
        .arg(bench.serial.SlavePath());
}

// The settings belong to the terminal and not to a descriptor, so reading them through the test's
// slave descriptor shows what the window set through its own. If the read fails, the zeroed
// structure is returned.
termios LineSettings(const PtyPanel& panel)
{
    termios line{};
    ::tcgetattr(panel.Slave(), &line);
    return line;
}

// User plus system time of the whole process, with all its threads. The value means little alone;
// callers subtract two readings, so 1 s and 250000 µs count as 1.25.
double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

// Each test builds its own Bench, so no port, box or typed text carries over from one to the next.
// A slot ending in _data supplies the rows for the slot of the same name, which then runs once per
// row.
class SerialChannel : public QObject
{
    Q_OBJECT

private slots:
    void cancelledPortDialogFailsAndAsksAgain();
    void pickedPortOpensSilently();
    void reconnectOpensSamePortWithoutDialog();
    void failedOpenKeepsChosenPort_data();
    void failedOpenKeepsChosenPort();
    void sendPutsEditTextOnLine_data();
    void sendPutsEditTextOnLine();
    void outputBound_data();
    void outputBound();
    void boundCountsWhatStillWaits();
    void backToBackSendsKeepOrder();
    void disconnectDropsPendingOutput();
    void commandsWithPortClosed_data();
    void commandsWithPortClosed();
    void closeButtonClosesPort_data();
    void closeButtonClosesPort();
    void hungUpFarEnd_data();
    void hungUpFarEnd();
    void failureWhileWritingIsRaisedByTheNextSend();
    void stalledLineIsNotDead();
    void portHeldWithFlock();
    void lineSettings();
    void disconnectDropsWhatTheSystemHolds();
};

void SerialChannel::cancelledPortDialogFailsAndAsksAgain()
{
    // No dialog count can be -1, so the later comparison with 1 also proves that a box was shown.
    int dialogsAtBox = -1;
    Bench bench;
    const QStringList usableBefore = Usable(&bench.form);
    // Runs while the box is up and notes how many dialogs had been asked for by then, which proves
    // the order: first the dialog, then the error.
    bench.catcher.onShown = [&](const ShownBox&) { dialogsAtBox = bench.catcher.portDialogs; };

    bench.catcher.CancelPortDialog();
    Click(&bench.form, "Button10");

    QCOMPARE(bench.catcher.portDialogs, 1);
    QCOMPARE(dialogsAtBox, 1);
    QCOMPARE(bench.catcher.boxes.size(), 1);
    QCOMPARE(bench.catcher.boxes[0].kind, QStringLiteral("ErrorBox"));
    QCOMPARE(bench.catcher.boxes[0].text, QStringLiteral("No serial port selected."));
    QVERIFY(!bench.form.Port1->Open());
    QCOMPARE(EnabledSerialControls(&bench.form), ClosedSet);
    // The failed attempt must leave the whole window as it was, not just the serial controls.
    QCOMPARE(Usable(&bench.form), usableBefore);

    // Nothing was chosen, so the next "Connect" asks again.
    bench.catcher.Clear();
    OpenSerial(bench.form, bench.serial, bench.catcher);
    // The count runs on through Clear(), so 2 means one dialog for the cancelled try and one for
    // this try.
    QCOMPARE(bench.catcher.portDialogs, 2);
    QVERIFY(bench.catcher.boxes.isEmpty());
    QVERIFY(bench.form.Port1->Open());
}

void SerialChannel::pickedPortOpensSilently()
{
    // Both values start out different from what is expected, so the checks fail if the event does
    // not fire.
    bool openInsideEvent = false;
    QStringList enabledInsideEvent;
    Bench bench;
    // Must be connected before the port is opened, because the event fires during the opening. It
    // records the state as a listener sees it: the port already reports open and the controls are
    // already switched.
    connect(bench.form.Port1, &TApdComPort::OnPortOpen, &bench.form, [&] {
        openInsideEvent = bench.form.Port1->Open();
        enabledInsideEvent = EnabledSerialControls(&bench.form);
    });

    // The pseudo-terminal has no modem lines: raising DTR and RTS fails there.
    OpenSerial(bench.form, bench.serial, bench.catcher);

    QCOMPARE(bench.catcher.portDialogs, 1);
    QVERIFY(bench.catcher.boxes.isEmpty());
    QVERIFY(openInsideEvent);
    QCOMPARE(enabledInsideEvent, OpenSet);
    QVERIFY(bench.form.Port1->Open());
    QCOMPARE(EnabledSerialControls(&bench.form), OpenSet);
    // Opening the port must not put a byte on the line.
    QVERIFY(bench.serial.Settle().isEmpty());
}

void SerialChannel::reconnectOpensSamePortWithoutDialog()
{
    // Declared before the window: its destructor closes the port and fires the event.
    int closeEvents = 0;
    // Starts as true, the opposite of what is expected, so that only a close event that really ran
    // can make the check pass.
    bool openInsideClose = true;
    QStringList enabledInsideClose;
    Bench bench;
    QVERIFY(bench.OpenSerial());

    // Connected after the opening, so the lambda sees the state at the moment of closing: the port
    // already reports closed and the controls have gone back to ClosedSet.
    connect(bench.form.Port1, &TApdComPort::OnPortClose, &bench.form, [&] {
        ++closeEvents;
        openInsideClose = bench.form.Port1->Open();
        enabledInsideClose = EnabledSerialControls(&bench.form);
    });

    Click(&bench.form, "Button17");
    QCOMPARE(closeEvents, 1);
    QVERIFY(!openInsideClose);
    QCOMPARE(enabledInsideClose, ClosedSet);
    QCOMPARE(EnabledSerialControls(&bench.form), ClosedSet);
    QVERIFY(!bench.Get<QGroupBox>("GB4")->isEnabled());

    Click(&bench.form, "Button10");
    // Still the one dialog from the first opening, so the second "Connect" used the remembered
    // device.
    QCOMPARE(bench.catcher.portDialogs, 1);
    QVERIFY(bench.catcher.boxes.isEmpty());
    QCOMPARE(EnabledSerialControls(&bench.form), OpenSet);

    // The frame reaching this panel proves the same device was opened again.
    Click(&bench.form, "Button11");
    QCOMPARE(bench.serial.WaitAndSettle(DefaultFrame.size()), DefaultFrame);
    QVERIFY(bench.catcher.boxes.isEmpty());
}

void SerialChannel::failedOpenKeepsChosenPort_data()
{
    QTest::addColumn<bool>("inUse");
    QTest::newRow("device missing") << false;
    QTest::newRow("device in use") << true;
}

// Fails twice on the same device, then removes the obstacle and connects once more. The dialog
// count stays at 1 throughout, which shows that a failed open does not forget the choice.
void SerialChannel::failedOpenKeepsChosenPort()
{
    QFETCH(bool, inUse);
    Bench bench;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    QString device;
    QString expected;
    QSerialPort holder;
    // The holder keeps the bench's own terminal open, so the window meets a device that exists but
    // is taken.
    if (inUse) {
        device = bench.serial.SlavePath();
        holder.setPortName(device);
        QVERIFY(holder.open(QIODevice::WriteOnly));
        expected = QStringLiteral("Cannot open serial port %1: the port is in use by another "
                                  "program.")
                       .arg(device);
    } else {
        // The path lies in a fresh temporary directory and carries the process id, so nothing
        // exists there until the link is made further down.
        device = dir.filePath(
            QStringLiteral("vexaro-no-such-device-%1").arg(QCoreApplication::applicationPid()));
        expected = QStringLiteral("Cannot open serial port %1: no such device.").arg(device);
    }
    const QStringList usableBefore = Usable(&bench.form);

    bench.catcher.AnswerPortDialog(device);
    Click(&bench.form, "Button10");
    // Comparing the whole list also proves that there was exactly one box.
    QCOMPARE(bench.catcher.Texts(), QStringList{expected});
    QCOMPARE(bench.catcher.boxes[0].kind, QStringLiteral("ErrorBox"));
    QVERIFY(!bench.form.Port1->Open());
    QCOMPARE(Usable(&bench.form), usableBefore);

    // The chosen device stays chosen: the retry goes straight to it.
    bench.catcher.Clear();
    Click(&bench.form, "Button10");
    QCOMPARE(bench.catcher.portDialogs, 1);
    QCOMPARE(bench.catcher.Texts(), QStringList{expected});
    QCOMPARE(EnabledSerialControls(&bench.form), ClosedSet);

    // Clears the obstacle without changing the chosen path: the holder lets go, or the missing
    // name becomes a symbolic link to the bench's terminal.
    if (inUse)
        holder.close();
    else
        QVERIFY(QFile::link(bench.serial.SlavePath(), device));
    bench.catcher.Clear();
    Click(&bench.form, "Button10");
    QCOMPARE(bench.catcher.portDialogs, 1);
    QVERIFY(bench.catcher.boxes.isEmpty());
    QCOMPARE(EnabledSerialControls(&bench.form), OpenSet);
    Click(&bench.form, "Button11");
    QCOMPARE(bench.serial.WaitAndSettle(DefaultFrame.size()), DefaultFrame);
}

void SerialChannel::sendPutsEditTextOnLine_data()
{
    QTest::addColumn<bool>("retype");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("line");
    // With retype false the typed column is ignored and the edit keeps its starting text.
    QTest::newRow("default frame") << false << QString() << DefaultFrame;
    QTest::newRow("typed frame") << true << QStringLiteral("[G0312#000000000007]")
                                 << QByteArray("[G0312#000000000007]");
    // é has the code E9 in both Latin-1 and Windows-1252, so one character becomes one byte.
    QTest::newRow("8-bit character") << true << QStringLiteral("[Bé]") << QByteArray("[B\xe9]");
    // The euro sign has no Latin-1 code but is 80 in Windows-1252, which tells the two apart. The
    // blanks must survive, so the text is not trimmed.
    QTest::newRow("beyond Latin-1") << true << QStringLiteral(" 5€ ") << QByteArray(" 5\x80 ");
    // An empty text is no error: nothing goes out and no box appears.
    QTest::newRow("empty") << true << QString() << QByteArray();
}

void SerialChannel::sendPutsEditTextOnLine()
{
    QFETCH(bool, retype);
    QFETCH(QString, typed);
    QFETCH(QByteArray, line);
    Bench bench;
    QVERIFY(bench.OpenSerial());
    if (retype)
        Type(&bench.form, "Edit3", typed);
    // Checks the conversion by itself first, so a wrong row or a failed retyping is told apart
    // from a fault on the line.
    QCOMPARE(ToAnsi(bench.Get<QLineEdit>("Edit3")->text()), line);

    Click(&bench.form, "Button11");

    QCOMPARE(bench.serial.WaitAndSettle(line.size()), line);
    QVERIFY(bench.catcher.boxes.isEmpty());
    QCOMPARE(EnabledSerialControls(&bench.form), OpenSet);
}

void SerialChannel::outputBound_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("fits");
    QTest::newRow("4096 bytes") << 4096 << true;
    QTest::newRow("4097 bytes") << 4097 << false;
}

// Tries both sides of the limit on an empty buffer: 4096 bytes go out whole, 4097 are refused as a
// whole.
void SerialChannel::outputBound()
{
    QFETCH(int, size);
    QFETCH(bool, fits);
    Bench bench;
    QVERIFY(bench.OpenSerial());
    const QByteArray text = Pattern(size);
    // The pattern is plain letters, one byte per character in either direction, so the size in
    // bytes stays exactly that of the row.
    bench.Get<QLineEdit>("Edit3")->setText(QString::fromLatin1(text));

    Click(&bench.form, "Button11");

    if (fits) {
        QCOMPARE(bench.serial.WaitAndSettle(size), text);
        QVERIFY(bench.catcher.boxes.isEmpty());
        return;
    }
    QCOMPARE(
        bench.catcher.Texts(),
        QStringList{"Serial output buffer full: 4097 bytes do not fit in the 4096 bytes free."});
    QCOMPARE(bench.catcher.boxes[0].kind, QStringLiteral("ErrorBox"));
    // A refused text is not cut to fit: none of its first 4096 bytes may reach the line, and the
    // port stays open.
    QVERIFY(bench.serial.Settle().isEmpty());
    QVERIFY(bench.form.Port1->Open());
    QCOMPARE(EnabledSerialControls(&bench.form), OpenSet);

    // A refusal must leave nothing behind in the buffer, so the next short frame goes through and
    // arrives alone.
    bench.catcher.Clear();
    Type(&bench.form, "Edit3", QString::fromLatin1(DefaultFrame));
    Click(&bench.form, "Button11");
    QCOMPARE(bench.serial.WaitAndSettle(DefaultFrame.size()), DefaultFrame);
    QVERIFY(bench.catcher.boxes.isEmpty());
}

// The limit applies to the sum of what is waiting, not to each text. After 4000 bytes, 96 are
// free: 97 are refused, then 3 and 93 fill the buffer to exactly 4096.
void SerialChannel::boundCountsWhatStillWaits()
{
    Bench bench;
    QVERIFY(bench.OpenSerial());
    const QByteArray first = Pattern(4000);

    // No event is handled between these sends, so the first text still waits whole.
    bench.form.Port1->SendText(first);
    // The refused text must take up no room, or the 96 bytes that follow would not fit either.
    QVERIFY_THROWS_EXCEPTION(ESerialError, bench.form.Port1->SendText(QByteArray(97, 'x')));
    bench.form.Port1->SendText("{B}");
    bench.form.Port1->SendText(QByteArray(93, 'y'));

    const QByteArray expected = first + "{B}" + QByteArray(93, 'y');
    // The accepted texts arrive in the order they were sent, with no 'x' of the refused one
    // between them.
    QCOMPARE(bench.serial.WaitAndSettle(expected.size()), expected);
}

// The second click must neither replace nor overtake the first frame; 20 and 20 bytes arrive as
// one run of 40.
void SerialChannel::backToBackSendsKeepOrder()
{
    Bench bench;
    QVERIFY(bench.OpenSerial());

    Click(&bench.form, "Button11");
    Click(&bench.form, "Button13");

    const QByteArray expected = DefaultFrame + RedTest;
    QCOMPARE(bench.serial.WaitAndSettle(expected.size()), expected);
    QVERIFY(bench.catcher.boxes.isEmpty());
}

void SerialChannel::disconnectDropsPendingOutput()
{
    Bench bench;
    QVERIFY(bench.OpenSerial());
    const QByteArray text = Pattern(4096);
    bench.Get<QLineEdit>("Edit3")->setText(QString::fromLatin1(text));

    // Straight after each other: the text is still waiting when the port closes.
    bench.form.Button11Click();
    bench.form.Button17Click();

    const QByteArray arrived = bench.serial.Settle(300);
    // How much got out before the close may vary, so the test asks for less than the full 4096
    // bytes and, below, that it is an unbroken beginning of the text.
    QVERIFY2(arrived.size() < text.size(), "the close waited for the pending output");
    QVERIFY(text.startsWith(arrived));
    QVERIFY(bench.catcher.boxes.isEmpty());
    QCOMPARE(EnabledSerialControls(&bench.form), ClosedSet);
}

void SerialChannel::commandsWithPortClosed_data()
{
    QTest::addColumn<QByteArray>("handler");
    // The handler's name serves both as the row's label and as its value, so a failing row names
    // the slot at once.
    for (const char* handler : {"Button11Click", "Button13Click", "Button14Click", "Button15Click",
                                "Button16Click", "Button21Click", "Button22Click", "Button23Click"})
        QTest::newRow(handler) << QByteArray(handler);
}

void SerialChannel::commandsWithPortClosed()
{
    QFETCH(QByteArray, handler);
    Bench bench;
    // With the TCP channel up, the notice can come only from the serial side, and a command that
    // strayed to the other channel would show in what the panel receives.
    QVERIFY(bench.ConnectTcp());
    const QStringList usableBefore = Usable(&bench.form);

    // Calling the slot by name gets past buttons that are disabled at this point. The direct
    // connection runs the handler before the call returns, and a misspelt name makes it return
    // false.
    QVERIFY(QMetaObject::invokeMethod(&bench.form, handler.constData(), Qt::DirectConnection));

    QCOMPARE(bench.catcher.Texts(), QStringList{CheckLink});
    QCOMPARE(bench.catcher.boxes[0].kind, QStringLiteral("Notice"));
    QVERIFY(bench.tcp.Settle().isEmpty());
    QVERIFY(bench.serial.Received().isEmpty());
    QCOMPARE(bench.catcher.portDialogs, 0);
    QCOMPARE(Usable(&bench.form), usableBefore);
}

void SerialChannel::closeButtonClosesPort_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("port open") << true;
    QTest::newRow("port closed") << false;
}

void SerialChannel::closeButtonClosesPort()
{
    QFETCH(bool, open);
    // These outlive the bench declared below them, so an event fired while the window is destroyed
    // still writes to live variables.
    int closeEvents = 0;
    bool visibleInsideClose = false;
    bool connectEnabledInsideClose = false;
    Bench bench;
    if (open)
        QVERIFY(bench.OpenSerial());
    QCOMPARE(bench.form.Port1->Open(), open);

    connect(bench.form.Port1, &TApdComPort::OnPortClose, &bench.form, [&] {
        ++closeEvents;
        visibleInsideClose = bench.form.isVisible();
        connectEnabledInsideClose = bench.Get<QPushButton>("Button10")->isEnabled();
    });

    Click(&bench.form, "Button3");

    QVERIFY(!bench.form.isVisible());
    QVERIFY(!bench.form.Port1->Open());
    // Closing the window closes an open port exactly once; a port that was not open gives no
    // event.
    QCOMPARE(closeEvents, open ? 1 : 0);
    if (open) {
        // The port is closed while the window is still visible, and its controls have been
        // switched by then.
        QVERIFY(visibleInsideClose);
        QVERIFY(connectEnabledInsideClose);
    }
    QVERIFY(bench.catcher.boxes.isEmpty());
}

void SerialChannel::hungUpFarEnd_data()
{
    QTest::addColumn<int>("sends");
    QTest::newRow("no send") << 0;
    QTest::newRow("three sends") << 3;
}

// The loss of the far end is noticed at a send, not before. The test covers the state after it,
// the quiet way back through "Disconnect", and a reconnect to the same device.
void SerialChannel::hungUpFarEnd()
{
    QFETCH(int, sends);
    Bench bench;
    QVERIFY(bench.OpenSerial());
    QSignalSpy closes(bench.form.Port1, &TApdComPort::OnPortClose);

    bench.serial.HangUp();
    for (int i = 0; i < sends; ++i) {
        Click(&bench.form, "Button11");
        QTest::qWait(50);
    }
    // A descriptor whose far end hung up can report itself ready without pause. If the event loop
    // kept answering that, it would use about a full second of CPU in this one second of waiting.
    const double cpuBefore = CpuSeconds();
    QTest::qWait(1000);
    const double cpuUsed = CpuSeconds() - cpuBefore;

    QVERIFY2(cpuUsed < 0.5, qPrintable(QStringLiteral("%1 s of CPU in 1 s").arg(cpuUsed)));
    // The first send reports the failure and lets the device go; later ones find the port closed.
    const QStringList boxes = {DeadLine(bench), CheckLink, CheckLink};
    // Takes as many of the expected boxes as there were sends: none for 0, all three for 3.
    QCOMPARE(bench.catcher.Texts(), boxes.mid(0, sends));
    // With no send the port still counts as open and keeps its lock file. The first failed send
    // gives up both.
    QCOMPARE(bench.form.Port1->Open(), sends == 0);
    QCOMPARE(bench.serial.HasLockFile(), sends == 0);
    // Losing the device fires no close event, so the controls keep their open state until the
    // operator disconnects.
    QCOMPARE(closes.count(), 0);
    QCOMPARE(EnabledSerialControls(&bench.form), OpenSet);

    bench.catcher.Clear();
    Click(&bench.form, "Button17");
    QVERIFY(bench.catcher.boxes.isEmpty());
    QVERIFY(!bench.form.Port1->Open());
    QCOMPARE(EnabledSerialControls(&bench.form), ClosedSet);
    // A second close on a port already closed must not fire the event again; the count below stays
    // at 1.
    bench.form.Port1->SetOpen(false);
    QCOMPARE(closes.count(), 1);

    bench.serial.PlugIn();
    Click(&bench.form, "Button10");
    Click(&bench.form, "Button11");
    bench.CompareWire({}, DefaultFrame);
    QCOMPARE(bench.catcher.portDialogs, 1);
    QVERIFY(bench.catcher.boxes.isEmpty());
}

void SerialChannel::failureWhileWritingIsRaisedByTheNextSend()
{
    Bench bench;
    QVERIFY(bench.OpenSerial());
    // Called directly, so the text has not yet been written when the line hangs up on the next
    // line.
    bench.form.Button11Click();
    bench.serial.HangUp();
    // Gives the event loop time to try the write and meet the failure, which must stay silent for
    // now.
    QTest::qWait(100);
    QVERIFY(bench.catcher.boxes.isEmpty());

    // Another button than the one whose text was lost: the stored failure is raised by whichever
    // send comes next, and the port closes with it.
    Click(&bench.form, "Button22");

    QCOMPARE(bench.catcher.Texts(), QStringList{DeadLine(bench)});
    QVERIFY(!bench.form.Port1->Open());
}

void SerialChannel::stalledLineIsNotDead()
{
    Bench bench;
    QVERIFY(bench.OpenSerial());
    // Suspends output on the terminal. Written bytes then wait instead of failing, which the
    // channel must not take for a dead line.
    QCOMPARE(::tcflow(bench.serial.Slave(), TCOOFF), 0);
    Click(&bench.form, "Button11");
    QCOMPARE(bench.serial.Settle(), QByteArray());
    Click(&bench.form, "Button13");

    // Lets the output run again; both frames then arrive in order and without a complaint.
    QCOMPARE(::tcflow(bench.serial.Slave(), TCOON), 0);

    bench.CompareWire({}, DefaultFrame + RedTest);
    QVERIFY(bench.catcher.boxes.isEmpty());
}

void SerialChannel::portHeldWithFlock()
{
    Bench bench;
    // Kept to prove later that a refused open did not touch the line of the program holding it.
    const termios before = LineSettings(bench.serial);
    QCOMPARE(::flock(bench.serial.Slave(), LOCK_EX | LOCK_NB), 0);

    OpenSerial(bench.form, bench.serial, bench.catcher);

    QCOMPARE(bench.catcher.boxes.size(), 1);
    QVERIFY(bench.catcher.boxes[0].text.endsWith("in use by another program."));
    QVERIFY(!bench.form.Port1->Open());
    // The refused attempt must also clean up after itself and leave no lock file.
    QVERIFY(!bench.serial.HasLockFile());
    QCOMPARE(LineSettings(bench.serial).c_cflag, before.c_cflag);

    // Once free it opens, and keeps the other program out in turn until it closes.
    QCOMPARE(::flock(bench.serial.Slave(), LOCK_UN), 0);
    bench.catcher.Clear();
    QVERIFY(bench.OpenSerial());
    // A flock lock belongs to one opening of the file, so the window's descriptor and the test's
    // compete even within one process. Here -1 means the window holds the lock.
    QCOMPARE(::flock(bench.serial.Slave(), LOCK_EX | LOCK_NB), -1);
    Click(&bench.form, "Button17");
    QCOMPARE(::flock(bench.serial.Slave(), LOCK_EX | LOCK_NB), 0);
}

void SerialChannel::lineSettings()
{
    Bench bench;
    // Called for its side effect: it takes what earlier openings recorded, so the last check of
    // this test sees just the lines raised by its own.
    Fence::TakeRaisedModemLines();
    QVERIFY(bench.OpenSerial());

    const termios line = LineSettings(bench.serial);
    QCOMPARE(::cfgetospeed(&line), speed_t(B9600));
    // CSTOPB clear means one stop bit and CRTSCTS clear means no hardware flow control. The next
    // check rules out XON/XOFF in both directions.
    QCOMPARE(line.c_cflag & (CSTOPB | CRTSCTS), 0u);
    QCOMPARE(line.c_iflag & (IXON | IXOFF), 0u);
    // A pseudo-terminal hides the rest.
    const auto* port = bench.form.Port1->findChild<QSerialPort*>();
    // The port object's own record stands in for the settings that cannot be read back from the
    // terminal.
    QVERIFY(port);
    QCOMPARE(port->dataBits(), QSerialPort::Data8);
    QCOMPARE(port->parity(), QSerialPort::NoParity);
    QCOMPARE(Fence::TakeRaisedModemLines(), TIOCM_DTR | TIOCM_RTS);
}

void SerialChannel::disconnectDropsWhatTheSystemHolds()
{
    Bench bench;
    QVERIFY(bench.OpenSerial());
    // The far end's own buffer takes 4096 bytes; the rest waits in the system.
    bench.serial.SetReading(false);
    // The wait lets the first text leave the channel's buffer, or the second would pass its
    // 4096-byte limit. Of the 8000 bytes, at least 3904 are then held up in the system.
    for (int i = 0; i < 2; ++i) {
        bench.form.Port1->SendText(Pattern(4000));
        QTest::qWait(100);
    }

    Click(&bench.form, "Button17");

    bench.serial.SetReading(true);
    // Had the close left the system's queue alone, more than 4096 bytes could still arrive once
    // the far end reads again.
    QVERIFY(bench.serial.Settle().size() <= 4096);
}

QTEST_MAIN(SerialChannel)
#include "tst_serial.moc"
