// The TCP channel as the operator meets it: the host list, "Connect" with its notice,
// "Send" of the frame edit, "Disconnect", and a panel that refuses or drops the link.

#include "Bench.h"
#include "Fence.h"
#include "platform/Application.h"
#include "platform/ComboBox.h"
#include "platform/TIdTCPClient.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

using namespace Operator;

namespace {

// Expected from a send that finds the client not connected, whether it was never linked, was
// disconnected or lost its panel.
const QString CheckLink = QStringLiteral("Verifique a ligação ao Painel!");
// Shown once the link is open. Tests also use its absence as proof that no connection was
// reported.
const QString Connected = QStringLiteral("Ligado ao Painel");
// Edit1 holds this text at the start, so "Send" without retyping puts these 20 bytes on the wire.
const QByteArray DefaultFrame = "[R0501#123456789012]";

// What Usable() gives while neither channel is up, in sorted order. Button10 belongs to the serial
// channel, so the state of the TCP link does not affect it. Once connected, Button1 drops out and
// Button2 comes in, while the host list stays usable.
const QStringList Disconnected = {"Button1", "Button10", "Button3", "CBIP"};
// The TCP group, its parameter group, and what stays usable beside them.
const QStringList ConnectedSet = {
    "BitBtn10", "BitBtn7",  "BitBtn8", "BitBtn9", "Button10", "Button18", "Button19",
    "Button2",  "Button20", "Button3", "Button4", "Button5",  "Button6",  "Button7",
    "Button8",  "Button9",  "CB1",     "CBIP",    "CBox1",    "CBox2",    "CBox3",
    "CBox7",    "Edit1",    "Edit5",   "Edit6",   "Edit7",    "Edit8"};

// A loopback port where nothing listens.
quint16 RefusingPort()
{
    // Port 0 lets the system pick a free port. The server must be closed again before the number
    // is used, because a listening socket would accept the connection instead of refusing it.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        qFatal("no free loopback port");
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// The edit inside the host list, for tests that need the text or the selection itself and not just
// the chosen item.
QLineEdit* HostText(const TForm1& form)
{
    return Find<TComboBox>(&form, "CBIP")->lineEdit();
}

} // namespace

// Each test creates its own window, either through Bench or, where it brings its own panel or
// needs none, with a ModalCatcher and a TForm1. The slot called disconnect hides
// QObject::disconnect inside this class.
class tst_tcp : public QObject
{
    Q_OBJECT

private slots:
    void connectShowsNoticeThenConnectedSet();
    void send_data();
    void send();
    void sendWithChannelDown_data();
    void sendWithChannelDown();
    void connectRefused();
    void connectWithEmptyHost();
    void hostFollowsTyping_data();
    void hostFollowsTyping();
    void hostFollowsPickAndClear();
    void newHostTakesEffectAtNextConnect();
    void disconnect();
    void reconnectOpensNewConnection();
    void panelDropsLink_data();
    void panelDropsLink();
    void hostText_data();
    void hostText();
};

void tst_tcp::connectShowsNoticeThenConnectedSet()
{
    Bench bench;
    QVERIFY(QTest::qWaitForWindowExposed(&bench.form));

    // Filled while the notice is up, because the window changes again once the box has been
    // dismissed.
    QStringList usableAtNotice;
    bool connectedAtNotice = false;
    bench.catcher.onShown = [&](const ShownBox&) {
        usableAtNotice = Usable(&bench.form);
        connectedAtNotice = bench.form.Cli1->IsConnected();
    };
    // The free function leaves the notice in the catcher for the checks below; after
    // bench.ConnectTcp() the list of boxes is empty.
    ConnectTcp(bench.form, bench.tcp);

    QCOMPARE(bench.catcher.boxes.size(), 1);
    const ShownBox& box = bench.catcher.boxes.first();
    QCOMPARE(box.kind, QStringLiteral("Notice"));
    QCOMPARE(box.text, Connected);
    QCOMPARE(box.title, ApplicationTitle());
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    // The box shows over a window that still looks disconnected, on a link already open.
    QCOMPARE(usableAtNotice, Disconnected);
    QVERIFY(connectedAtNotice);

    QCOMPARE(Usable(&bench.form), ConnectedSet);
    QVERIFY(bench.Get("GB3")->isEnabled());
    QVERIFY(!bench.Get("GB4")->isEnabled());
    QVERIFY(!bench.Get("Edit2")->isEnabled());
    // Connecting alone starts neither timer, so no frame goes out until the operator asks for one.
    QVERIFY(!bench.form.Timer1->isActive());
    QVERIFY(!bench.form.Timer2->isActive());
    QCOMPARE(bench.Get<QLineEdit>("Edit1")->text(), QString::fromLatin1(DefaultFrame));
    QCOMPARE(bench.Get<QPushButton>("Button9")->text(), QStringLiteral("Start Random Test"));

    QVERIFY(bench.tcp.WaitForConnections(1));
    QCOMPARE(bench.tcp.OpenLinks(), 1);
    // The panel sees a connection and no bytes: there is no greeting on the wire.
    QCOMPARE(bench.tcp.Settle(), QByteArray());
    QCOMPARE(bench.catcher.boxes.size(), 1);
}

void tst_tcp::send_data()
{
    QTest::addColumn<bool>("retype");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("wire");

    QTest::newRow("default frame") << false << QString() << DefaultFrame;
    // The text is sent as it stands; it does not have to look like a frame.
    QTest::newRow("not a frame") << true << "hello panel" << QByteArray("hello panel");
    QTest::newRow("blanks around") << true << "  [R] " << QByteArray("  [R] ");
    // 24 bytes against the 20 of the default frame, sent without being cut to length.
    QTest::newRow("frame too long")
        << true << "[R0501#1234567890123456]" << QByteArray("[R0501#1234567890123456]");
    // One byte per character, in Windows-1252.
    QTest::newRow("8-bit text") << true << QStringLiteral("Preço ç 10€")
                                << QByteArray("Pre\xE7o \xE7 10\x80");
    // Omega has no Windows-1252 code and becomes a question mark, while the letters around it are
    // kept.
    QTest::newRow("outside Windows-1252") << true << QStringLiteral("aΩb") << QByteArray("a?b");
    // An empty edit sends nothing, and this is not reported as an error.
    QTest::newRow("empty") << true << QString() << QByteArray();
}

void tst_tcp::send()
{
    QFETCH(bool, retype);
    QFETCH(QString, typed);
    QFETCH(QByteArray, wire);

    Bench bench;
    QVERIFY(QTest::qWaitForWindowExposed(&bench.form));
    QVERIFY(bench.ConnectTcp());

    if (retype) {
        Type(&bench.form, "Edit1", typed);
        // Makes sure the edit took the text unchanged, so that a difference on the wire must come
        // from the sending.
        QCOMPARE(bench.Get<QLineEdit>("Edit1")->text(), typed);
    }
    Click(&bench.form, "Button8");

    // An exact match, so an added line end or terminator would fail the test.
    QCOMPARE(bench.tcp.WaitAndSettle(wire.size()), wire);
    QCOMPARE(bench.catcher.Texts(), QStringList());
    QCOMPARE(Usable(&bench.form), ConnectedSet);

    // A second click sends the same bytes again, nothing in between.
    Click(&bench.form, "Button8");
    // The panel's record keeps growing, so the second click is checked against both copies; in the
    // empty row that is still 0 bytes.
    QCOMPARE(bench.tcp.WaitAndSettle(2 * wire.size()), wire + wire);
    QCOMPARE(bench.catcher.Texts(), QStringList());
}

void tst_tcp::sendWithChannelDown_data()
{
    QTest::addColumn<bool>("connectFirst");
    QTest::newRow("never connected") << false;
    QTest::newRow("after Disconnect") << true;
}

// A send without a link must neither open one nor switch any control. Both rows expect the same
// notice and the same window, whether or not there was a connection before.
void tst_tcp::sendWithChannelDown()
{
    QFETCH(bool, connectFirst);

    Bench bench;
    QVERIFY(QTest::qWaitForWindowExposed(&bench.form));
    if (connectFirst) {
        QVERIFY(bench.ConnectTcp());
        Click(&bench.form, "Button2");
        // The panel learns of the closing through the event loop, so the count is polled and not
        // read once.
        QTRY_COMPARE(bench.tcp.OpenLinks(), 0);
    }
    // Removes whatever the preparation showed, so the single box checked below belongs to the
    // send.
    bench.catcher.Clear();

    // "Send" is disabled now; its handler tests the channel all the same.
    bench.form.Button8Click();

    QCOMPARE(bench.catcher.boxes.size(), 1);
    QCOMPARE(bench.catcher.boxes.first().kind, QStringLiteral("Notice"));
    QCOMPARE(bench.catcher.boxes.first().text, CheckLink);
    QCOMPARE(bench.catcher.boxes.first().title, ApplicationTitle());
    QCOMPARE(bench.tcp.Settle(), QByteArray());
    // One connection from the preparation or none at all: the refused send did not reconnect by
    // itself.
    QCOMPARE(bench.tcp.Connections(), connectFirst ? 1 : 0);
    QCOMPARE(Usable(&bench.form), Disconnected);
}

void tst_tcp::connectRefused()
{
    // Declared before the form, so it is still there to catch boxes while the form is destroyed.
    ModalCatcher catcher;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const quint16 port = RefusingPort();

    Type(&form, "CBIP", QStringLiteral("127.0.0.1"));
    // The client's host follows the text without a connect, so the failure below concerns this
    // address.
    QCOMPARE(form.Cli1->Host, QStringLiteral("127.0.0.1"));
    form.Cli1->Port = port;
    const QString expected =
        QStringLiteral("Cannot connect to 127.0.0.1 port %1: Connection refused.").arg(port);
    // A second try right away meets the same refusal, not a complaint about the first.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        Click(&form, "Button1");
        // The boxes are not cleared between the tries, so their number equals the attempt: one
        // more error each time.
        QCOMPARE(catcher.boxes.size(), attempt);
        const ShownBox& box = catcher.boxes.last();
        QCOMPARE(box.kind, QStringLiteral("ErrorBox"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, ApplicationTitle());
        QCOMPARE(box.text, expected);
        QVERIFY(!form.Cli1->IsConnected());
        QCOMPARE(form.Cli1->Host, QStringLiteral("127.0.0.1"));
        // After a refusal the window is back in its starting state, with "Connect" usable for the
        // second try.
        QCOMPARE(Usable(&form), Disconnected);
        QVERIFY(!Find<>(&form, "GB3")->isEnabled());
    }
    QVERIFY(!catcher.Texts().contains(Connected));
}

void tst_tcp::connectWithEmptyHost()
{
    Bench bench;
    QVERIFY(QTest::qWaitForWindowExposed(&bench.form));

    Type(&bench.form, "CBIP", QString());
    QCOMPARE(bench.form.Cli1->Host, QString());
    // The port of a panel that really listens. If an empty host were taken to mean this machine,
    // the connect would succeed and show in the panel's count.
    bench.form.Cli1->Port = bench.tcp.Port();
    QVERIFY(bench.catcher.boxes.isEmpty());

    Click(&bench.form, "Button1");

    QCOMPARE(bench.catcher.boxes.size(), 1);
    QCOMPARE(bench.catcher.boxes.first().kind, QStringLiteral("ErrorBox"));
    QCOMPARE(bench.catcher.boxes.first().icon, QMessageBox::Critical);
    // The wording is left open; the test only requires that the box says something.
    QVERIFY(!bench.catcher.boxes.first().text.isEmpty());
    QVERIFY(!bench.form.Cli1->IsConnected());
    QCOMPARE(bench.form.Cli1->Host, QString());
    QCOMPARE(Usable(&bench.form), Disconnected);
    QCOMPARE(bench.tcp.Connections(), 0);
}

void tst_tcp::hostFollowsTyping_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("selected");

