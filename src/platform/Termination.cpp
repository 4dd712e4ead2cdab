#include "platform/Termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <poll.h>
#include <sys/eventfd.h>

static std::atomic<bool> signalled;
// Never read, so it stays readable and wakes every wait that comes after the signal too.
static int wakeUp = -1;

static void OnSignal(int)
{
    const int interrupted = errno;
    signalled = true;
    ::eventfd_write(wakeUp, 1);
    errno = interrupted;
}

void EndLoopsOnSignals()
{
    wakeUp = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // With nothing to wake the loops, a handler would only make the program deaf.
    if (wakeUp < 0)
        return;
    auto* notifier = new QSocketNotifier(wakeUp, QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] { QCoreApplication::exit(0); });

    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    // Under nohup the program is meant to outlive its terminal.
    if (std::signal(SIGHUP, SIG_IGN) != SIG_IGN)
        std::signal(SIGHUP, OnSignal);
}

bool Terminating()
{
    return signalled;
}

int WaitUntilReady(int descriptor, short events)
{
    pollfd watched[] = {{descriptor, events, 0}, {wakeUp, POLLIN, 0}};
    while (::poll(watched, 2, -1) < 0) {
        if (errno != EINTR)
            return errno;
    }
    return Terminating() ? ECANCELED : 0;
}
