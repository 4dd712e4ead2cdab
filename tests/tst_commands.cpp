// Layout codes, maintenance commands and network parameters, on both channels: the exact
// bytes each control puts on its own channel, and the notices that stop a send.

#include "Bench.h"
#include "platform/ComboBox.h"
#include "platform/TApdComPort.h"
#include "platform/TIdTCPClient.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// These notices are compared character by character, accents included, so a change of wording in
// the window has to be made here as well.
const QString CheckLink = QStringLiteral("Verifique a ligação ao Painel!");
const QString BadLength = QStringLiteral("Tamanho inválido! Necessários 12 digitos.");
const QString Connected = QStringLiteral("Ligado ao Painel");
// The text both frame edits must still hold after a layout pick.
const QString DefaultFrame = QStringLiteral("[R0501#123456789012]");

// In this helper and the two below it, whatever is not "tcp" counts as serial, so a misspelt link
// name would quietly select the serial controls.
const char* LayoutList(const QString& link)
{
    return link == "tcp" ? "CBox1" : "CBox4";
}

const char* OtherLayoutList(const QString& link)
{
    return link == "tcp" ? "CBox4" : "CBox1";
}

const char* FrameEdit(const QString& link)
{
    return link == "tcp" ? "Edit1" : "Edit3";
}

// A parameter group's rows from the top: the serial group numbers its edits upwards.
struct ParameterRow
{
    // Object names of the edit and its OK button, and the handler's name for calling it directly
    // while the button is disabled.
    const char* edit;
    const char* ok;
    const char* slot;
};

// In both tables the rows run IP, mask, gateway, DNS. They must have equal length:
// addressBadLength chooses between them with ?:, which yields an array that can be looped over
// only if both have the same type.
const ParameterRow TcpRows[] = {{"Edit5", "BitBtn7", "BitBtn7Click"},
                                {"Edit6", "BitBtn8", "BitBtn8Click"},
                                {"Edit7", "BitBtn9", "BitBtn9Click"},
                                {"Edit8", "BitBtn10", "BitBtn10Click"}};
const ParameterRow SerialRows[] = {{"Edit12", "BitBtn11", "BitBtn11Click"},
                                   {"Edit11", "BitBtn12", "BitBtn12Click"},
                                   {"Edit10", "BitBtn13", "BitBtn13Click"},
                                   {"Edit9", "BitBtn14", "BitBtn14Click"}};

} // namespace

// Each test builds its own Bench, so window, panel ends and caught notices start afresh. Controls
// that are enabled are worked through Operator; with the channel down they are disabled, and the
// tests call the handler by name instead.
class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    void layoutCodes_data();
    void layoutCodes();
    void layoutSequence_data();
    void layoutSequence();
    void connectingSendsNoLayout_data();
    void connectingSendsNoLayout();
    void layoutWithChannelDown_data();
    void layoutWithChannelDown();
    void layoutWithUnknownText_data();
    void layoutWithUnknownText();
    void layoutWithUnknownTextOnFailedPort();

    void maintenance_data();
    void maintenance();

    void handlersWithChannelDown_data();
    void handlersWithChannelDown();

    void addressDefaults_data();
    void addressDefaults();
    void addressBadLength_data();
    void addressBadLength();
    void addressAnyTwelveCharacters_data();
    void addressAnyTwelveCharacters();
    void groupsSendTheirOwnTexts();
};

void TestCommands::layoutCodes_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("code");
    // The number is one hexadecimal digit, so the tenth layout at index 9 is "{LA}" and not
    // "{L10}", and all codes stay four bytes long.
    const QByteArray codes[] = {"{L1}", "{L2}", "{L3}", "{L4}", "{L5}",
                                "{L6}", "{L7}", "{L8}", "{L9}", "{LA}"};
    for (const QString link : {"tcp", "serial"}) {
        for (int index = 0; index < 10; ++index)
            QTest::addRow("%s Layout %d", qPrintable(link), index + 1)
                << link << index << codes[index];
    }
}

void TestCommands::layoutCodes()
{
    QFETCH(QString, link);
    QFETCH(int, index);
    QFETCH(QByteArray, code);
    Bench bench;
    // With both channels up, a code sent to the wrong one would have an open link to travel on
    // instead of being stopped by a notice.
    QVERIFY(bench.Up("both"));

    Operator::Pick(&bench.form, LayoutList(link), index);

    bench.CompareOn(link, code);
    QVERIFY(bench.catcher.boxes.isEmpty());
    auto* list = bench.Get<TComboBox>(LayoutList(link));
    // The window must not reset the list after sending: index 9 still shows "Layout 10".
    QCOMPARE(list->ItemIndex(), index);
    QCOMPARE(list->Text(), QStringLiteral("Layout %1").arg(index + 1));
    // A layout pick touches neither the frame nor the other group's list.
    QCOMPARE(bench.Get<QLineEdit>(FrameEdit(link))->text(), DefaultFrame);
    auto* other = bench.Get<TComboBox>(OtherLayoutList(link));
    // Still at its start state, a text with no item selected, so the two layout lists are not
    // coupled.
    QCOMPARE(other->ItemIndex(), -1);
    QCOMPARE(other->Text(), QStringLiteral("Layout 1"));
}