    // The list completes typed text from its items, the completed tail selected; the next
    // character replaces that tail.
    QTest::newRow("completes") << "1" << QStringList{"192.168.1.223"}
                               << QStringList{"92.168.1.223"};
    // From "12" on, no item fits, so the edit shows just the typed text and nothing is selected.
    QTest::newRow("completion left behind")
        << "127.0.0.2" << QStringList{"192.168.1.223", "12",      "127",      "127.",     "127.0",
                                      "127.0.",        "127.0.0", "127.0.0.", "127.0.0.2"}
        << QStringList{"92.168.1.223", "", "", "", "", "", "", "", ""};
    QTest::newRow("completion to another item")
        << "192.168.1.225"
        << QStringList{"192.168.1.223", "192.168.1.223", "192.168.1.223", "192.168.1.223",
                       "192.168.1.223", "192.168.1.223", "192.168.1.223", "192.168.1.223",
                       "192.168.1.223", "192.168.1.223", "192.168.1.223", "192.168.1.223",
                       "192.168.1.225"}
        << QStringList{"92.168.1.223",
                       "2.168.1.223",
                       ".168.1.223",
                       "168.1.223",
                       "68.1.223",
                       "8.1.223",
                       ".1.223",
                       "1.223",
                       ".223",
                       "223",
                       "23",
                       "3",
                       ""};
}

