// The serial channel driven through the window: choosing and opening the port, the
// enabled sets, what "Send" puts on the line, the output bound, and a far end that dies.

#include "FakePanel.h"
#include "MainU.h"
#include "ModalCatcher.h"
#include "Operator.h"
#include "PtyPanel.h"
#include "platform/TApdComPort.h"

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

using namespace Operator;

namespace {

const QString CheckLink = QStringLiteral("Verifique a ligação ao Painel!");
const QByteArray DefaultFrame = "[R0501#123456789012]";
const QByteArray RedTest = "[R0103#123456789012]";

// Every control the serial channel switches, sorted as the checks compare them.
const QStringList SerialControls = {
    "Button10", "Button11", "Button12", "Button13", "Button14", "Button15", "Button16", "Button17",
    "CBox4",    "CBox5",    "CBox6",    "CBox8",    "Cb2",      "Edit3",    "GB4",
};
const QStringList OpenSet = [] {
    QStringList names = SerialControls;
    names.removeOne("Button10");
    return names;
}();
const QStringList ClosedSet = {"Button10"};

QStringList EnabledSerialControls(const QWidget* form)
{
    QStringList names;
    for (const QString& name : SerialControls)
        if (Find<>(form, name.toLatin1().constData())->isEnabled())
            names << name;
    return names;
}

// A text whose every byte tells where it belongs, so a lost or moved chunk shows.
QByteArray Pattern(int size)
{
    QByteArray text(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        text[i] = char('a' + i % 26);
    return text;
}

double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

class SerialChannel : public QObject
{
    Q_OBJECT

private slots:
    void cancelledPortDialogFailsAndAsksAgain();
    void pickedPortOpensSilently();
    void reconnectOpensSamePortWithoutDialog();
    void failedOpenKeepsChosenPort_data();
    void failedOpenKeepsChosenPort();
    void sendPutsEditTextOnLine_data();
    void sendPutsEditTextOnLine();
    void outputBound_data();
    void outputBound();
    void boundCountsWhatStillWaits();
    void backToBackSendsKeepOrder();
    void disconnectDropsPendingOutput();
    void commandsWithPortClosed_data();
    void commandsWithPortClosed();
    void closeButtonClosesPort_data();
    void closeButtonClosesPort();
    void hungUpFarEnd_data();
    void hungUpFarEnd();
};

void SerialChannel::cancelledPortDialogFailsAndAsksAgain()
{
    ModalCatcher catcher;
    int dialogsAtBox = -1;
    TForm1 form;
    form.show();
    PtyPanel pty;
    const QStringList usableBefore = Usable(&form);
    catcher.onShown = [&](const ShownBox&) { dialogsAtBox = catcher.portDialogs; };

    catcher.CancelPortDialog();
    Click(&form, "Button10");

    QCOMPARE(catcher.portDialogs, 1);
    QCOMPARE(dialogsAtBox, 1);
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes[0].kind, QStringLiteral("ErrorBox"));
    QCOMPARE(catcher.boxes[0].text, QStringLiteral("No serial port selected."));
    QVERIFY(!form.Port1->Open());
    QCOMPARE(EnabledSerialControls(&form), ClosedSet);
    QCOMPARE(Usable(&form), usableBefore);

    // Nothing was chosen, so the next "Connect" asks again.
    catcher.Clear();
    OpenSerial(form, pty, catcher);
    QCOMPARE(catcher.portDialogs, 2);
    QVERIFY(catcher.boxes.isEmpty());
    QVERIFY(form.Port1->Open());
}

void SerialChannel::pickedPortOpensSilently()
{
    ModalCatcher catcher;
    bool openInsideEvent = false;
    QStringList enabledInsideEvent;
    TForm1 form;
    form.show();
    PtyPanel pty;
    connect(form.Port1, &TApdComPort::OnPortOpen, &form, [&] {
        openInsideEvent = form.Port1->Open();
        enabledInsideEvent = EnabledSerialControls(&form);
    });

    // The pseudo-terminal has no modem lines: raising DTR and RTS fails there.
    OpenSerial(form, pty, catcher);

    QCOMPARE(catcher.portDialogs, 1);
    QVERIFY(catcher.boxes.isEmpty());
    QVERIFY(openInsideEvent);
    QCOMPARE(enabledInsideEvent, OpenSet);
    QVERIFY(form.Port1->Open());
    QCOMPARE(EnabledSerialControls(&form), OpenSet);
    QVERIFY(pty.Settle().isEmpty());
}

void SerialChannel::reconnectOpensSamePortWithoutDialog()
{
    ModalCatcher catcher;
    // Declared before the window: its destructor closes the port and fires the event.
    int closeEvents = 0;
    bool openInsideClose = true;
    QStringList enabledInsideClose;
    TForm1 form;
    form.show();
    PtyPanel pty;
    OpenSerial(form, pty, catcher);
    QVERIFY(form.Port1->Open());

    connect(form.Port1, &TApdComPort::OnPortClose, &form, [&] {
        ++closeEvents;
        openInsideClose = form.Port1->Open();
        enabledInsideClose = EnabledSerialControls(&form);
    });

    Click(&form, "Button17");
    QCOMPARE(closeEvents, 1);
    QVERIFY(!openInsideClose);
    QCOMPARE(enabledInsideClose, ClosedSet);
    QCOMPARE(EnabledSerialControls(&form), ClosedSet);
    QVERIFY(!Find<QGroupBox>(&form, "GB4")->isEnabled());

    Click(&form, "Button10");
    QCOMPARE(catcher.portDialogs, 1);
    QVERIFY(catcher.boxes.isEmpty());
    QCOMPARE(EnabledSerialControls(&form), OpenSet);

    // The frame reaching this panel proves the same device was opened again.
    Click(&form, "Button11");
    QVERIFY(pty.WaitForBytes(DefaultFrame.size()));
    QCOMPARE(pty.Settle(), DefaultFrame);
    QVERIFY(catcher.boxes.isEmpty());
}

void SerialChannel::failedOpenKeepsChosenPort_data()
{
    QTest::addColumn<bool>("inUse");
    QTest::newRow("device missing") << false;
    QTest::newRow("device in use") << true;
}

void SerialChannel::failedOpenKeepsChosenPort()
{
    QFETCH(bool, inUse);
    ModalCatcher catcher;
    TForm1 form;
    form.show();
    PtyPanel pty;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    QString device;
    QString expected;
    QSerialPort holder;
    if (inUse) {
        device = pty.SlavePath();
        holder.setPortName(device);
        QVERIFY(holder.open(QIODevice::WriteOnly));
        expected = QStringLiteral("Cannot open serial port %1: the port is in use by another "
                                  "program.")
                       .arg(device);
    } else {
        device = dir.filePath(
            QStringLiteral("vexaro-no-such-device-%1").arg(QCoreApplication::applicationPid()));
        expected = QStringLiteral("Cannot open serial port %1: no such device.").arg(device);
    }
    const QStringList usableBefore = Usable(&form);

    catcher.AnswerPortDialog(device);
    Click(&form, "Button10");
    QCOMPARE(catcher.Texts(), QStringList{expected});
    QCOMPARE(catcher.boxes[0].kind, QStringLiteral("ErrorBox"));
    QVERIFY(!form.Port1->Open());
    QCOMPARE(Usable(&form), usableBefore);

    // The chosen device stays chosen: the retry goes straight to it.
    catcher.Clear();
    Click(&form, "Button10");
    QCOMPARE(catcher.portDialogs, 1);
    QCOMPARE(catcher.Texts(), QStringList{expected});
    QCOMPARE(EnabledSerialControls(&form), ClosedSet);

    if (inUse)
        holder.close();
    else
        QVERIFY(QFile::link(pty.SlavePath(), device));
    catcher.Clear();
    Click(&form, "Button10");
    QCOMPARE(catcher.portDialogs, 1);
    QVERIFY(catcher.boxes.isEmpty());
    QCOMPARE(EnabledSerialControls(&form), OpenSet);
    Click(&form, "Button11");
    QVERIFY(pty.WaitForBytes(DefaultFrame.size()));
    QCOMPARE(pty.Settle(), DefaultFrame);
}

void SerialChannel::sendPutsEditTextOnLine_data()
{
    QTest::addColumn<bool>("retype");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("default frame") << false << QString() << DefaultFrame;
    QTest::newRow("typed frame") << true << QStringLiteral("[G0312#000000000007]")
                                 << QByteArray("[G0312#000000000007]");
    QTest::newRow("8-bit character") << true << QStringLiteral("[Bé]") << QByteArray("[B\xe9]");
    QTest::newRow("empty") << true << QString() << QByteArray();
}

void SerialChannel::sendPutsEditTextOnLine()
{
    QFETCH(bool, retype);
    QFETCH(QString, typed);
    QFETCH(QByteArray, line);
    ModalCatcher catcher;
    TForm1 form;
    form.show();
    PtyPanel pty;
    OpenSerial(form, pty, catcher);
    if (retype)
        Type(&form, "Edit3", typed);
    QCOMPARE(ToAnsi(Find<QLineEdit>(&form, "Edit3")->text()), line);

    Click(&form, "Button11");

    if (!line.isEmpty())
        QVERIFY(pty.WaitForBytes(line.size()));
    QCOMPARE(pty.Settle(), line);
    QVERIFY(catcher.boxes.isEmpty());
    QCOMPARE(EnabledSerialControls(&form), OpenSet);
}

void SerialChannel::outputBound_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("fits");
    QTest::newRow("4096 bytes") << 4096 << true;
    QTest::newRow("4097 bytes") << 4097 << false;
}

