// The real executable under a window manager: how it starts, where its windows sit, where real
// keys go, and how it ends when the session does.

#include "Desktop.h"
#include "FakePanel.h"
#include "Fence.h"
#include "PtyPanel.h"

#include <QTcpSocket>
#include <QTest>

#include <csignal>

#include <sys/socket.h>

namespace {

// The program runs as a process of its own, so its controls can't be looked up by name; the tests
// hit them at these fixed points, which must follow any change of the form's layout.
const QPoint TcpConnect(200, 40);
const QPoint TcpFrame(200, 110);
const QPoint TcpSend(330, 112);
const QPoint SerialConnect(200, 280);
const QPoint HostText(40, 498);
const QPoint HostArrow(104, 498);

constexpr quint16 PanelPort = 5000;

// The program's port is fixed, so each run of this test takes a loopback address of its own.
QHostAddress OwnAddress()
{
    return QHostAddress(quint32(0x7f800000 | QCoreApplication::applicationPid()));
}

// Returns without waiting for the outcome, so a test can also use it for a connect that is meant
// to hang.
void ClickConnect(Desktop& desktop, const QString& host = OwnAddress().toString())
{
    desktop.Click(HostText);
    desktop.TypeOver(host);
    desktop.Click(TcpConnect);
}

// False if no box comes up or the main window doesn't return after Return, so a caller's QVERIFY
// stops before later keys go to the wrong window.
bool CloseBox(Desktop& desktop)
{
    if (!desktop.WaitForBox())
        return false;
    desktop.Do("key Return");
    return desktop.WaitForMainWindow();
}

// Types the pseudo-terminal's path into the port dialog and accepts it with Return. The lock file
// is the proof that the program really took the port.
bool OpenSerial(Desktop& desktop, const PtyPanel& panel)
{
    desktop.Click(SerialConnect);
    if (!desktop.WaitForBox())
        return false;
    desktop.TypeOver(panel.SlavePath());
    return CloseBox(desktop) && panel.HasLockFile();
}

bool Centred(Desktop& desktop)
{
    // Halving odd and even sizes rounds differently, so a little slack is needed: 1 pixel off both
    // ways sums to 2 and passes, 2 and 1 fails.
    return (desktop.OuterGeometry().center() - desktop.Screen().center()).manhattanLength() <= 2;
}

} // namespace

class tst_program : public QObject
{
    Q_OBJECT

private slots:
    void noDisplay_data();
    void noDisplay();
    void windowsSitCentred();
    void keysDoOnlyWhatWasAsked();
    void signalEndsTheProgram_data();
    void signalEndsTheProgram();
    void losingTheDisplayFreesThePort();
};

void tst_program::noDisplay_data()
{
    QTest::addColumn<QString>("display");
    QTest::newRow("none") << "";
    QTest::newRow("unreachable") << "unix:54321";
}

void tst_program::noDisplay()
{
    QFETCH(QString, display);
    Desktop desktop;
    desktop.Launch({}, display);

    QVERIFY(desktop.WaitForEnd(20000));
    // An exit code means something only after a normal exit, so a crash is ruled out first. The
    // whole error output is compared below, so one extra warning line also fails.
    QCOMPARE(desktop.program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(desktop.program.exitCode(), 1);
    QCOMPARE(desktop.program.readAllStandardError(),
             "Application Error: No display could be opened.\n");
}

void tst_program::windowsSitCentred()
{
    Desktop desktop;
    // Options that Qt would obey.
    QVERIFY(desktop.Start({"-geometry", "300x200+0+0", "-platform", "none"}));
    // Had the options been obeyed, the window would be 300 by 200 in the corner. The window
    // manager works in its own time, hence the retries.
    QTRY_COMPARE(desktop.OuterGeometry().size(), QSize(673, 568));
    QTRY_VERIFY(Centred(desktop));
    const QString icon = desktop.Property("_NET_WM_ICON");
    QVERIFY(!icon.isEmpty());

    // The operator's own size and place outlast a trip to the taskbar.
    desktop.Do("windowsize --sync WINDOW 700 600 windowmove --sync WINDOW 20 30");
    // The program must have finished reacting to the move before its geometry is taken as the
    // reference.
    QVERIFY(desktop.WaitUntilAsleep());
    const QRect moved = desktop.OuterGeometry();
    desktop.Do("windowminimize --sync WINDOW windowactivate --sync WINDOW");
    QVERIFY(desktop.WaitForMainWindow());
    QTRY_COMPARE(desktop.OuterGeometry(), moved);

    // The panel must be listening before the click, or the connect would be refused.
    FakePanel panel(OwnAddress(), PanelPort);
    ClickConnect(desktop);
    QVERIFY(desktop.WaitForBox());
    QTRY_VERIFY(Centred(desktop));
    QCOMPARE(desktop.Property("_NET_WM_ICON"), icon);
}

void tst_program::keysDoOnlyWhatWasAsked()
{
    FakePanel panel(OwnAddress(), PanelPort);
    PtyPanel line;
    Desktop desktop;
    QVERIFY(desktop.Start());

    desktop.Click(HostArrow);
    desktop.Do("type " + OwnAddress().toString());
    desktop.Do("key Return");
    desktop.Click(TcpConnect);
    QVERIFY(panel.WaitForConnections(1));
    QVERIFY(CloseBox(desktop));
    // Return and space press a button that has the focus. Sent right after a box closes, they
    // would repeat the last action if that button still reacted to them.
    desktop.Do("key Return space");
    QVERIFY(OpenSerial(desktop, line));
    desktop.Do("key Return space");

    // Tab leads to the serial frame edit, then to its "Send".
    desktop.Do("key Tab Tab Return");
    // One frame is 20 bytes. The comparison covers all that arrived once the line went quiet, so a
    // second send from the earlier keys would show as 40.
    QCOMPARE(line.WaitAndSettle(20), "[R0501#123456789012]");
    QCOMPARE(panel.Received(), QByteArray());
    QCOMPARE(desktop.program.state(), QProcess::Running);
}

void tst_program::signalEndsTheProgram_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("state");
    QTest::newRow("SIGHUP") << SIGHUP << "connected";
    QTest::newRow("SIGINT") << SIGINT << "connected";
    // The state text selects the setup steps in signalEndsTheProgram; a new state needs its own
    // branch there, or it just opens the port and clicks connect.
    for (const char* state :
         {"notice", "port dialog", "blocked look-up", "blocked connect", "blocked send"})
        QTest::addRow("SIGTERM, %s", state) << SIGTERM << state;
}