// Types one key at a time and notes the shown text, the selected tail and the client's host after
// each. Comparing whole lists then shows at which key a difference began.
void tst_tcp::hostFollowsTyping()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, selected);

    ModalCatcher catcher;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QLineEdit* text = HostText(form);

    auto* list = Find<TComboBox>(&form, "CBIP");
    list->setFocus();
    // Selects the present text, so that the first key replaces it instead of being added to it.
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    QStringList shownAfter, selectedAfter, hostAfter;
    for (const QChar key : keys) {
        QTest::keyClicks(list, QString(key));
        shownAfter << text->text();
        selectedAfter << text->selectedText();
        hostAfter << form.Cli1->Host;
    }
    QCOMPARE(shownAfter, shown);
    QCOMPARE(selectedAfter, selected);
    // The host follows the whole shown text, with the completed tail, and not just the typed part:
    // after the single key "1" it is already 192.168.1.223.
    QCOMPARE(hostAfter, shown);

    // Deleting the completed tail leaves what was typed, and the host follows.
    QTest::keyClick(list, Qt::Key_Backspace);
    // In the "completes" row this leaves "1". In the rows that end without a tail, Backspace
    // removes the last typed character instead, and the host must follow there too.
    QCOMPARE(form.Cli1->Host, text->text());
    QVERIFY(catcher.boxes.isEmpty());
    // Typed addresses are not added to the list; it still has its seven items.
    QCOMPARE(list->count(), 7);
}