void SerialChannel::outputBound()
{
    QFETCH(int, size);
    QFETCH(bool, fits);
    ModalCatcher catcher;
    TForm1 form;
    form.show();
    PtyPanel pty;
    OpenSerial(form, pty, catcher);
    const QByteArray text = Pattern(size);
    Find<QLineEdit>(&form, "Edit3")->setText(QString::fromLatin1(text));

    Click(&form, "Button11");

    if (fits) {
        QVERIFY(pty.WaitForBytes(size));
        QCOMPARE(pty.Settle(), text);
        QVERIFY(catcher.boxes.isEmpty());
        return;
    }
    QCOMPARE(
        catcher.Texts(),
        QStringList{"Serial output buffer full: 4097 bytes do not fit in the 4096 bytes free."});
    QCOMPARE(catcher.boxes[0].kind, QStringLiteral("ErrorBox"));
    QVERIFY(pty.Settle().isEmpty());
    QVERIFY(form.Port1->Open());
    QCOMPARE(EnabledSerialControls(&form), OpenSet);

    catcher.Clear();
    Type(&form, "Edit3", QString::fromLatin1(DefaultFrame));
    Click(&form, "Button11");
    QVERIFY(pty.WaitForBytes(DefaultFrame.size()));
    QCOMPARE(pty.Settle(), DefaultFrame);
    QVERIFY(catcher.boxes.isEmpty());
}

