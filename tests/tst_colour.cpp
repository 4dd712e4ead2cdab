// The colour tests: eight fixed frames, each on its own group's channel, and nothing read
// from or written to the frame editor.

#include "FakePanel.h"
#include "MainU.h"
#include "ModalCatcher.h"
#include "Operator.h"
#include "PtyPanel.h"
#include "platform/ComboBox.h"
#include "platform/TApdComPort.h"
#include "platform/TIdTCPClient.h"

#include <QLineEdit>
#include <QTest>

namespace {

const QString CheckLink = QStringLiteral("Verifique a ligação ao Painel!");

// What the frame editors of both groups show, to prove a colour test leaves them alone.
QStringList FrameEditors(const TForm1& form)
{
    QStringList state;
    for (const char* edit : {"Edit1", "Edit3"})
        state << Operator::Find<QLineEdit>(&form, edit)->text();
    for (const char* name : {"CBox2", "CBox3", "CBox7", "CBox5", "CBox6", "CBox8"}) {
        auto* list = Operator::Find<TComboBox>(&form, name);
        state << QStringLiteral("%1 %2").arg(list->Text()).arg(list->ItemIndex());
    }
    return state;
}

void ColourTestData()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("TCP Red Test") << "Button5" << false << QByteArray("[R0103#123456789012]");
    QTest::newRow("TCP Green Test") << "Button6" << false << QByteArray("[G0103#123456789012]");
    QTest::newRow("TCP Blue Test") << "Button7" << false << QByteArray("[B0103#123456789012]");
    QTest::newRow("TCP White Test") << "Button4" << false << QByteArray("[W0103#123456789012]\r\n");
    QTest::newRow("serial Red Test") << "Button13" << true << QByteArray("[R0103#123456789012]");
    QTest::newRow("serial Green Test") << "Button14" << true << QByteArray("[G0103#123456789012]");
    QTest::newRow("serial Blue Test") << "Button15" << true << QByteArray("[B0103#123456789012]");
    QTest::newRow("serial White Test") << "Button16" << true << QByteArray("[W0103#123456789012]");
}

} // namespace

class tst_colour : public QObject
{
    Q_OBJECT

private slots:
    void sendsItsFrameOnItsOwnChannel_data() { ColourTestData(); }
    void sendsItsFrameOnItsOwnChannel();
    void channelDownShowsTheNotice_data() { ColourTestData(); }
    void channelDownShowsTheNotice();
};

void tst_colour::sendsItsFrameOnItsOwnChannel()
{
    QFETCH(QString, button);
    QFETCH(bool, serial);
    QFETCH(QByteArray, bytes);

    ModalCatcher catcher;
    FakePanel tcp;
    PtyPanel line;
    TForm1 form;
    form.show();
    Operator::ConnectTcp(form, tcp);
    Operator::OpenSerial(form, line, catcher);
    QVERIFY(form.Cli1->IsConnected());
    QVERIFY(form.Port1->Open());
    catcher.Clear();

    // Frame editors far from the default frame: the colour frames must not come from them.
    for (const char* list : {"CBox7", "CBox8"})
        Operator::Pick(&form, list, 3);
    for (const char* list : {"CBox3", "CBox6"})
        Operator::Pick(&form, list, 4);
    for (const char* list : {"CBox2", "CBox5"})
        Operator::Pick(&form, list, 7);
    Operator::Type(&form, "Edit1", QStringLiteral("typed over"));
    Operator::Type(&form, "Edit3", QStringLiteral("typed over too"));
    const QStringList editors = FrameEditors(form);

    const auto waitAndCompare = [&](const QByteArray& expected) {
        if (serial) {
            QVERIFY(line.WaitForBytes(expected.size()));
            QCOMPARE(line.Settle(), expected);
            QCOMPARE(tcp.Received(), QByteArray());
        } else {
            QVERIFY(tcp.WaitForBytes(expected.size()));
            QCOMPARE(tcp.Settle(), expected);
            QCOMPARE(line.Received(), QByteArray());
        }
    };

    Operator::Click(&form, qPrintable(button));
    waitAndCompare(bytes);
    if (QTest::currentTestFailed())
        return;

    // A second click is a second send of the same frame.
    Operator::Click(&form, qPrintable(button));
    waitAndCompare(bytes + bytes);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(FrameEditors(form), editors);
    QCOMPARE(catcher.Texts(), QStringList());
    QVERIFY(Operator::Find<>(&form, qPrintable(button))->isEnabled());
}

void tst_colour::channelDownShowsTheNotice()
{
    QFETCH(QString, button);
    QFETCH(bool, serial);

    // Only the other group's channel is up: the click must not fall back to it.
    ModalCatcher catcher;
    FakePanel tcp;
    PtyPanel line;
    TForm1 form;
    form.show();
    if (serial)
        Operator::ConnectTcp(form, tcp);
    else
        Operator::OpenSerial(form, line, catcher);
    QCOMPARE(form.Cli1->IsConnected(), serial);
    QCOMPARE(form.Port1->Open(), !serial);
    catcher.Clear();
    const QStringList editors = FrameEditors(form);

    // The button is disabled while its channel is down; the handler tests the channel
    // itself all the same.
    QVERIFY(!Operator::Find<>(&form, qPrintable(button))->isEnabled());
    const QByteArray handler = button.toLatin1() + "Click";
    QVERIFY(QMetaObject::invokeMethod(&form, handler.constData()));

    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes[0].kind, QStringLiteral("Notice"));
    QCOMPARE(catcher.boxes[0].text, CheckLink);
    QCOMPARE(tcp.Settle(100), QByteArray());
    QCOMPARE(line.Received(), QByteArray());
    QCOMPARE(FrameEditors(form), editors);
    QCOMPARE(form.Cli1->IsConnected(), serial);
    QCOMPARE(form.Port1->Open(), !serial);
}

QTEST_MAIN(tst_colour)
#include "tst_colour.moc"