// Covers the ways to change the host other than typing an address: picking an item by its index,
// counted from 0, and emptying the edit.
void tst_tcp::hostFollowsPickAndClear()
{
    ModalCatcher catcher;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    Pick(&form, "CBIP", 3);
    QCOMPARE(HostText(form)->text(), QStringLiteral("192.168.1.226"));
    QCOMPARE(form.Cli1->Host, QStringLiteral("192.168.1.226"));

    Pick(&form, "CBIP", 0);
    QCOMPARE(form.Cli1->Host, QStringLiteral("192.168.1.223"));

    Type(&form, "CBIP", QString());
    QCOMPARE(HostText(form)->text(), QString());
    QCOMPARE(form.Cli1->Host, QString());

    // Nothing is checked or reported until a connect.
    QVERIFY(catcher.boxes.isEmpty());
    QVERIFY(!form.Cli1->IsConnected());
    QCOMPARE(Usable(&form), Disconnected);
}

void tst_tcp::newHostTakesEffectAtNextConnect()
{
    // Listens on another loopback address and is declared before the bench, so it outlives the
    // window that later connects to it.
    FakePanel second(QHostAddress(QStringLiteral("127.0.0.2")));
    Bench bench;
    QVERIFY(QTest::qWaitForWindowExposed(&bench.form));
    QVERIFY(bench.ConnectTcp());

    // While connected, a pick and a typed address change only the host the client keeps.
    Pick(&bench.form, "CBIP", 3);
    QCOMPARE(bench.form.Cli1->Host, QStringLiteral("192.168.1.226"));
    Click(&bench.form, "Button8");
    // Waits for the first frame before the host changes again, so each of the two sends falls
    // under a different host setting.
    QVERIFY(bench.tcp.WaitForBytes(DefaultFrame.size()));
    Type(&bench.form, "CBIP", QStringLiteral("127.0.0.2"));
    QCOMPARE(bench.form.Cli1->Host, QStringLiteral("127.0.0.2"));
    Click(&bench.form, "Button8");
    // Both frames went to the first panel, although the host named another address at each send.
    // The link that is open decides where the bytes go.
    QCOMPARE(bench.tcp.WaitAndSettle(2 * DefaultFrame.size()), DefaultFrame + DefaultFrame);
    QCOMPARE(second.Connections(), 0);
    QCOMPARE(Usable(&bench.form), ConnectedSet);
    QVERIFY(bench.catcher.boxes.isEmpty());

    Click(&bench.form, "Button2");
    QTRY_COMPARE(bench.tcp.OpenLinks(), 0);
    QCOMPARE(bench.form.Cli1->Host, QStringLiteral("127.0.0.2"));
    // Each panel listens on its own port, so the port has to change along with the address.
    bench.form.Cli1->Port = second.Port();
    Click(&bench.form, "Button1");

    // One "connected" notice and nothing else, so neither the disconnect nor the new connect
    // raised an error.
    QCOMPARE(bench.catcher.Texts(), QStringList{Connected});
    QVERIFY(second.WaitForConnections(1));
    Click(&bench.form, "Button8");
    QCOMPARE(second.WaitAndSettle(DefaultFrame.size()), DefaultFrame);
    // The first panel's record has not grown: still two frames and one connection.
    QCOMPARE(bench.tcp.Received(), DefaultFrame + DefaultFrame);
    QCOMPARE(bench.tcp.Connections(), 1);
}

