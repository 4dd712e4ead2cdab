/*
 * Defines functions under the C library's own names, so that calls meant for the library arrive
 * here first. Each checks, changes or records its arguments and then passes them to the real
 * function, unless it refuses the call.
 */
#include "Fence.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Finds the next definition after this one in the search order; a plain call by name would come
// back here and recurse.
#define REAL(function) reinterpret_cast<decltype(&function)>(::dlsym(RTLD_NEXT, #function))

static std::atomic<int> lookUps;
static int modemLines;

int Fence::LookUps()
{
    return lookUps;
}

int Fence::TakeRaisedModemLines()
{
    return std::exchange(modemLines, 0);
}

int connect(int socket, const sockaddr* to, socklen_t length)
{
    if (to->sa_family == AF_INET &&
        ntohl(reinterpret_cast<const sockaddr_in*>(to)->sin_addr.s_addr) >> 24 != IN_LOOPBACKNET) {
        std::fputs("Fence: a connect to an address outside loopback\n", stderr);
        std::abort();
    }
    return REAL(connect)(socket, to, length);
}

int getaddrinfo(const char* name, const char* service, const addrinfo* hints, addrinfo** found)
{
    ++lookUps;
    // A handled signal makes pause return, hence the loop. The call was counted before it stalls.
    while (name && std::strcmp(name, Fence::StalledName) == 0)
        ::pause();
    // The caller's hints are const, so the flag goes into a copy. With it, a text that is no
    // numeric address fails without a name server being asked.
    addrinfo fenced = hints ? *hints : addrinfo{};
    if (name && std::strcmp(name, "localhost") != 0)
        fenced.ai_flags |= AI_NUMERICHOST;
    return REAL(getaddrinfo)(name, service, &fenced, found);
}

static int OpenUnlessRealPort(const char* path, int flags, va_list rest)
{
    // Compared as prefixes, so "/dev/tty" covers "/dev/ttyS0" too, while pseudo-terminals under
    // "/dev/pts/" still open.
    for (const char* port : {"/dev/tty", "/dev/serial/", "/dev/rfcomm"}) {
        if (std::strncmp(path, port, std::strlen(port)) == 0) {
            errno = EACCES;
            return -1;
        }
    }
    // O_TMPFILE has several bits, one shared with O_DIRECTORY, so all must match. Without a
    // creating flag the caller need not pass a mode, and none is read.
    const bool creates = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
    return REAL(open64)(path, flags, creates ? va_arg(rest, mode_t) : 0);
}

int open(const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int file = OpenUnlessRealPort(path, flags, rest);
    va_end(rest);
    return file;
}

int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int ioctl(int file, unsigned long request, ...) noexcept
{
    va_list rest;
    va_start(rest, request);
    int* argument = va_arg(rest, int*);
    va_end(rest);
    // Noted before the real call, so the result does not matter. Raising DTR and RTS and then
    // lowering RTS leaves DTR.
    if (request == TIOCMBIS)
        modemLines |= *argument;
    else if (request == TIOCMBIC)
        modemLines &= ~*argument;
    return REAL(ioctl)(file, request, argument);
}
