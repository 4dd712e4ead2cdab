#pragma once

// A blocking TCP client that only writes. It connects on the calling thread, never reads,
// and notices a link the peer dropped only when a send fails: until then it still counts
// as connected, which is what the window shows the operator. A call that blocks fails at once
// when the program is told to end.

#include "platform/Application.h"
#include "platform/Posix.h"
#include "platform/RunTime.h"

#include <QObject>
#include <QString>

class ESocketError : public Exception
{
public:
    using Exception::Exception;
    const char* ClassName() const override { return "ESocketError"; }
};

class TIdTCPClient : public QObject
{
    Q_OBJECT

public:
    explicit TIdTCPClient(QObject* parent = nullptr);
    ~TIdTCPClient() override;

    // Taken as it stands at the next connect; an open connection keeps its peer.
    QString Host;
    quint16 Port = 0;

    // Blocks until the system reports the result; OnConnected fires inside the call.
    // Raises ESocketError with the host, the port and the system's reason.
    void OpenConnection();
    bool IsConnected() const { return m_socket.IsOpen(); }
    // All bytes in one call; returns once the system has taken them. An empty text
    // sends nothing.
    void SendText(const AnsiString& text);
    void SendLine(const AnsiString& text);
    // Never raises.
    void CloseConnection();

signals:
    void OnConnected();

private:
    Descriptor m_socket;
};
