#pragma once

// A panel on loopback: accepts connections and collects every byte it receives.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <csignal>

class QTcpSocket;

class FakePanel : public QObject
{
    Q_OBJECT

public:
    explicit FakePanel(const QHostAddress& address = QHostAddress(QStringLiteral("127.0.0.1")),
                       quint16 port = 0);
    ~FakePanel() override;

    quint16 Port() const { return m_server.serverPort(); }
    // Everything received, over all connections, in order of arrival.
    QByteArray Received() const { return m_received; }
    int Connections() const { return m_connections; }
    // Connections the panel has accepted and not yet seen closed.
    int OpenLinks() const { return int(m_links.size()); }

    // Pumps events until at least n bytes have arrived; false on time-out.
    bool WaitForBytes(qsizetype n, int timeoutMs = 5000);
    // Pumps events for a while and returns what arrived: proves nothing more comes.
    QByteArray Settle(int ms = 150);
    // Waits for at least n bytes, then lets a while pass, and returns all that arrived. A short
    // wait is no failure of its own: comparing what it returns shows what did arrive.
    QByteArray WaitAndSettle(qsizetype n, int ms = 150);
    bool WaitForConnections(int n, int timeoutMs = 5000);
    // Resets every accepted link (RST), as a panel that reboots does.
    void ResetLinks();
    void Clear() { m_received.clear(); }

private:
    void Accept();

    QTcpServer m_server;
    QList<QTcpSocket*> m_links;
    QByteArray m_received;
    int m_connections = 0;
};

// Qt's network layer ignores SIGPIPE for the whole process. While one of these lives the
// signal has its default action again, so a send into a dead link that raised it would
// end the test.
struct SigPipeDefault
{
    SigPipeDefault() : previous(std::signal(SIGPIPE, SIG_DFL)) {}
    ~SigPipeDefault() { std::signal(SIGPIPE, previous); }
    void (*previous)(int);
};