void TestCommands::layoutSequence_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QList<int>>("picks");
    QTest::addColumn<QByteArray>("wire");
    for (const QString link : {"tcp", "serial"}) {
        // The picks are indices, one below the layout number: 1, 4, 1 gives "{L2}{L5}{L2}".
        QTest::addRow("%s 2, 5, 2", qPrintable(link))
            << link << QList<int>{1, 4, 1} << QByteArray("{L2}{L5}{L2}");
        // No memory of the last code: the same pick sends again.
        QTest::addRow("%s 10 twice", qPrintable(link))
            << link << QList<int>{9, 9} << QByteArray("{LA}{LA}");
    }
}

void TestCommands::layoutSequence()
{
    QFETCH(QString, link);
    QFETCH(QList<int>, picks);
    QFETCH(QByteArray, wire);
    Bench bench;
    QVERIFY(bench.Up(link));

    // The picks follow one another without waiting for the wire, so the comparison below also
    // shows that no code is lost, merged or reordered.
    for (int index : picks)
        Operator::Pick(&bench.form, LayoutList(link), index);

    bench.CompareOn(link, wire);
    QVERIFY(bench.catcher.boxes.isEmpty());
}

void TestCommands::connectingSendsNoLayout_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("tcp") << QString("tcp");
    QTest::newRow("serial") << QString("serial");
}

void TestCommands::connectingSendsNoLayout()
{
    QFETCH(QString, link);
    Bench bench;
    QVERIFY(bench.Up(link));
    bench.CompareWire({}, {});
    // A failed comparison inside CompareWire returns from that helper alone, so the test has to
    // stop itself here.
    if (QTest::currentTestFailed())
        return;

    // Going down and up again with an item picked still sends nothing of its own.
    Operator::Pick(&bench.form, LayoutList(link), 2);
    // Closing the port drops what has not gone out yet: let the code reach the panel first.
    bench.CompareOn(link, "{L3}");
    if (link == "tcp") {
        Operator::Click(&bench.form, "Button2");
        Operator::Click(&bench.form, "Button1");
        // The count includes the first connection, so 2 means that the reconnect has reached the
        // panel's end.
        QVERIFY(bench.tcp.WaitForConnections(2));
        // Connecting over TCP reports itself with a notice, while reopening the serial port below
        // must show none.
        QCOMPARE(bench.catcher.Texts(), QStringList{Connected});
    } else {
        Operator::Click(&bench.form, "Button17");
        Operator::Click(&bench.form, "Button10");
        QVERIFY(bench.form.Port1->Open());
        QVERIFY(bench.catcher.boxes.isEmpty());
    }
    // The received bytes were not cleared, so the same "{L3}" as before means nothing was added; a
    // resend would read "{L3}{L3}".
    bench.CompareOn(link, "{L3}");
}

// The two rows per link separate the two reasons for not sending: no item selected, and an item
// selected but no channel.
void TestCommands::layoutWithChannelDown_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QByteArray>("handler");
    QTest::addColumn<bool>("pickedBefore");
    for (const QString link : {"tcp", "serial"}) {
        const QByteArray handler = link == "tcp" ? "CBox1Change" : "CBox4Change";
        QTest::addRow("%s no item selected", qPrintable(link)) << link << handler << false;
        QTest::addRow("%s Layout 3 picked before", qPrintable(link)) << link << handler << true;
    }
}