void tst_tcp::disconnect()
{
    Bench bench;
    QVERIFY(QTest::qWaitForWindowExposed(&bench.form));
    QVERIFY(bench.ConnectTcp());
    // Starts the random test, so that the disconnect has a running timer to stop.
    Click(&bench.form, "Button9");
    QVERIFY(bench.form.Timer1->isActive());
    bench.catcher.Clear();

    Click(&bench.form, "Button2");

    QVERIFY(!bench.form.Timer1->isActive());
    QVERIFY(!bench.form.Cli1->IsConnected());
    QCOMPARE(Usable(&bench.form), Disconnected);
    QVERIFY(!bench.Get("GB3")->isEnabled());
    QTRY_COMPARE(bench.tcp.OpenLinks(), 0);
    QVERIFY(bench.catcher.boxes.isEmpty());
    // The random test's button keeps what its last click gave it.
    QCOMPARE(bench.Get<QPushButton>("Button9")->text(), QStringLiteral("Parar Teste Aleatório"));
    QCOMPARE(bench.Get<QLineEdit>("Edit1")->text(), QString::fromLatin1(DefaultFrame));
    // Disconnecting does not reset the host; the next "Connect" would go to the same address.
    QCOMPARE(bench.form.Cli1->Host, QStringLiteral("127.0.0.1"));

    // No tick of the stopped test builds or sends a frame.
    const QString display = bench.Get<QLineEdit>("Edit2")->text();
    // Listening to the line for 1.3 seconds runs the event loop, so a timer still active could
    // fire in that time. The check on Edit2 below covers a tick that builds a frame without
    // sending it.
    QCOMPARE(bench.tcp.Settle(1300), QByteArray());
    QCOMPARE(bench.Get<QLineEdit>("Edit2")->text(), display);

    // A second "Disconnect" on a closed client is as quiet.
    bench.form.Button2Click();
    QVERIFY(bench.catcher.boxes.isEmpty());
    QCOMPARE(Usable(&bench.form), Disconnected);
}

