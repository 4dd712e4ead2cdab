#include "Bench.h"

#include "platform/TApdComPort.h"
#include "platform/TIdTCPClient.h"

#include <QTest>

namespace {

bool IsLink(const QString& link)
{
    return link == QLatin1String("tcp") || link == QLatin1String("serial");
}

bool Report(bool up, ModalCatcher& catcher)
{
    if (!up)
        qWarning() << "the channel did not come up; boxes shown:" << catcher.Texts();
    catcher.Clear();
    return up;
}

} // namespace

Bench::Bench()
{
    // Not even a miswired button may head for the default host.
    form.Cli1->Host = QStringLiteral("127.0.0.1");
    form.Cli1->Port = tcp.Port();
    form.show();
}

bool Bench::ConnectTcp()
{
    Operator::ConnectTcp(form, tcp);
    const bool up = form.Cli1->IsConnected() && tcp.WaitForConnections(1) &&
                    catcher.Texts() == QStringList{QStringLiteral("Ligado ao Painel")};
    return Report(up, catcher);
}

bool Bench::OpenSerial()
{
    Operator::OpenSerial(form, serial, catcher);
    const bool up = form.Port1->Open() && catcher.boxes.isEmpty();
    return Report(up, catcher);
}

bool Bench::Up(const QString& channels)
{
    const bool both = channels == QLatin1String("both");
    if (!both && !IsLink(channels) && channels != QLatin1String("none"))
        qFatal("Bench::Up: no channels named %s", qPrintable(channels));
    if ((both || channels == QLatin1String("tcp")) && !ConnectTcp())
        return false;
    if ((both || channels == QLatin1String("serial")) && !OpenSerial())
        return false;
    return true;
}

bool Bench::OtherUp(const QString& link)
{
    if (!IsLink(link))
        qFatal("Bench::OtherUp: no channel named %s", qPrintable(link));
    return Up(link == QLatin1String("tcp") ? QStringLiteral("serial") : QStringLiteral("tcp"));
}

bool Bench::Activate()
{
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
}

void Bench::Invoke(const QByteArray& slot)
{
    if (!QMetaObject::invokeMethod(&form, slot.constData(), Qt::DirectConnection))
        qFatal("no slot %s", slot.constData());
}

void Bench::CompareWire(const QByteArray& overTcp, const QByteArray& overSerial)
{
    // A short wait is no failure of its own: the comparison below shows what did arrive.
    tcp.WaitForBytes(overTcp.size());
    serial.WaitForBytes(overSerial.size());
    tcp.Settle();
    QCOMPARE(tcp.Received(), overTcp);
    QCOMPARE(serial.Received(), overSerial);
}

void Bench::CompareOn(const QString& link, const QByteArray& bytes)
{
    if (!IsLink(link))
        qFatal("Bench::CompareOn: no channel named %s", qPrintable(link));
    if (link == QLatin1String("tcp"))
        CompareWire(bytes, {});
    else
        CompareWire({}, bytes);
}
