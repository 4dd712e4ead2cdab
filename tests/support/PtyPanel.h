#pragma once

// A panel on a serial line: the window opens the slave side of a pseudo-terminal pair
// and the panel collects what arrives on the master side.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

class QSocketNotifier;

class PtyPanel : public QObject
{
    Q_OBJECT

public:
    PtyPanel();
    ~PtyPanel() override;

    // A link of this panel's own to the slave. Lock files go by the path, and the number of a
    // pseudo-terminal comes round again with whatever lock an earlier user left on it.
    QString SlavePath() const { return m_folder.filePath(QStringLiteral("tty")); }
    // The test's own handle on the slave, for the line's settings, flow and flock.
    int Slave() const { return m_slave; }
    bool HasLockFile() const;
    QByteArray Received() const { return m_received; }

    bool WaitForBytes(qsizetype n, int timeoutMs = 5000);
    QByteArray Settle(int ms = 150);
    // Waits for at least n bytes, then lets a while pass, and returns all that arrived. A short
    // wait is no failure of its own: comparing what it returns shows what did arrive.
    QByteArray WaitAndSettle(qsizetype n, int ms = 150);
    // Closes the master side, as a pulled adapter or a dead far end does.
    void HangUp();
    // A fresh line under the same path, as an adapter plugged in again.
    void PlugIn();
    // While the panel does not read, what is sent piles up in the system.
    void SetReading(bool reading);
    void Clear() { m_received.clear(); }

private:
    void Drain();

    int m_master = -1;
    int m_slave = -1;
    QTemporaryDir m_folder;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_received;
};