void SerialChannel::boundCountsWhatStillWaits()
{
    ModalCatcher catcher;
    TForm1 form;
    form.show();
    PtyPanel pty;
    OpenSerial(form, pty, catcher);
    const QByteArray first = Pattern(4000);

    // No event is handled between these sends, so the first text still waits whole.
    form.Port1->SendText(first);
    QVERIFY_THROWS_EXCEPTION(ESerialError, form.Port1->SendText(QByteArray(97, 'x')));
    form.Port1->SendText("{B}");
    form.Port1->SendText(QByteArray(93, 'y'));

    const QByteArray expected = first + "{B}" + QByteArray(93, 'y');
    QVERIFY(pty.WaitForBytes(expected.size()));
    QCOMPARE(pty.Settle(), expected);
}

void SerialChannel::backToBackSendsKeepOrder()
{
    ModalCatcher catcher;
    TForm1 form;
    form.show();
    PtyPanel pty;
    OpenSerial(form, pty, catcher);

    Click(&form, "Button11");
    Click(&form, "Button13");

    const QByteArray expected = DefaultFrame + RedTest;
    QVERIFY(pty.WaitForBytes(expected.size()));
    QCOMPARE(pty.Settle(), expected);
    QVERIFY(catcher.boxes.isEmpty());
}

void SerialChannel::disconnectDropsPendingOutput()
{
    ModalCatcher catcher;
    TForm1 form;
    form.show();
    PtyPanel pty;
    OpenSerial(form, pty, catcher);
    const QByteArray text = Pattern(4096);
    Find<QLineEdit>(&form, "Edit3")->setText(QString::fromLatin1(text));

    // Straight after each other: the text is still waiting when the port closes.
    form.Button11Click();
    form.Button17Click();

    const QByteArray arrived = pty.Settle(300);
    QVERIFY2(arrived.size() < text.size(), "the close waited for the pending output");
    QVERIFY(text.startsWith(arrived));
    QVERIFY(catcher.boxes.isEmpty());
    QCOMPARE(EnabledSerialControls(&form), ClosedSet);
}

