// The colour tests: eight fixed frames, each on its own group's channel, and nothing read
// from or written to the frame editor.

#include "Bench.h"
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

    Bench bench;
    QVERIFY(bench.Up("both"));
    const QString link = serial ? "serial" : "tcp";

    // Frame editors far from the default frame: the colour frames must not come from them.
    for (const char* list : {"CBox7", "CBox8"})
        Operator::Pick(&bench.form, list, 3);
    for (const char* list : {"CBox3", "CBox6"})
        Operator::Pick(&bench.form, list, 4);
    for (const char* list : {"CBox2", "CBox5"})
        Operator::Pick(&bench.form, list, 7);
    Operator::Type(&bench.form, "Edit1", QStringLiteral("typed over"));
    Operator::Type(&bench.form, "Edit3", QStringLiteral("typed over too"));
    const QStringList editors = FrameEditors(bench.form);

    Operator::Click(&bench.form, qPrintable(button));
    bench.CompareOn(link, bytes);
    if (QTest::currentTestFailed())
        return;

    // A second click is a second send of the same frame.
    Operator::Click(&bench.form, qPrintable(button));
    bench.CompareOn(link, bytes + bytes);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(FrameEditors(bench.form), editors);
    QCOMPARE(bench.catcher.Texts(), QStringList());
    QVERIFY(bench.Get(qPrintable(button))->isEnabled());
}

void tst_colour::channelDownShowsTheNotice()
{
    QFETCH(QString, button);
    QFETCH(bool, serial);

    // Only the other group's channel is up: the click must not fall back to it.
    Bench bench;
    QVERIFY(bench.OtherUp(serial ? "serial" : "tcp"));
    QCOMPARE(bench.form.Cli1->IsConnected(), serial);
    QCOMPARE(bench.form.Port1->Open(), !serial);
    const QStringList editors = FrameEditors(bench.form);

    // The button is disabled while its channel is down; the handler tests the channel
    // itself all the same.
    QVERIFY(!bench.Get(qPrintable(button))->isEnabled());
    const QByteArray handler = button.toLatin1() + "Click";
    QVERIFY(QMetaObject::invokeMethod(&bench.form, handler.constData()));

    QCOMPARE(bench.catcher.boxes.size(), 1);
    QCOMPARE(bench.catcher.boxes[0].kind, QStringLiteral("Notice"));
    QCOMPARE(bench.catcher.boxes[0].text, CheckLink);
    QCOMPARE(bench.tcp.Settle(100), QByteArray());
    QCOMPARE(bench.serial.Received(), QByteArray());
    QCOMPARE(FrameEditors(bench.form), editors);
    QCOMPARE(bench.form.Cli1->IsConnected(), serial);
    QCOMPARE(bench.form.Port1->Open(), !serial);
}

QTEST_MAIN(tst_colour)
#include "tst_colour.moc"
