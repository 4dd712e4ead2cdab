#include "platform/TApdComPort.h"

#include "platform/PortSelectDialog.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

static const QString InUse = QStringLiteral("the port is in use by another program");

// A line that is only slow or stalled reports none of these.
static bool HungUp(int device)
{
    pollfd state{device, 0, 0};
    return ::poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLERR));
}

TApdComPort::TApdComPort(QWidget* owner) : QObject(owner), m_owner(owner)
{
    connect(&m_port, &QSerialPort::errorOccurred, this, &TApdComPort::NoteFailure);
}

TApdComPort::~TApdComPort()
{
    ReleaseDevice();
}

void TApdComPort::SetOpen(bool open)
{
    if (open && !Open())
        OpenPort();
    else if (!open && m_closeEventDue)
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
    const auto cannotOpen = [this](const QString& reason) {
        return ESerialError(QStringLiteral("Cannot open serial port %1: %2").arg(Device(), reason));
    };
    // QSerialPort honours lock files only, and sets the line up as it opens, so the flock is
    // taken first. A device that does not open here fails below too, with its reason.
    Descriptor claim(::open(QFile::encodeName(Device()).constData(),
                            O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (claim.IsOpen() && ::flock(claim.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        throw cannotOpen(InUse);

    m_port.setPortName(Device());
    m_port.setBaudRate(Baud);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    // Write only: the panel's answers are never read, and a reading port floods errors
    // once the far end hangs up.
    if (!m_port.open(QIODevice::WriteOnly))
        throw cannotOpen(OpenFailureReason());
    m_claim = std::move(claim);
    // A pseudo-terminal or a bare adapter has no modem lines; that is not a failure.
    m_port.setDataTerminalReady(true);
    m_port.setRequestToSend(true);
    m_deviceFailure.clear();
    m_closeEventDue = true;
    emit OnPortOpen();
}

void TApdComPort::ClosePort()
{
    ReleaseDevice();
    m_closeEventDue = false;
    emit OnPortClose();
}

void TApdComPort::ReleaseDevice()
{
    if (!Open())
        return;
    m_port.clear(QSerialPort::AllDirections);
    m_port.close();
    m_claim.Close();
}

void TApdComPort::NoteFailure(QSerialPort::SerialPortError error)
{
    // Only the first failure counts: dropping the output flushes the dead device, which
    // fails and reports here again.
    if (!Open() || !m_deviceFailure.isEmpty() ||
        (error != QSerialPort::WriteError && error != QSerialPort::ResourceError))
        return;
    // A line that stalls just as Qt writes is reported like a lost device; Qt writes again later.
    if (m_port.errorString() == qt_error_string(EAGAIN))
        return;
    m_deviceFailure = m_port.errorString();
    // Nothing queued can reach the line any more; dropping it stops further writes.
    m_port.clear(QSerialPort::Output);
}

QString TApdComPort::Device() const
{
    // A bare name, "ttyUSB0", is one under /dev.
    return PortName.startsWith(QLatin1Char('/')) || PortName.startsWith(QLatin1Char('.'))
               ? PortName
               : QStringLiteral("/dev/") + PortName;
}

QString TApdComPort::OpenFailureReason() const
{
    switch (m_port.error()) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("no such device");
    case QSerialPort::PermissionError:
        if (::access(QFile::encodeName(Device()).constData(), W_OK) != 0 && errno == EACCES)
            return QStringLiteral("permission denied; the user needs access to the "
                                  "port, for example as a member of the dialout group");
        return InUse;
    case QSerialPort::UnsupportedOperationError:
        return QStringLiteral("the device refused the line settings (%1 baud, 8 data "
                              "bits, no parity, 1 stop bit)")
            .arg(Baud);
    default:
        return m_port.errorString();
    }
}

void TApdComPort::SendText(const AnsiString& text)
{
    // An empty text queues nothing, so it has nothing to report either.
    if (text.isEmpty())
        return;
    if (m_deviceFailure.isEmpty() && HungUp(m_port.handle()))
        m_deviceFailure = SystemReason(EIO);
    if (!m_deviceFailure.isEmpty()) {
        // While the dead device is held, Linux gives a re-plugged adapter another name.
        ReleaseDevice();
        throw ESerialError(
            QStringLiteral("Serial port %1 failed: %2").arg(Device(), m_deviceFailure));
    }
    const qint64 free = OutSize - m_port.bytesToWrite();
    if (text.size() > free)
        throw ESerialError(QStringLiteral("Serial output buffer full: %1 bytes do not fit in "
                                          "the %2 bytes free")
                               .arg(text.size())
                               .arg(free));
    m_port.write(text);
}