void TestCommands::layoutWithChannelDown()
{
    QFETCH(QString, link);
    QFETCH(QByteArray, handler);
    QFETCH(bool, pickedBefore);
    Bench bench;
    // The other channel is up, so a handler that tested the wrong one would send there instead of
    // showing the notice.
    QVERIFY(bench.OtherUp(link));
    if (pickedBefore) {
        QVERIFY(bench.Up(link));
        Operator::Pick(&bench.form, LayoutList(link), 2);
        bench.CompareOn(link, "{L3}");
        Operator::Click(&bench.form, link == "tcp" ? "Button2" : "Button17");
        // Received bytes add up over the test. Without clearing both ends, the earlier "{L3}"
        // would spoil the check for an empty wire below.
        bench.tcp.Clear();
        bench.serial.Clear();
    }
    auto* list = bench.Get<TComboBox>(LayoutList(link));
    const int index = list->ItemIndex();
    QCOMPARE(index, pickedBefore ? 2 : -1);

    // The list is disabled now; the handler is the only way its change can still run.
    bench.Invoke(handler);

    // The notice comes with index -1 as well as with 2, so the channel is tested before the
    // selection. With the channel up and nothing selected there is no notice, as
    // layoutWithUnknownText shows.
    QCOMPARE(bench.catcher.Texts(), QStringList{CheckLink});
    bench.CompareWire({}, {});
    // Refusing to send must not undo the operator's choice: index and text stay as they were
    // before the handler ran.
    QCOMPARE(list->ItemIndex(), index);
    QCOMPARE(list->Text(), pickedBefore ? QString("Layout 3") : QString("Layout 1"));
}

void TestCommands::layoutWithUnknownText_data()
{
    // Borrows the rows of the connecting test, so a column added there also turns up here.
    connectingSendsNoLayout_data();
}

void TestCommands::layoutWithUnknownText()
{
    QFETCH(QString, link);
    Bench bench;
    QVERIFY(bench.Up(link));
    auto* list = bench.Get<TComboBox>(LayoutList(link));
    // The spy proves that a change really was raised. Without it, an empty wire could simply mean
    // that the handler had not run.
    QSignalSpy changes(list, &TComboBox::OnChange);

    // No layout begins with "x", so completion cannot turn it into an item and the index stays -1.
    Operator::Type(&bench.form, LayoutList(link), "x");

    QCOMPARE(changes.count(), 1);
    QCOMPARE(list->ItemIndex(), -1);
    QCOMPARE(list->Text(), QString("x"));
    bench.CompareWire({}, {});
    QVERIFY(bench.catcher.boxes.isEmpty());
}

// The far end is gone, but the port does not know it yet. A write would bring the failure to
// light, so a port that is still open and a lack of notices show that the handler returned before
// writing.
void TestCommands::layoutWithUnknownTextOnFailedPort()
{
    Bench bench;
    QVERIFY(bench.OpenSerial());
    bench.serial.HangUp();

    // No item selected: nothing is handed to the port, so it has nothing to report.
    Operator::Type(&bench.form, "CBox4", "x");

    QCOMPARE(bench.Get<TComboBox>("CBox4")->ItemIndex(), -1);
    QVERIFY(bench.form.Port1->Open());
    QCOMPARE(bench.catcher.Texts(), QStringList());
}

void TestCommands::maintenance_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("tcp Reboot") << QString("tcp") << QString("Button18") << QByteArray("{B}");
    // Save shares its letter with the mask command and Defaults shares its with DNS. What tells
    // them apart is the twelve characters that the address commands carry after the letter.
    QTest::newRow("tcp Save") << QString("tcp") << QString("Button19") << QByteArray("{S}");
    QTest::newRow("tcp Defaults") << QString("tcp") << QString("Button20") << QByteArray("{D}");
    QTest::newRow("serial Reboot") << QString("serial") << QString("Button21") << QByteArray("{B}");
    QTest::newRow("serial Save") << QString("serial") << QString("Button22") << QByteArray("{S}");
    QTest::newRow("serial Defaults")
        << QString("serial") << QString("Button23") << QByteArray("{D}");
}

void TestCommands::maintenance()
{
    QFETCH(QString, link);
    QFETCH(QString, button);
    QFETCH(QByteArray, command);
    Bench bench;
    QVERIFY(bench.Up("both"));

    Operator::Click(&bench.form, qPrintable(button));
    bench.CompareOn(link, command);
    Operator::Click(&bench.form, qPrintable(button));
    // CompareOn sees all bytes since the start, so the second click must double the text. The
    // commands have no memory and no confirmation: two clicks send two.
    bench.CompareOn(link, command + command);

    QVERIFY(bench.catcher.boxes.isEmpty());
}

void TestCommands::handlersWithChannelDown_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QByteArray>("handler");
    // The handler's name doubles as the row name, so a failure says directly which slot let
    // something through.
    for (const char* handler : {"CBox1Change", "Button18Click", "Button19Click", "Button20Click",
                                "BitBtn7Click", "BitBtn8Click", "BitBtn9Click", "BitBtn10Click"})
        QTest::newRow(handler) << QString("tcp") << QByteArray(handler);
    for (const char* handler : {"CBox4Change", "Button21Click", "Button22Click", "Button23Click",
                                "BitBtn11Click", "BitBtn12Click", "BitBtn13Click", "BitBtn14Click"})
        QTest::newRow(handler) << QString("serial") << QByteArray(handler);
}

