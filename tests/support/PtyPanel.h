#pragma once

// A panel on a serial line: the window opens the slave side of a pseudo-terminal pair
// and the panel collects what arrives on the master side.

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

class PtyPanel : public QObject
{
    Q_OBJECT

public:
    PtyPanel();
    ~PtyPanel() override;

    QString SlavePath() const { return m_slavePath; }
    QByteArray Received() const { return m_received; }

    bool WaitForBytes(qsizetype n, int timeoutMs = 5000);
    QByteArray Settle(int ms = 150);
    // Waits for at least n bytes, then lets a while pass, and returns all that arrived. A short
    // wait is no failure of its own: comparing what it returns shows what did arrive.
    QByteArray WaitAndSettle(qsizetype n, int ms = 150);
    // Closes the master side, as a pulled adapter or a dead far end does.
    void HangUp();
    void Clear() { m_received.clear(); }

private:
    void Drain();

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_received;
};
