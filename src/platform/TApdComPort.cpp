#include "platform/TApdComPort.h"

#include "platform/PortSelectDialog.h"

#include <cerrno>

#include <unistd.h>

TApdComPort::TApdComPort(QWidget* owner) : QObject(owner), m_owner(owner)
{
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // Only the first failure counts: dropping the output flushes the dead device, which
        // fails and reports here again.
        if (!m_port.isOpen() || !m_deviceFailure.isEmpty() ||
            (error != QSerialPort::WriteError && error != QSerialPort::ResourceError))
            return;
        m_deviceFailure =
            QStringLiteral("Serial port %1 failed: %2").arg(PortName, m_port.errorString());
        // Nothing queued can reach the line any more; dropping it stops further writes.
        m_port.clear(QSerialPort::Output);
    });
}

TApdComPort::~TApdComPort()
{
    m_port.close();
}

void TApdComPort::SetOpen(bool open)
{
    if (open == Open())
        return;
    if (open)
        OpenPort();
    else
        ClosePort();
}

void TApdComPort::OpenPort()
{
    if (PortName.isEmpty()) {
        const QString chosen = PortSelectDialog::Ask(m_owner);
        if (chosen.isEmpty())
            throw ESerialError(QStringLiteral("No serial port selected"));
        PortName = chosen;
    }
    m_port.setPortName(PortName);
    m_port.setBaudRate(Baud);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    // Write only: the panel's answers are never read, and a reading port floods errors
    // once the far end hangs up.
    if (!m_port.open(QIODevice::WriteOnly))
        throw ESerialError(OpenFailure());
    // A pseudo-terminal or a bare adapter has no modem lines; that is not a failure.
    m_port.setDataTerminalReady(true);
    m_port.setRequestToSend(true);
    m_port.clearError();
    m_deviceFailure.clear();
    emit OnPortOpen();
}

void TApdComPort::ClosePort()
{
    m_port.clear(QSerialPort::AllDirections);
    m_port.close();
    m_deviceFailure.clear();
    emit OnPortClose();
}

QString TApdComPort::OpenFailure() const
{
    const QString device =
        PortName.startsWith(QLatin1Char('/')) ? PortName : QStringLiteral("/dev/") + PortName;
    const QString prefix = QStringLiteral("Cannot open serial port %1: ").arg(device);
    switch (m_port.error()) {
    case QSerialPort::DeviceNotFoundError:
        return prefix + QStringLiteral("no such device");
    case QSerialPort::PermissionError:
        if (::access(device.toLocal8Bit().constData(), W_OK) != 0 && errno == EACCES)
            return prefix + QStringLiteral("permission denied; the user needs access to the "
                                           "port, for example as a member of the dialout group");
        return prefix + QStringLiteral("the port is in use by another program");
    case QSerialPort::UnsupportedOperationError:
        return prefix + QStringLiteral("the device refused the line settings (%1 baud, 8 data "
                                       "bits, no parity, 1 stop bit)")
                            .arg(Baud);
    default:
        return prefix + m_port.errorString();
    }
}

void TApdComPort::SendText(const AnsiString& text)
{
    // An empty text queues nothing, so it has nothing to report either.
    if (text.isEmpty())
        return;
    if (!m_deviceFailure.isEmpty())
        throw ESerialError(m_deviceFailure);
    const qint64 free = OutSize - m_port.bytesToWrite();
    if (text.size() > free)
        throw ESerialError(QStringLiteral("Serial output buffer full: %1 bytes do not fit in "
                                          "the %2 bytes free")
                               .arg(text.size())
                               .arg(free));
    m_port.write(text);
}