void TestCommands::handlersWithChannelDown()
{
    QFETCH(QString, link);
    QFETCH(QByteArray, handler);
    Bench bench;
    QVERIFY(bench.OtherUp(link));

    // Its controls are disabled with the channel down; a handler still tests the channel.
    bench.Invoke(handler);

    // The parameter edits still hold their default texts, which have a valid length, so the
    // missing channel is what stops the BitBtn handlers here.
    QCOMPARE(bench.catcher.Texts(), QStringList{CheckLink});
    bench.CompareWire({}, {});
}

// The four numbers of an address are written without dots and padded to three digits, so 0 becomes
// 000 and 1 becomes 001. With the command letter and two braces this makes 12 + 1 + 2 = 15 bytes.
void TestCommands::addressDefaults_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("tcp IP") << QString("tcp") << QString("BitBtn7")
                            << QByteArray("{I192168001223}");
    QTest::newRow("tcp mask") << QString("tcp") << QString("BitBtn8")
                              << QByteArray("{S255255255000}");
    QTest::newRow("tcp gateway") << QString("tcp") << QString("BitBtn9")
                                 << QByteArray("{G192168001001}");
    QTest::newRow("tcp DNS") << QString("tcp") << QString("BitBtn10")
                             << QByteArray("{D192168001001}");
    QTest::newRow("serial IP") << QString("serial") << QString("BitBtn11")
                               << QByteArray("{I192168001223}");
    QTest::newRow("serial mask") << QString("serial") << QString("BitBtn12")
                                 << QByteArray("{S255255255000}");
    QTest::newRow("serial gateway")
        << QString("serial") << QString("BitBtn13") << QByteArray("{G192168001001}");
    QTest::newRow("serial DNS") << QString("serial") << QString("BitBtn14")
                                << QByteArray("{D192168001001}");
}

void TestCommands::addressDefaults()
{
    QFETCH(QString, link);
    QFETCH(QString, button);
    QFETCH(QByteArray, command);
    // Checks the table row itself, so a slip in the expected text fails here and not as a puzzling
    // difference on the wire.
    QCOMPARE(command.size(), 15);
    Bench bench;
    QVERIFY(bench.Up("both"));

    Operator::Click(&bench.form, qPrintable(button));

    bench.CompareOn(link, command);
    QVERIFY(bench.catcher.boxes.isEmpty());
    // Sending the panel an address leaves the client where it was.
    QVERIFY(bench.form.Cli1->IsConnected());
    // These parameters are meant for the panel. Neither the client's host nor the address list may
    // follow them, and the connection count of 1 shows that no reconnect took place.
    QCOMPARE(bench.form.Cli1->Host, QString("127.0.0.1"));
    QCOMPARE(bench.Get<TComboBox>("CBIP")->Text(), QString("127.0.0.1"));
    QCOMPARE(bench.tcp.Connections(), 1);
}

void TestCommands::addressBadLength_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("text");
    const QList<std::pair<const char*, QString>> texts = {
        {"empty", QString()},
        {"11", QStringLiteral("19216800122")},
        {"13", QStringLiteral("1921680012233")},
        // Twelve bytes in UTF-8, but eleven in the 8-bit text that is counted.
        {"11 with c-cedilla", QStringLiteral("ç9216800122")},
    };
    // Two links, up or down, and four texts give sixteen rows, and each row goes through the four
    // parameters of its group.
    for (const QString link : {"tcp", "serial"}) {
        for (bool up : {true, false}) {
            for (const auto& [name, text] : texts)
                QTest::addRow("%s %s %s", qPrintable(link), up ? "up" : "down", name)
                    << link << up << text;
        }
    }
}

void TestCommands::addressBadLength()
{
    QFETCH(QString, link);
    QFETCH(bool, up);
    QFETCH(QString, text);
    Bench bench;
    // In the down case the other channel is up, so an unwanted send would still have somewhere to
    // arrive.
    QVERIFY(up ? bench.Up("both") : bench.OtherUp(link));

    for (const ParameterRow& row : link == "tcp" ? TcpRows : SerialRows) {
        auto* edit = bench.Get<QLineEdit>(row.edit);
        if (up) {
            Operator::Type(&bench.form, row.edit, text);
            Operator::Click(&bench.form, row.ok);
        } else {
            // The group is disabled with its channel down.
            edit->setText(text);
            bench.Invoke(row.slot);
        }
        // The edit keeps what was entered: thirteen characters are not cut to twelve, and nothing
        // is padded or cleared after the refusal.
        QCOMPARE(edit->text(), text);
        // The notice is about the length even with the channel down, so the length is tested
        // first. The button's name is the failure message because one loop covers four rows.
        QVERIFY2(bench.catcher.Texts() == QStringList{BadLength}, row.ok);
        // Without this, the next row would find two notices and fail its comparison with a list of
        // one.
        bench.catcher.Clear();
    }
    bench.CompareWire({}, {});
}

