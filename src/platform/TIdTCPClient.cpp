#include "platform/TIdTCPClient.h"

#include <cerrno>
#include <cstring>

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

static QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A connect interrupted by a signal goes on in the background; wait for its outcome.
static int FinishInterruptedConnect(int socket)
{
    pollfd entry{socket, POLLOUT, 0};
    while (::poll(&entry, 1, -1) < 0) {
        if (errno != EINTR)
            return errno;
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
        return errno;
    return error;
}

static int ConnectTo(const addrinfo& address, int* error)
{
    const int socket =
        ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC, address.ai_protocol);
    if (socket < 0) {
        *error = errno;
        return -1;
    }
    int result = ::connect(socket, address.ai_addr, address.ai_addrlen) == 0 ? 0 : errno;
    if (result == EINTR)
        result = FinishInterruptedConnect(socket);
    if (result != 0) {
        ::close(socket);
        *error = result;
        return -1;
    }
    return socket;
}

TIdTCPClient::TIdTCPClient(QObject* parent) : QObject(parent) {}

TIdTCPClient::~TIdTCPClient()
{
    CloseConnection();
}

void TIdTCPClient::OpenConnection()
{
    if (IsConnected())
        throw ESocketError(QStringLiteral("Already connected"));
    const QString where = QStringLiteral("%1 port %2").arg(Host).arg(Port);
    const AnsiString host = ToAnsi(Host);
    if (host.isEmpty())
        throw ESocketError(QStringLiteral("Cannot connect: no host is given"));

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const AnsiString service = AnsiString::number(Port);
    const int lookup = ::getaddrinfo(host.constData(), service.constData(), &hints, &found);
    if (lookup != 0) {
        const QString reason = lookup == EAI_SYSTEM ? SystemReason(errno)
                                                    : QString::fromLocal8Bit(gai_strerror(lookup));
        throw ESocketError(QStringLiteral("Cannot find host %1: %2").arg(Host, reason));
    }
    int error = 0;
    for (const addrinfo* address = found; address && m_socket < 0; address = address->ai_next)
        m_socket = ConnectTo(*address, &error);
    ::freeaddrinfo(found);
    if (m_socket < 0)
        throw ESocketError(
            QStringLiteral("Cannot connect to %1: %2").arg(where, SystemReason(error)));
    emit OnConnected();
}

void TIdTCPClient::SendText(const AnsiString& text)
{
    if (m_socket < 0)
        throw ESocketError(QStringLiteral("Not connected"));
    qsizetype sent = 0;
    while (sent < text.size()) {
        // MSG_NOSIGNAL: a reset peer must fail the send, not end the process.
        const ssize_t written =
            ::send(m_socket, text.constData() + sent, size_t(text.size() - sent), MSG_NOSIGNAL);
        if (written >= 0) {
            sent += written;
            continue;
        }
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error == ECONNRESET || error == ECONNABORTED || error == EPIPE || error == ENOTCONN)
            CloseConnection();
        throw ESocketError(QStringLiteral("Send failed: %1").arg(SystemReason(error)));
    }
}

void TIdTCPClient::SendLine(const AnsiString& text)
{
    SendText(text + "\r\n");
}

void TIdTCPClient::CloseConnection()
{
    if (m_socket < 0)
        return;
    ::shutdown(m_socket, SHUT_WR);
    ::close(m_socket);
    m_socket = -1;
}