void SerialChannel::commandsWithPortClosed_data()
{
    QTest::addColumn<QByteArray>("handler");
    for (const char* handler : {"Button11Click", "Button13Click", "Button14Click", "Button15Click",
                                "Button16Click", "Button21Click", "Button22Click", "Button23Click"})
        QTest::newRow(handler) << QByteArray(handler);
}

void SerialChannel::commandsWithPortClosed()
{
    QFETCH(QByteArray, handler);
    ModalCatcher catcher;
    TForm1 form;
    form.show();
    PtyPanel pty;
    FakePanel tcp;
    ConnectTcp(form, tcp);
    QVERIFY(tcp.WaitForConnections(1));
    catcher.Clear();
    const QStringList usableBefore = Usable(&form);

    QVERIFY(QMetaObject::invokeMethod(&form, handler.constData(), Qt::DirectConnection));

    QCOMPARE(catcher.Texts(), QStringList{CheckLink});
    QCOMPARE(catcher.boxes[0].kind, QStringLiteral("Notice"));
    QVERIFY(tcp.Settle().isEmpty());
    QVERIFY(pty.Received().isEmpty());
    QCOMPARE(catcher.portDialogs, 0);
    QCOMPARE(Usable(&form), usableBefore);
}

void SerialChannel::closeButtonClosesPort_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("port open") << true;
    QTest::newRow("port closed") << false;
}

void SerialChannel::closeButtonClosesPort()
{
    QFETCH(bool, open);
    ModalCatcher catcher;
    int closeEvents = 0;
    bool visibleInsideClose = false;
    bool connectEnabledInsideClose = false;
    TForm1 form;
    form.show();
    PtyPanel pty;
    if (open)
        OpenSerial(form, pty, catcher);
    QCOMPARE(form.Port1->Open(), open);

    connect(form.Port1, &TApdComPort::OnPortClose, &form, [&] {
        ++closeEvents;
        visibleInsideClose = form.isVisible();
        connectEnabledInsideClose = Find<QPushButton>(&form, "Button10")->isEnabled();
    });

    Click(&form, "Button3");

    QVERIFY(!form.isVisible());
    QVERIFY(!form.Port1->Open());
    QCOMPARE(closeEvents, open ? 1 : 0);
    if (open) {
        QVERIFY(visibleInsideClose);
        QVERIFY(connectEnabledInsideClose);
    }
    QVERIFY(catcher.boxes.isEmpty());
}

void SerialChannel::hungUpFarEnd_data()
{
    QTest::addColumn<int>("sends");
    QTest::newRow("no send") << 0;
    QTest::newRow("three sends") << 3;
}

void SerialChannel::hungUpFarEnd()
{
    QFETCH(int, sends);
    ModalCatcher catcher;
    TForm1 form;
    form.show();
    PtyPanel pty;
    OpenSerial(form, pty, catcher);
    QVERIFY(form.Port1->Open());

    pty.HangUp();
    for (int i = 0; i < sends; ++i) {
        Click(&form, "Button11");
        QTest::qWait(50);
    }
    const double cpuBefore = CpuSeconds();
    QTest::qWait(1000);
    const double cpuUsed = CpuSeconds() - cpuBefore;

    QVERIFY2(cpuUsed < 0.5, qPrintable(QStringLiteral("%1 s of CPU in 1 s").arg(cpuUsed)));
    // The first send finds the device dead; each later one reports it, once.
    QVERIFY(catcher.boxes.size() <= sends);
    if (sends > 1)
        QVERIFY(!catcher.boxes.isEmpty());
    const QString failure =
        QStringLiteral("Serial port %1 failed: Input/output error.").arg(pty.SlavePath());
    for (const ShownBox& box : std::as_const(catcher.boxes)) {
        QCOMPARE(box.kind, QStringLiteral("ErrorBox"));
        QCOMPARE(box.text, failure);
    }
    QCOMPARE(EnabledSerialControls(&form), OpenSet);

    catcher.Clear();
    Click(&form, "Button17");
    QVERIFY(catcher.boxes.isEmpty());
    QVERIFY(!form.Port1->Open());
    QCOMPARE(EnabledSerialControls(&form), ClosedSet);
}

QTEST_MAIN(SerialChannel)
#include "tst_serial.moc"