// The length is the sole condition on the text: dots, letters, blanks and numbers over 255 all go
// out unchanged between the command letter and the closing brace.
void TestCommands::addressAnyTwelveCharacters_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("tcp IP dotted") << QString("tcp") << QString("Edit5") << QString("BitBtn7")
                                   << QString("192.168.1.10") << QByteArray("{I192.168.1.10}");
    QTest::newRow("tcp mask letters") << QString("tcp") << QString("Edit6") << QString("BitBtn8")
                                      << QString("abcdefghijkl") << QByteArray("{Sabcdefghijkl}");
    // The blank counts as one of the twelve. Trimming the text would leave eleven characters and
    // stop the send.
    QTest::newRow("tcp gateway leading blank")
        << QString("tcp") << QString("Edit7") << QString("BitBtn9") << QString(" 92168001223")
        << QByteArray("{G 92168001223}");
    // Each c-cedilla goes out as the single byte E7; in UTF-8 the text would take fourteen bytes.
    // The literal is split after \xE7 because the digits that follow would otherwise be read as
    // part of the hexadecimal escape.
    QTest::newRow("tcp DNS c-cedilla") << QString("tcp") << QString("Edit8") << QString("BitBtn10")
                                       << QStringLiteral("çç9216800122")
                                       << QByteArray("{D\xE7\xE7"
                                                     "9216800122}");
    QTest::newRow("serial IP dotted")
        << QString("serial") << QString("Edit12") << QString("BitBtn11") << QString("192.168.1.10")
        << QByteArray("{I192.168.1.10}");
    QTest::newRow("serial mask trailing blank")
        << QString("serial") << QString("Edit11") << QString("BitBtn12") << QString("25525525500 ")
        << QByteArray("{S25525525500 }");
    QTest::newRow("serial gateway over 255")
        << QString("serial") << QString("Edit10") << QString("BitBtn13") << QString("999999999999")
        << QByteArray("{G999999999999}");
    // Braces inside the text are neither escaped nor rejected, although they also delimit the
    // command.
    QTest::newRow("serial DNS braces")
        << QString("serial") << QString("Edit9") << QString("BitBtn14") << QString("{}{}{}{}{}{}")
        << QByteArray("{D{}{}{}{}{}{}}");
    QTest::newRow("serial IP c-cedilla") << QString("serial") << QString("Edit12")
                                         << QString("BitBtn11") << QStringLiteral("ç92168001223")
                                         << QByteArray("{I\xE7"
                                                       "92168001223}");
}

void TestCommands::addressAnyTwelveCharacters()
{
    QFETCH(QString, link);
    QFETCH(QString, edit);
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(QByteArray, command);
    QCOMPARE(command.size(), 15);
    Bench bench;
    QVERIFY(bench.Up("both"));

    Operator::Type(&bench.form, qPrintable(edit), text);
    // Confirms that the edit took the text whole before the click, so a wrong command cannot be
    // blamed on the typing.
    QCOMPARE(bench.Get<QLineEdit>(qPrintable(edit))->text(), text);
    Operator::Click(&bench.form, qPrintable(button));

    bench.CompareOn(link, command);
    QVERIFY(bench.catcher.boxes.isEmpty());
    QCOMPARE(bench.Get<QLineEdit>(qPrintable(edit))->text(), text);
}

// Both groups have an IP row with the same command letter. Different texts in the two edits reveal
// a handler that reads the other group's edit.
void TestCommands::groupsSendTheirOwnTexts()
{
    Bench bench;
    QVERIFY(bench.Up("both"));
    Operator::Type(&bench.form, "Edit5", "010000000001");
    Operator::Type(&bench.form, "Edit12", "020000000002");

    Operator::Click(&bench.form, "BitBtn11");
    Operator::Click(&bench.form, "BitBtn7");
    Operator::Click(&bench.form, "BitBtn7");

    // The first argument is the TCP side and the second the serial side. The serial button was
    // clicked first and the TCP button twice, so a text or a repeat on the wrong channel would
    // show.
    bench.CompareWire("{I010000000001}{I010000000001}", "{I020000000002}");
    QVERIFY(bench.catcher.boxes.isEmpty());
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
