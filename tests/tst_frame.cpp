// The frame editor: each list writes its item's character at its place in its own group's
// frame edit, and nothing else: no send, no message, no other character.

#include "Bench.h"
#include "platform/ComboBox.h"
#include "platform/TIdTCPClient.h"

#include <QLineEdit>
#include <QTest>

namespace {

// Both frame edits start with this text. Counted from 1, it has the colour at 2, the font at 6,
// the window at 7, then twelve digits and the closing bracket at 20.
const QString DefaultFrame = QStringLiteral("[R0501#123456789012]");
// A frame whose colour, font and window places hold characters no list writes.
const QString Marked = QStringLiteral("[Q0509X123456789012]");

// The control names of one channel's half of the form, so that one test body can run for either
// channel. The controls are looked up by these strings, so a control renamed on the form must be
// renamed here too.
struct Group
{
    const char* name;
    const char* edit;
    // Checked after a rewrite to still hold DefaultFrame, which shows that the two groups do not
    // write into each other.
    const char* otherEdit;
    // The order must stay that of Fields, because one index selects both the list here and its
    // field there.
    const char* lists[3]; // window, font, colour
    const char* send;
};

const Group Tcp{"TCP", "Edit1", "Edit3", {"CBox2", "CBox3", "CBox7"}, "Button8"};
const Group Serial{"serial", "Edit3", "Edit1", {"CBox5", "CBox6", "CBox8"}, "Button11"};

// One character place of the frame, with the items of the list that writes it.
struct Field
{
    const char* role;
    QStringList items;
    // One character per item, in the same order: item 4 of the window list, "Window 5", writes
    // characters[4], which is 'D'.
    QString characters;
    // Counted from 1, so code that builds an expected text subtracts 1: the window's 7 is index 6
    // of the string.
    int position;
};

// The first window writes '#', so the letters run one behind the window numbers and "Window 8"
// writes 'G'. A font writes its place in the list, not its size: "Font 24" writes '4'.
const Field Fields[] = {
    {"window",
     {"Window 1", "Window 2", "Window 3", "Window 4", "Window 5", "Window 6", "Window 7",
      "Window 8"},
     "#ABCDEFG",
     7},
    {"font", {"Font 8", "Font 12", "Font 16", "Font 24", "Font 32"}, "12345", 6},
    {"colour", {"Red", "Green", "Blue", "Yellow", "Magenta", "Cyan", "White"}, "RGBYMCW", 2},
};

const Group& GroupNamed(bool serial)
{
    return serial ? Serial : Tcp;
}

QString EditText(const TForm1& form, const char* name)
{
    return Operator::Find<QLineEdit>(&form, name)->text();
}

// Waits a while and tells whether anything reached either panel.
bool NothingSent(Bench& bench)
{
    // The wait comes before both buffers are read, so a send still under way on either channel has
    // that time to show up.
    bench.tcp.Settle(100);
    return bench.tcp.Received().isEmpty() && bench.serial.Received().isEmpty();
}

} // namespace

// Qt Test calls the private slots in declared order and runs a test once per row when a namesake
// ending in _data fills a table. Each test body builds its own Bench, so no picked item or edited
// text passes from one row to the next.
class tst_frame : public QObject
{
    Q_OBJECT

private slots:
    void pickWritesTheItemsCharacter_data();
    void pickWritesTheItemsCharacter();
    void noItemSelectedLeavesTheText_data();
    void noItemSelectedLeavesTheText();
    void typedTextCompletesAndRewrites_data();
    void typedTextCompletesAndRewrites();
    void rewriteGoesByPositionAlone_data();
    void rewriteGoesByPositionAlone();
    void sendCarriesTheEditedFrame_data();
    void sendCarriesTheEditedFrame();
    void pickWithTheChannelDownSendsNothing();
    void frameAndPicksOutliveAReconnect_data();
    void frameAndPicksOutliveAReconnect();
    void positionsCountAsOnTheWire();
    void longTextsAreNotCut();
};

// Makes 40 rows: 8 windows, 5 fonts and 7 colours, for both groups. The expected text is computed
// from Fields, so a new item there needs its character at the same index.
void tst_frame::pickWritesTheItemsCharacter_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("frame");

    for (bool serial : {false, true}) {
        const Group& group = GroupNamed(serial);
        for (int field = 0; field < 3; ++field) {
            const Field& f = Fields[field];
            for (int index = 0; index < f.items.size(); ++index) {
                // A fresh copy per row, so that one character differs from Marked: "Green" gives
                // [G0509X123456789012]. A list that also wrote a neighbour's place would spoil the
                // 9 or the X.
                QString frame = Marked;
                frame[f.position - 1] = f.characters[index];
                QTest::addRow("%s %s", group.lists[field], qPrintable(f.items[index]))
                    << serial << field << index << frame;
            }
        }
    }
}

