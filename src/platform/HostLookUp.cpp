#include "platform/HostLookUp.h"

#include "platform/Posix.h"
#include "platform/Termination.h"

#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <future>
#include <optional>
#include <thread>

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>

// The resolver would read zero-padded groups as octal, and so reach another panel.
static std::optional<in_addr> DottedDecimal(const AnsiString& host)
{
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(\d{1,3}(\.\d{1,3}){3})")));
    if (!shape.match(QString::fromLatin1(host)).hasMatch())
        return std::nullopt;
    quint32 address = 0;
    for (const AnsiString& group : host.split('.')) {
        if (group.toUInt() > 255)
            return std::nullopt;
        address = address << 8 | group.toUInt();
    }
    return in_addr{htonl(address)};
}

// A mistyped address, or a form such as "127.1" or "0x7f.0.0.1".
static bool IsNumber(const AnsiString& host)
{
    in_addr unused{};
    return ::inet_aton(host.constData(), &unused) != 0 ||
           std::all_of(host.begin(), host.end(),
                       [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

static HostAddresses AskResolver(const AnsiString& name)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* first = nullptr;
    if (const int error = ::getaddrinfo(name.constData(), nullptr, &hints, &first)) {
        return {{},
                error == EAI_SYSTEM ? SystemReason(errno)
                                    : QString::fromLocal8Bit(::gai_strerror(error))};
    }
    HostAddresses addresses;
    for (const addrinfo* entry = first; entry; entry = entry->ai_next)
        addresses.found.push_back(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr);
    ::freeaddrinfo(first);
    return addresses;
}

// No signal interrupts getaddrinfo, so it runs on a thread that can be left behind.
static HostAddresses LookUpName(const AnsiString& name)
{
    const auto done = std::make_shared<Descriptor>(::eventfd(0, EFD_CLOEXEC));
    if (!done->IsOpen())
        return {{}, SystemReason(errno)};
    std::promise<HostAddresses> promise;
    std::future<HostAddresses> answer = promise.get_future();
    std::thread([name, done, promise = std::move(promise)]() mutable {
        promise.set_value(AskResolver(name));
        ::eventfd_write(done->Get(), 1);
    }).detach();
    if (const int error = WaitUntilReady(done->Get(), POLLIN))
        return {{}, SystemReason(error)};
    return answer.get();
}

HostAddresses LookUpHost(const AnsiString& host)
{
    if (const std::optional<in_addr> address = DottedDecimal(host))
        return {{*address}, {}};
    if (IsNumber(host))
        return {{}, QStringLiteral("an address is four numbers from 0 to 255 with dots between")};
    return LookUpName(host);
}