void tst_tcp::reconnectOpensNewConnection()
{
    Bench bench;
    QVERIFY(QTest::qWaitForWindowExposed(&bench.form));

    // Nothing is cleared between the rounds, so the boxes, the connections and the received bytes
    // all grow with the round number.
    for (int round = 1; round <= 2; ++round) {
        ConnectTcp(bench.form, bench.tcp);
        QCOMPARE(bench.catcher.boxes.size(), round);
        QCOMPARE(bench.catcher.boxes.last().text, Connected);
        QVERIFY(bench.tcp.WaitForConnections(round));
        QCOMPARE(Usable(&bench.form), ConnectedSet);
        Click(&bench.form, "Button8");
        QVERIFY(bench.tcp.WaitForBytes(round * DefaultFrame.size()));
        Click(&bench.form, "Button2");
        QTRY_COMPARE(bench.tcp.OpenLinks(), 0);
        QCOMPARE(Usable(&bench.form), Disconnected);
    }
    // Two frames over two connections: the second round neither repeated the first frame nor lost
    // its own.
    QCOMPARE(bench.tcp.Settle(), DefaultFrame + DefaultFrame);
    QCOMPARE(bench.tcp.Connections(), 2);
    QCOMPARE(bench.catcher.boxes.size(), 2);
}

void tst_tcp::panelDropsLink_data()
{
    QTest::addColumn<bool>("reset");
    QTest::newRow("panel resets") << true;
    // A closed link answers the next bytes with a reset; the send after that meets a
    // broken pipe.
    QTest::newRow("panel closes") << false;
}

void tst_tcp::panelDropsLink()
{
    QFETCH(bool, reset);

    ModalCatcher catcher;
    // Held by pointer so that the "panel closes" row can destroy it in mid-test while the window
    // lives on.
    auto panel = std::make_unique<FakePanel>();
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ConnectTcp(form, *panel);
    QVERIFY(panel->WaitForConnections(1));
    // Removes the "connected" notice, because the loop below stops at the first box it finds.
    catcher.Clear();
    // Qt's network layer ignores SIGPIPE for the whole process; a send into a dead link
    // must not need that.
    const SigPipeDefault sigPipe;

    // The two ways to lose a link: a reset that keeps the panel alive, and the panel's
    // destruction, after which the pointer is null.
    if (reset)
        panel->ResetLinks();
    else
        panel.reset();
    QTest::qWait(50);
    // The drop shows at the first send that fails, which may be a later one.
    int sends = 0;
    // The system may accept the bytes of a first send into a link already closed, so the click is
    // repeated. The limit of five ends the loop if no failure is ever reported.
    while (catcher.boxes.isEmpty() && sends < 5) {
        Click(&form, "Button8");
        ++sends;
    }
    QCOMPARE(catcher.boxes.size(), 1);
    // A reference into the catcher's list, so it must not be used after the Clear() further down.
    const ShownBox& failure = catcher.boxes.first();
    QCOMPARE(failure.kind, QStringLiteral("ErrorBox"));
    QCOMPARE(failure.icon, QMessageBox::Critical);
    QCOMPARE(failure.title, ApplicationTitle());
    // Which of the two errors appears depends on whether the send meets the reset itself or a link
    // already known to be broken, so both are accepted.
    QVERIFY2(failure.text == QLatin1String("Send failed: Connection reset by peer.") ||
                 failure.text == QLatin1String("Send failed: Broken pipe."),
             qPrintable(failure.text));
    // The failed send also closes the client; without that, the clicks below would give further
    // send errors instead of the notice.
    QVERIFY(!form.Cli1->IsConnected());
    // The window still shows the connected state.
    QCOMPARE(Usable(&form), ConnectedSet);

    catcher.Clear();
    Click(&form, "Button8");
    Click(&form, "Button8");
    QCOMPARE(catcher.Texts(), (QStringList{CheckLink, CheckLink}));
    QCOMPARE(catcher.boxes.first().kind, QStringLiteral("Notice"));
    QCOMPARE(Usable(&form), ConnectedSet);
    // "Connect" stays disabled after the loss, so the way back leads through "Disconnect", which
    // is tried next.
    QVERIFY(!Find<>(&form, "Button1")->isEnabled());

    catcher.Clear();
    Click(&form, "Button2");
    QVERIFY(catcher.boxes.isEmpty());
    QCOMPARE(Usable(&form), Disconnected);
    // In the reset row the panel still exists and must have received nothing; in the other row
    // there is none left to ask.
    if (panel)
        QCOMPARE(panel->Settle(), QByteArray());
}