void tst_frame::pickWritesTheItemsCharacter()
{
    QFETCH(bool, serial);
    QFETCH(int, field);
    QFETCH(int, index);
    QFETCH(QString, frame);

    const Group& group = GroupNamed(serial);
    Bench bench;
    // Both channels are up so that an unwanted send on either would reach the bench and be seen.
    QVERIFY(bench.Up("both"));
    QCOMPARE(EditText(bench.form, group.edit), DefaultFrame);
    Operator::Type(&bench.form, group.edit, Marked);

    Operator::Pick(&bench.form, group.lists[field], index);

    QCOMPARE(EditText(bench.form, group.edit), frame);
    QCOMPARE(EditText(bench.form, group.otherEdit), DefaultFrame);
    QVERIFY(NothingSent(bench));
    QCOMPARE(bench.catcher.Texts(), QStringList());
}

void tst_frame::noItemSelectedLeavesTheText_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<int>("field");

    for (bool serial : {false, true})
        for (int field = 0; field < 3; ++field)
            QTest::addRow("%s", GroupNamed(serial).lists[field]) << serial << field;
}

// A text that matches no item leaves the list at index -1. The list still reports the change, and
// the frame must then stay as it is.
void tst_frame::noItemSelectedLeavesTheText()
{
    QFETCH(bool, serial);
    QFETCH(int, field);

    const Group& group = GroupNamed(serial);
    Bench bench;
    QVERIFY(bench.Up("both"));
    Operator::Type(&bench.form, group.edit, Marked);
    auto* list = bench.Get<TComboBox>(group.lists[field]);
    QList<int> reported;
    // The index is read inside the handler, at the moment of each change; read after the typing,
    // it would show the last value alone.
    connect(list, &TComboBox::OnChange, this, [&] { reported << list->ItemIndex(); });

    Operator::Type(&bench.form, group.lists[field], QStringLiteral("Nothing"));

    // "Nothing" has seven letters and no item in the three lists begins with N, so seven changes
    // report -1. The parentheses matter: they make seven copies of -1, while braces would make a
    // list of the two numbers 7 and -1.
    QCOMPARE(reported, QList<int>(7, -1));
    QCOMPARE(EditText(bench.form, group.edit), Marked);
    QVERIFY(NothingSent(bench));
    QCOMPARE(bench.catcher.Texts(), QStringList());
}

// The text arrives key by key and the list may complete it after a key, so the frame can be
// rewritten several times. The rows give the state after the last key.
void tst_frame::typedTextCompletesAndRewrites_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("frame");

    for (bool serial : {false, true}) {
        const Group& group = GroupNamed(serial);
        QTest::addRow("%s Window 5", group.lists[0]) << serial << 0 << "Window 5"
                                                     << "[Q0509D123456789012]";
        // "Font 3" is no item itself but begins "Font 32" alone, whose character '5' ends up at
        // position 6.
        QTest::addRow("%s Font 3 completes to Font 32", group.lists[1]) << serial << 1 << "Font 3"
                                                                        << "[Q0505X123456789012]";
        // The lower-case letter finds "Cyan", so the match ignores case.
        QTest::addRow("%s c completes to Cyan", group.lists[2]) << serial << 2 << "c"
                                                                << "[C0509X123456789012]";
        // The last completion, "Window 1", wrote its character before "9" matched nothing.
        QTest::addRow("%s Window 9", group.lists[0]) << serial << 0 << "Window 9"
                                                     << "[Q0509#123456789012]";
    }
}

void tst_frame::typedTextCompletesAndRewrites()
{
    QFETCH(bool, serial);
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, frame);

    const Group& group = GroupNamed(serial);
    Bench bench;
    QVERIFY(bench.Up("both"));
    Operator::Type(&bench.form, group.edit, Marked);

    Operator::Type(&bench.form, group.lists[field], typed);

    QCOMPARE(EditText(bench.form, group.edit), frame);
    QCOMPARE(EditText(bench.form, group.otherEdit), DefaultFrame);
    QVERIFY(NothingSent(bench));
}

