/*
 * Brings up a private X server and window manager, runs the program on them as a child process and
 * works it through command-line tools. The constructor reads the display number that the window
 * manager, the tools and the program then take from one shared environment. Start keeps the main
 * window's id, which Do puts in place of WINDOW and which the waits for a box compare with the
 * active window. Waits on the program run the test's event loop, while a tool call blocks until
 * the tool ends.
 */
#include "Desktop.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <csignal>

#include <sys/prctl.h>

// In milliseconds. A wait ends as soon as its condition holds, so the full length is spent only on
// a failure.
static constexpr int Patience = 20000;

static void Stop(QProcess& process)
{
    // A polite request first, then SIGKILL after three seconds. On a process that is no longer
    // running both waits return at once, so the destructor can follow StopXServer.
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished();
    }
}

Desktop::Desktop()
{
    // Nothing of the user's own session may reach the test's.
    m_environment.insert("PATH", qEnvironmentVariable("PATH"));
    m_environment.insert("LANG", "C.UTF-8");
    m_environment.insert("HOME", m_home.path());
    m_environment.insert("XDG_RUNTIME_DIR", m_home.path());
    for (QProcess* process : {&m_server, &m_manager, &program}) {
        // Runs in the child between fork and exec. The kernel then kills the child when the test
        // dies, so even a crash leaves no X server behind.
        process->setChildProcessModifier([] {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // An ignored signal stays ignored across exec, so one ignored in the test would be
            // ignored in the child too.
            std::signal(SIGHUP, SIG_DFL);
        });
    }

    // The server picks a free display itself and writes its number to standard output once it
    // takes connections.
    m_server.start("Xvfb", {"-displayfd", "1", "-noreset", "-screen", "0",
                            QString("%1x%2x24").arg(Screen().width()).arg(Screen().height())});
    // Waits for a whole line, as the number may come in pieces: "99" and a line end become the
    // display ":99".
    while (!m_server.canReadLine())
        if (!m_server.waitForReadyRead(Patience))
            qFatal("Xvfb did not start: %s", m_server.readAllStandardError().constData());
    m_environment.insert("DISPLAY", ":" + m_server.readLine().trimmed());

    m_manager.setProcessEnvironment(m_environment);
    // The startup command runs once the window manager is up, so its output is the sign to go on.
    m_manager.start("openbox", {"--startup", "echo ready"});
    if (!m_manager.waitForReadyRead(Patience))
        qFatal("openbox did not start: %s", m_manager.readAllStandardError().constData());
}

Desktop::~Desktop()
{
    // Clients go before the server, so none loses its display while it is shutting down.
    for (QProcess* process : {&program, &m_manager, &m_server})
        Stop(*process);
}

void Desktop::Launch(const QStringList& arguments, const std::optional<QString>& display)
{
    // A copy, so the preload and another display apply to this launch and not to the tools.
    QProcessEnvironment environment = m_environment;
    environment.insert("LD_PRELOAD", FENCE);
    if (display)
        environment.insert("DISPLAY", *display);
    program.setProcessEnvironment(environment);
    program.start(PROGRAM, arguments);
}

bool Desktop::Start(const QStringList& arguments)
{
    Launch(arguments);
    return QTest::qWaitFor([&] { return !(m_window = ActiveWindow()).isEmpty(); }, Patience) &&
           WaitUntilAsleep();
}

bool Desktop::WaitForEnd(int timeoutMs)
{
    return QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, timeoutMs);
}

bool Desktop::WaitUntilAsleep()
{
    // Six sleeping looks in a row, at least 20 ms apart, are needed: five and then a running one
    // start again from zero. An ended process has no such state, so the wait times out.
    int quietLooks = 0;
    return QTest::qWaitFor(
        [&] {
            QTest::qWait(20);
            QFile status(QString("/proc/%1/status").arg(program.processId()));
            const bool asleep =
                status.open(QIODevice::ReadOnly) && status.readAll().contains("(sleeping)");
            quietLooks = asleep ? quietLooks + 1 : 0;
            return quietLooks >= 6;
        },
        Patience);
}

void Desktop::StopXServer()
{
    Stop(m_server);
}

QString Desktop::Run(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(tool, arguments);
    if (!process.waitForFinished(Patience))
        qFatal("%s: %s", qPrintable(tool), qPrintable(process.errorString()));
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString Desktop::Do(const QString& command)
{
    // The command is cut at each space, so an argument that holds a space must go through Run
    // instead.
    return Run("xdotool", QString(command).replace("WINDOW", m_window).split(' '));
}

void Desktop::Click(QPoint at, int times)
{
    Do(QString("mousemove --window WINDOW %1 %2 click --delay 5 --repeat %3 1")
           .arg(at.x())
           .arg(at.y())
           .arg(times));
}

void Desktop::TypeOver(const QString& text)
{
    Do("key ctrl+a");
    // Passed as one argument, so spaces survive and the word WINDOW is typed as it stands.
    Run("xdotool", {"type", text});
}

bool Desktop::WaitForBox()
{
    return QTest::qWaitFor(
               [&] {
                   // No active window is not a box either: the id can be empty while the focus
                   // moves between windows.
                   return !QStringList{m_window, {}}.contains(ActiveWindow());
               },
               Patience) &&
           WaitUntilAsleep();
}

bool Desktop::WaitForMainWindow()
{
    return QTest::qWaitFor([&] { return ActiveWindow() == m_window; }, Patience) &&
           WaitUntilAsleep();
}

QString Desktop::Property(const QString& name)
{
    // Keeps what follows the first "= ", such as "1, 1, 20, 5". A property that is not set gives
    // an empty text.
    return Run("xprop", {"-id", ActiveWindow(), "-f", name, "32c", name}).section("= ", 1);
}

QRect Desktop::OuterGeometry()
{
    const QString info = Run("xwininfo", {"-id", ActiveWindow()});
    const auto field = [&](const QString& name) {
        return QRegularExpression(name + ": +(-?\\d+)").match(info).captured(1).toInt();
    };
    const QString extents = Property("_NET_FRAME_EXTENTS");
    const auto extent = [&](int i) { return extents.section(", ", i, i).toInt(); };
    // The property lists left, right, top, bottom, but QMargins takes left, top, right, bottom.
    // With "1, 1, 20, 5" a client area of 400x300 at (100, 100) becomes 402x325 at (99, 80).
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                 field("Height")) +
           QMargins(extent(0), extent(2), extent(1), extent(3));
}