void tst_program::signalEndsTheProgram()
{
    QFETCH(int, signal);
    QFETCH(QString, state);
    PtyPanel line;
    // A panel that never reads, with room for one connection.
    QTcpServer panel;
    QVERIFY(panel.listen(OwnAddress(), PanelPort));
    panel.pauseAccepting();
    // A second listen on a listening socket only resizes its queue. On Linux a length of 0 still
    // admits one finished connection, and the next one is left waiting.
    QCOMPARE(::listen(int(panel.socketDescriptor()), 0), 0);
    QTcpSocket backlog;
    Desktop desktop;
    QVERIFY(desktop.Start());

    if (state == "port dialog") {
        desktop.Click(SerialConnect);
        QVERIFY(desktop.WaitForBox());
    } else {
        // Each state but the dialog one holds the serial port, so the lock file check at the end
        // has something to prove.
        QVERIFY(OpenSerial(desktop, line));
        if (state == "blocked connect") {
            // This takes the only place in the queue, so the program's own connect gets no answer.
            // The socket must live until the end of the test.
            backlog.connectToHost(OwnAddress(), PanelPort);
            QVERIFY(backlog.waitForConnected());
        }
        ClickConnect(desktop,
                     state == "blocked look-up" ? Fence::StalledName : OwnAddress().toString());
    }
    if (state == "notice")
        QVERIFY(desktop.WaitForBox());
    if (state == "connected" || state == "blocked send")
        QVERIFY(CloseBox(desktop));
    if (state == "blocked send") {
        // Doubled to 160 KiB and sent a hundred times: more than the socket's buffers hold.
        desktop.Click(TcpFrame);
        // Each round selects and copies all the text and pastes it at the end: 20 characters
        // doubled 13 times make 163840.
        desktop.Do("key" + QString(" ctrl+a ctrl+c End ctrl+v").repeated(13));
        desktop.Click(TcpSend, 100);
    }
    QVERIFY(desktop.WaitUntilAsleep());
    // Drops what was printed so far, so the last comparison sees only output caused by the signal.
    desktop.program.readAllStandardError();

    // The process id is 0 once the program has ended, and kill with 0 would signal this test's own
    // process group.
    QCOMPARE(desktop.program.state(), QProcess::Running);
    QCOMPARE(::kill(pid_t(desktop.program.processId()), signal), 0);

    QVERIFY(desktop.WaitForEnd(2000));
    // A signal left to its default action would count as a crash exit, so this shows that the
    // program caught it and left in order.
    QCOMPARE(desktop.program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(desktop.program.exitCode(), 0);
    QCOMPARE(desktop.program.readAllStandardError(), QByteArray());
    QVERIFY(!line.HasLockFile());
    QCOMPARE(line.Received(), QByteArray());
}

void tst_program::losingTheDisplayFreesThePort()
{
    PtyPanel line;
    Desktop desktop;
    QVERIFY(desktop.Start());
    QVERIFY(OpenSerial(desktop, line));

    desktop.StopXServer();

    QVERIFY(desktop.WaitForEnd(5000));
    // The exit code is left open here; what counts is that the program ends by itself and gives up
    // the port.
    QCOMPARE(desktop.program.exitStatus(), QProcess::NormalExit);
    QVERIFY(!line.HasLockFile());
}

QTEST_GUILESS_MAIN(tst_program)
#include "tst_program.moc"