void tst_tcp::hostText_data()
{
    QTest::addColumn<QString>("host");
    // Where the panel listens: for a refused text, where the resolver would have led.
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("lookUps");

    // Padded fields are read as decimal, so 010 means 10 and not octal 8. No look-up is needed.
    QTest::newRow("zero-padded") << "127.000.000.010"
                                 << "127.0.0.10" << true << 0;
    // 09 is not a valid octal number, yet as a decimal field it is simply 9.
    QTest::newRow("no octal digits") << "127.0.09.255"
                                     << "127.0.9.255" << true << 0;
    // A name does go to the resolver, and exactly once.
    QTest::newRow("name") << "localhost"
                          << "127.0.0.1" << true << 1;
    // The fence turns this one down itself: no name server is asked.
    QTest::newRow("unknown name") << "%2.invalid"
                                  << "127.0.0.1" << false << 1;
    for (const char* number : {"127.1", "127.0.1", "0x7f.0.0.1", "2130706433", "0177.0.0.1",
                               "127.0.0.257", "127.0.0.0001", "127.0.0.1.", "127.0.0.01 "})
        QTest::newRow(number) << number << "127.0.0.1" << false << 0;
}

void tst_tcp::hostText()
{
    QFETCH(QString, host);
    QFETCH(QString, address);
    QFETCH(bool, found);
    QFETCH(int, lookUps);

    // The braces are needed: with parentheses this line would declare a function named panel
    // instead of creating one.
    FakePanel panel{QHostAddress(address)};
    Bench bench;
    Paste(&bench.form, "CBIP", host);
    bench.form.Cli1->Port = panel.Port();
    // The fence keeps a running count, so the test compares the difference across this one
    // connect.
    const int lookUpsBefore = Fence::LookUps();

    Click(&bench.form, "Button1");

    QCOMPARE(bench.catcher.boxes.size(), 1);
    const QString text = bench.catcher.boxes[0].text;
    // Only the beginning is compared, because what follows the colon is the reason for the failure
    // and may vary.
    QVERIFY2(text.startsWith(found ? Connected : "Cannot find host " + host + ": "),
             qPrintable(text));
    QCOMPARE(Fence::LookUps() - lookUpsBefore, lookUps);
    // Gives an unwanted connection time to arrive. Without this wait, the check for 0 connections
    // would pass at once and prove nothing.
    panel.Settle(50);
    QTRY_COMPARE(panel.Connections(), found ? 1 : 0);
    QCOMPARE(bench.form.Cli1->Host, host);
}

QTEST_MAIN(tst_tcp)
#include "tst_tcp.moc"