// The short texts come in pairs around each limit: 7 characters take a window and 6 do not, 6 take
// a font and 5 do not, 2 take a colour and 1 does not. A place past the end is skipped; the text
// is never padded to reach it.
void tst_frame::rewriteGoesByPositionAlone_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QString>("text");
    // Picks in order, each a field (W, F, C) and an item index: "F2W7".
    QTest::addColumn<QString>("picks");
    QTest::addColumn<QString>("frame");

    const QString longText = QStringLiteral("[R0501#123456789012345678901234567890]");
    for (bool serial : {false, true}) {
        const char* name = GroupNamed(serial).name;
        // Font item 2 writes '3' at position 6, then window item 7 writes 'G' at position 7. The
        // shorter payload after them plays no part.
        QTest::addRow("%s other payload", name) << serial << "[R0501#HELLO]"
                                                << "F2W7"
                                                << "[R0503GHELLO]";
        // Without brackets the colour still goes to position 2, so Cyan's 'C' replaces the B.
        QTest::addRow("%s no brackets", name) << serial << "ABCDEFGH"
                                              << "C5"
                                              << "ACCDEFGH";
        // Yellow, "Font 24" and "Window 6" write 'Y', '4' and 'E'; the characters past position 20
        // stay.
        QTest::addRow("%s longer than 20", name) << serial << longText << "C3F3W5"
                                                 << "[Y0504E123456789012345678901234567890]";
        QTest::addRow("%s character outside ASCII kept", name)
            << serial << QStringLiteral("éR0501#X") << "W1" << QStringLiteral("éR0501AX");
        QTest::addRow("%s 7 characters, window", name) << serial << "[R0501#"
                                                       << "W4"
                                                       << "[R0501D";
        QTest::addRow("%s 6 characters, font", name) << serial << "[R0501"
                                                     << "F3"
                                                     << "[R0504";
        QTest::addRow("%s 2 characters, colour", name) << serial << "[R"
                                                       << "C2"
                                                       << "[B";
        QTest::addRow("%s 6 characters, window", name) << serial << "[R0501"
                                                       << "W4"
                                                       << "[R0501";
        QTest::addRow("%s 5 characters, font", name) << serial << "[R050"
                                                     << "F3"
                                                     << "[R050";
        QTest::addRow("%s 1 character, colour", name) << serial << "["
                                                      << "C2"
                                                      << "[";
        QTest::addRow("%s empty", name) << serial << ""
                                        << "W7F4C6"
                                        << "";
    }
}

void tst_frame::rewriteGoesByPositionAlone()
{
    QFETCH(bool, serial);
    QFETCH(QString, text);
    QFETCH(QString, picks);
    QFETCH(QString, frame);

    const Group& group = GroupNamed(serial);
    Bench bench;
    QVERIFY(bench.Up("both"));
    auto* edit = bench.Get<QLineEdit>(group.edit);
    Operator::Type(&bench.form, group.edit, text);
    // Makes sure the edit took the text unchanged, so that a later mismatch can be put down to the
    // picks.
    QCOMPARE(edit->text(), text);

    // Takes two characters at a time. The letter's index in "WFC" is the index into lists, so
    // "F2W7" picks item 2 of list 1, then item 7 of list 0. One digit is enough because the
    // highest item index is 7.
    for (int i = 0; i + 1 < picks.size(); i += 2) {
        const int field = QStringLiteral("WFC").indexOf(picks[i]);
        Operator::Pick(&bench.form, group.lists[field], picks[i + 1].digitValue());
    }

    QCOMPARE(edit->text(), frame);
    QCOMPARE(EditText(bench.form, group.otherEdit), DefaultFrame);
    QVERIFY(NothingSent(bench));
    QCOMPARE(bench.catcher.Texts(), QStringList());
}

void tst_frame::sendCarriesTheEditedFrame_data()
{
    QTest::addColumn<bool>("serial");

    QTest::newRow("TCP") << false;
    QTest::newRow("serial") << true;
}

void tst_frame::sendCarriesTheEditedFrame()
{
    QFETCH(bool, serial);

    const Group& group = GroupNamed(serial);
    Bench bench;
    QVERIFY(bench.Up("both"));
    auto* edit = bench.Get<QLineEdit>(group.edit);

    Operator::Pick(&bench.form, group.lists[0], 2);
    // Comparing after each pick shows that a list keeps what the earlier ones wrote.
    QCOMPARE(edit->text(), QStringLiteral("[R0501B123456789012]"));
    Operator::Pick(&bench.form, group.lists[1], 4);
    QCOMPARE(edit->text(), QStringLiteral("[R0505B123456789012]"));
    Operator::Pick(&bench.form, group.lists[2], 4);
    QCOMPARE(edit->text(), QStringLiteral("[M0505B123456789012]"));
    // Checked before the click, so that the bytes compared below come from the send button and not
    // from a pick.
    QVERIFY(NothingSent(bench));

    Operator::Click(&bench.form, group.send);

    // The bytes spell [M0505B123456789012], 20 in all.
    bench.CompareOn(serial ? "serial" : "tcp",
                    QByteArray::fromHex("5B4D30353035423132333435363738393031325D"));
    QCOMPARE(edit->text(), QStringLiteral("[M0505B123456789012]"));
    QCOMPARE(bench.catcher.Texts(), QStringList());
}

