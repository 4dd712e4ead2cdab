#include "platform/TIdTCPClient.h"

#include "platform/HostLookUp.h"
#include "platform/Termination.h"

#include <cerrno>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

// Returns 0 or an errno value.
static int Connect(const Descriptor& socket, in_addr address, quint16 port)
{
    const sockaddr_in peer{AF_INET, htons(port), address, {}};
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0)
        return 0;
    if (errno != EINPROGRESS)
        return errno;
    if (const int error = WaitUntilReady(socket.Get(), POLLOUT))
        return error;
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length) < 0 ? errno : error;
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
    if (Host.isEmpty())
        throw ESocketError(QStringLiteral("Cannot connect: no host is given"));
    const HostAddresses addresses = LookUpHost(ToAnsi(Host));
    if (addresses.found.empty()) {
        // No host name is longer; a stray paste must not push the box's button off the screen.
        throw ESocketError(
            QStringLiteral("Cannot find host %1: %2").arg(Host.left(255), addresses.failure));
    }

    int error = 0;
    for (const in_addr address : addresses.found) {
        // Non-blocking, so that all the waiting is done in WaitUntilReady.
        Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        error = socket.IsOpen() ? Connect(socket, address, Port) : errno;
        if (error == 0) {
            m_socket = std::move(socket);
            emit OnConnected();
            return;
        }
    }
    throw ESocketError(QStringLiteral("Cannot connect to %1 port %2: %3")
                           .arg(Host, QString::number(Port), SystemReason(error)));
}

void TIdTCPClient::SendText(const AnsiString& text)
{
    if (!IsConnected())
        throw ESocketError(QStringLiteral("Not connected"));
    qsizetype sent = 0;
    while (sent < text.size()) {
        // MSG_NOSIGNAL: a reset peer must fail the send, not end the process.
        const ssize_t written = ::send(m_socket.Get(), text.constData() + sent,
                                       size_t(text.size() - sent), MSG_NOSIGNAL);
        if (written >= 0) {
            sent += written;
            continue;
        }
        const int error = errno == EAGAIN ? WaitUntilReady(m_socket.Get(), POLLOUT) : errno;
        if (error == 0)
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
    if (!IsConnected())
        return;
    ::shutdown(m_socket.Get(), SHUT_WR);
    m_socket.Close();
}
