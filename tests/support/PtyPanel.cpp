/*
 * Makes a pseudo-terminal pair, offers the slave side under a fixed path and collects what arrives
 * at the master side. A notifier calls Drain while the event loop runs, so bytes are gathered
 * during the waits. HangUp and PlugIn can take turns, and the path and the bytes received so far
 * stay.
 */
#include "PtyPanel.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTest>

#include <cerrno>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPanel::PtyPanel()
{
    PlugIn();
}

void PtyPanel::PlugIn()
{
    // HangUp leaves the slave open, so it is closed here. The master is not, so a line that is
    // still up needs HangUp first.
    if (m_slave >= 0)
        ::close(m_slave);
    char name[128] = {};
    // Raw mode passes each byte unchanged, with no echo and no translation of line ends.
    termios raw{};
    ::cfmakeraw(&raw);
    if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0)
        qFatal("openpty failed");
    // The slave stays open here too, so the master never reads EIO between the window's
    // opens and closes.
    for (int side : {m_master, m_slave})
        ::fcntl(side, F_SETFD, FD_CLOEXEC);
    // A link cannot be made over an existing one. This removes the link, not the device.
    QFile::remove(SlavePath());
    if (!QFile::link(QString::fromLocal8Bit(name), SlavePath()))
        qFatal("cannot link %s", qPrintable(SlavePath()));
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // The notifier is tied to one descriptor, so each new line needs its own.
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PtyPanel::Drain);
}

PtyPanel::~PtyPanel()
{
    HangUp();
    if (m_slave >= 0)
        ::close(m_slave);
}

bool PtyPanel::HasLockFile() const
{
    // QSerialPort takes the first of these folders that it can write to.
    const QString name = "LCK.." + SlavePath().replace('/', '_');
    for (const char* folder :
         {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp"})
        if (QDir(folder).exists(name))
            return true;
    return false;
}

void PtyPanel::SetReading(bool reading)
{
    m_notifier->setEnabled(reading);
}

void PtyPanel::Drain()
{
    char buffer[4096];
    for (;;) {
        // The master is non-blocking, so once it is empty the read fails and ends the loop instead
        // of hanging the test.
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            m_received.append(buffer, n);
            continue;
        }
        // A signal interrupted the read before any data came, so it is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
}

bool PtyPanel::WaitForBytes(qsizetype n, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_received.size() >= n; }, timeoutMs);
}

QByteArray PtyPanel::Settle(int ms)
{
    QTest::qWait(ms);
    return m_received;
}

QByteArray PtyPanel::WaitAndSettle(qsizetype n, int ms)
{
    WaitForBytes(n);
    return Settle(ms);
}

void PtyPanel::HangUp()
{
    // A second call does nothing, so the destructor may follow an earlier hang-up.
    if (m_master < 0)
        return;
    // Switched off before the close, as the system may give the same descriptor number to another
    // file.
    m_notifier->setEnabled(false);
    ::close(m_master);
    m_master = -1;
}