void tst_frame::pickWithTheChannelDownSendsNothing()
{
    // The rewrite tests no channel: with both down it still rewrites and says nothing.
    Bench bench;
    // With the client pointed at the bench's port, an unwanted connection would show in
    // Connections() below.
    bench.form.Cli1->Port = bench.tcp.Port();
    // Enabled by hand, so that the lists can be picked from without bringing a channel up.
    for (const char* name : {"CBox2", "CBox8"})
        bench.Get<TComboBox>(name)->setEnabled(true);

    Operator::Pick(&bench.form, "CBox2", 7);
    Operator::Pick(&bench.form, "CBox8", 5);

    QCOMPARE(EditText(bench.form, "Edit1"), QStringLiteral("[R0501G123456789012]"));
    QCOMPARE(EditText(bench.form, "Edit3"), QStringLiteral("[C0501#123456789012]"));
    QCOMPARE(bench.tcp.Settle(100), QByteArray());
    QCOMPARE(bench.tcp.Connections(), 0);
    QCOMPARE(bench.catcher.Texts(), QStringList());
}

void tst_frame::frameAndPicksOutliveAReconnect_data()
{
    sendCarriesTheEditedFrame_data();
}

void tst_frame::frameAndPicksOutliveAReconnect()
{
    QFETCH(bool, serial);

    const Group& group = GroupNamed(serial);
    Bench bench;
    QVERIFY(bench.Up("both"));
    auto* colours = bench.Get<TComboBox>(group.lists[2]);
    // The payload differs from DefaultFrame, so an edit reset by the reconnect would show.
    Operator::Type(&bench.form, group.edit, QStringLiteral("[R0501#HELLO]"));
    Operator::Pick(colours, 3);

    // Disconnects and connects again with the group's own buttons.
    if (serial) {
        Operator::Click(&bench.form, "Button17");
        Operator::Click(&bench.form, "Button10");
    } else {
        Operator::Click(&bench.form, "Button2");
        Operator::Click(&bench.form, "Button1");
    }
    // Shows that the channel came back; the checks below would say nothing about a reconnect that
    // failed.
    QVERIFY(bench.Get<QLineEdit>(group.edit)->isEnabled());

    QCOMPARE(EditText(bench.form, group.edit), QStringLiteral("[Y0501#HELLO]"));
    QCOMPARE(colours->Text(), QStringLiteral("Yellow"));
    QCOMPARE(colours->ItemIndex(), 3);

    Operator::Click(&bench.form, group.send);
    const QByteArray expected("[Y0501#HELLO]");
    // Waits for the 13 expected bytes and then lets the line settle, so that surplus bytes fail
    // the comparison as well as missing ones.
    QCOMPARE(serial ? bench.serial.WaitAndSettle(expected.size())
                    : bench.tcp.WaitAndSettle(expected.size()),
             expected);
}

void tst_frame::positionsCountAsOnTheWire()
{
    Bench bench;
    QVERIFY(bench.ConnectTcp());
    // The emoji takes two units in a QString but counts as one position, which makes the font
    // digit the sixth. Counting units would hit the 0 before it and give 0521 instead of 0502.
    Operator::Paste(&bench.form, "Edit1", QStringLiteral("[😀0501#12]"));
    Operator::Pick(&bench.form, "CBox3", 1);
    QCOMPARE(EditText(bench.form, "Edit1"), QStringLiteral("[😀0502#12]"));
    Operator::Click(&bench.form, "Button8");

    // The colour letter replaces the whole character, not half of it.
    Operator::Pick(&bench.form, "CBox7", 1);
    Operator::Click(&bench.form, "Button8");

    // Both sends in a row: the emoji goes out as a single '?', then the picked 'G' stands in its
    // place.
    bench.CompareWire("[?0502#12][G0502#12]", {});
}

void tst_frame::longTextsAreNotCut()
{
    Bench bench;
    QVERIFY(bench.Up("both"));
    // 7 characters, 100000 digits and the bracket make the 100008 bytes named in the message
    // below.
    const QByteArray frame = "[R0501#" + QByteArray(100000, '7') + "]";
    for (const char* name : {"Edit1", "Edit3", "Edit5", "Edit12", "CBIP"})
        Operator::Paste(&bench.form, name, QString::fromLatin1(frame));
    QCOMPARE(EditText(bench.form, "Edit5").size(), frame.size());
    QCOMPARE(EditText(bench.form, "Edit12").size(), frame.size());
    QCOMPARE(bench.form.Cli1->Host.size(), frame.size());

    Operator::Click(&bench.form, "Button8");
    Operator::Click(&bench.form, "Button11");

    bench.CompareWire(frame, {});
    // The TCP frame goes out whole, while the serial send is refused as a whole: one message and
    // no bytes, not a shortened frame.
    QCOMPARE(bench.catcher.boxes.size(), 1);
    QVERIFY(bench.catcher.boxes[0].text.contains("100008 bytes do not fit"));
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it, or its meta-object is missing at link time.
QTEST_MAIN(tst_frame)
#include "tst_frame.moc"
