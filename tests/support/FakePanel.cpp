/*
 * Listens for TCP connections and gathers what arrives over all of them in one buffer. Accepting
 * and reading happen in signal handlers, so they go on only while the event loop runs, which the
 * waits see to.
 */
#include "FakePanel.h"

#include <QTcpSocket>
#include <QTest>

#include <sys/socket.h>

FakePanel::FakePanel(const QHostAddress& address, quint16 port)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakePanel::Accept);
    // With port 0 the system picks a free one, which Port then tells.
    if (!m_server.listen(address, port))
        qFatal("FakePanel cannot listen on %s", qPrintable(address.toString()));
}

FakePanel::~FakePanel()
{
    // The server deletes its sockets last; they must not report back to a dead panel.
    for (QTcpSocket* link : m_server.findChildren<QTcpSocket*>())
        link->disconnect(this);
}

void FakePanel::Accept()
{
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* link = m_server.nextPendingConnection()) {
        ++m_connections;
        m_links.append(link);
        connect(link, &QTcpSocket::readyRead, this,
                [this, link] { m_received += link->readAll(); });
        connect(link, &QTcpSocket::disconnected, this, [this, link] {
            // Bytes still buffered at the close count as received.
            if (link->bytesAvailable() > 0)
                m_received += link->readAll();
            m_links.removeOne(link);
            // Not deleted at once, because the socket is still emitting this signal.
            link->deleteLater();
        });
    }
}

bool FakePanel::WaitForBytes(qsizetype n, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_received.size() >= n; }, timeoutMs);
}

QByteArray FakePanel::Settle(int ms)
{
    QTest::qWait(ms);
    return m_received;
}

QByteArray FakePanel::WaitAndSettle(qsizetype n, int ms)
{
    WaitForBytes(n);
    return Settle(ms);
}

bool FakePanel::WaitForConnections(int n, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_connections >= n; }, timeoutMs);
}

void FakePanel::ResetLinks()
{
    for (QTcpSocket* link : std::as_const(m_links)) {
        // Lingering for zero seconds makes the close send RST instead of the usual FIN, so it must
        // be set before abort closes the descriptor.
        linger reset{1, 0};
        ::setsockopt(int(link->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        link->abort();
        link->deleteLater();
    }
    m_links.clear();
}
