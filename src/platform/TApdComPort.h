#pragma once

// A serial port that only writes: 9600 8N1 by default, no flow control, DTR and RTS up.
// Setting Open true asks for the port while none is chosen and fires OnPortOpen inside
// the call; setting it false drops what has not gone out and fires OnPortClose inside
// the call. SendText queues a text whole or refuses it whole and never waits for the line.
//
// A device that dies fails one send, which closes it: Open then reads false, but OnPortClose
// waits until Open is set false.

#include "platform/Application.h"
#include "platform/Posix.h"
#include "platform/RunTime.h"

#include <QObject>
#include <QSerialPort>

class QWidget;

class ESerialError : public Exception
{
public:
    using Exception::Exception;
    const char* ClassName() const override { return "ESerialError"; }
};

class TApdComPort : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 OutSize = 4096;

    // The port dialog is shown over owner.
    explicit TApdComPort(QWidget* owner);
    ~TApdComPort() override;

    qint32 Baud = 19200;
    // Empty until the operator chooses a port; then kept for the rest of the run.
    QString PortName;

    bool Open() const { return m_port.isOpen(); }
    void SetOpen(bool open);
    void SendText(const AnsiString& text);

signals:
    void OnPortOpen();
    void OnPortClose();

private:
    void OpenPort();
    void ClosePort();
    void ReleaseDevice();
    void NoteFailure(QSerialPort::SerialPortError error);
    QString Device() const;
    QString OpenFailureReason() const;

    QWidget* m_owner;
    QSerialPort m_port{this};
    // Holds the device's flock while the port is open.
    Descriptor m_claim;
    // Why the open device stopped working, until a send reports it.
    QString m_deviceFailure;
    bool m_closeEventDue = false;
};
