// The Enter key: a focused push button is clicked; anywhere else the IP row of the first
// enabled parameter group is sent. Esc and Enter with a modifier do nothing. The OK buttons
// look like default buttons while the focus is off the push buttons.

#include "Bench.h"
#include "platform/ComboBox.h"
#include "platform/TApdComPort.h"
#include "platform/TIdTCPClient.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Compared word for word with the text of the message box, accents included.
const QString BadLength = QStringLiteral("Tamanho inválido! Necessários 12 digitos.");
// The same bytes are expected on either channel, so what tells the two rows apart is the line they
// arrive on.
const QByteArray TcpIpRow = "{I192168001223}";
const QByteArray SerialIpRow = "{I192168001223}";

const char* const OkButtons[] = {"BitBtn7",  "BitBtn8",  "BitBtn9",  "BitBtn10",
                                 "BitBtn11", "BitBtn12", "BitBtn13", "BitBtn14"};

// The window comes back to the front once the connect notice has gone.
bool UpAndActive(Bench& bench, const QString& channels)
{
    // The order matters: bringing a channel up shows a notice that takes the activation away, and
    // without it no control of the form has the keyboard focus.
    return bench.Up(channels) && bench.Activate();
}

// Puts the focus on the control and presses the key there.
bool Press(Bench& bench, const char* name, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    // Returns false when the control did not get the focus, for example because it is disabled.
    // The key is then not sent, since it would land on some other control and the test would check
    // the wrong thing.
    QWidget* control = bench.Get(name);
    control->setFocus();
    if (!bench.Activate() || !control->hasFocus())
        return false;
    Operator::Key(key, modifiers);
    return true;
}

} // namespace

// Most of these tests follow one path: bring channels up, focus a control, press a key through
// Press(), then compare what reached the two lines and whether a message box opened.
class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void enterRunsIpRow_data();
    void enterRunsIpRow();
    void enterChecksTheIpRowText();
    void enterOnPushButton_data();
    void enterOnPushButton();
    void keypadEnter_data();
    void keypadEnter();
    void enterInLayoutList_data();
    void enterInLayoutList();
    void enterWithModifier_data();
    void enterWithModifier();
    void escapeDoesNothing_data();
    void escapeDoesNothing();

    void okButtons();
    void okButtonsDefaultFollowFocus_data();
    void okButtonsDefaultFollowFocus();
    void switchedOffControlPassesNoFocusOn_data();
    void switchedOffControlPassesNoFocusOn();
    void tabEntersTheOrderAgain_data();
    void tabEntersTheOrderAgain();
    void enterInOpenDropDownOnlyPicks();
};

// The rows vary where the focus is and which channels are up. The expected line depends on the
// channels alone, whatever group the focused control belongs to.
void TestKeyboard::enterRunsIpRow_data()
{
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QByteArray>("overTcp");
    QTest::addColumn<QByteArray>("overSerial");
    // The DNS edit holds another address than the IP edit, so the wrong row shows.
    QTest::newRow("TCP up, Edit8") << "tcp"
                                   << "Edit8" << TcpIpRow << QByteArray();
    QTest::newRow("both up, Edit8") << "both"
                                    << "Edit8" << TcpIpRow << QByteArray();
    QTest::newRow("both up, Edit5") << "both"
                                    << "Edit5" << TcpIpRow << QByteArray();
    // The focus is in the serial group, yet the row goes over TCP, because the TCP group comes
    // first and is enabled.
    QTest::newRow("both up, serial Edit10") << "both"
                                            << "Edit10" << TcpIpRow << QByteArray();
    QTest::newRow("both up, serial Edit12") << "both"
                                            << "Edit12" << TcpIpRow << QByteArray();
    QTest::newRow("both up, frame Edit1") << "both"
                                          << "Edit1" << TcpIpRow << QByteArray();
    QTest::newRow("both up, frame Edit3") << "both"
                                          << "Edit3" << TcpIpRow << QByteArray();
    QTest::newRow("both up, check box CB1") << "both"
                                            << "CB1" << TcpIpRow << QByteArray();
    QTest::newRow("both up, window list CBox5") << "both"
                                                << "CBox5" << TcpIpRow << QByteArray();
    QTest::newRow("both up, host list") << "both"
                                        << "CBIP" << TcpIpRow << QByteArray();
    QTest::newRow("serial up, Edit10") << "serial"
                                       << "Edit10" << QByteArray() << SerialIpRow;
    QTest::newRow("serial up, DNS Edit9") << "serial"
                                          << "Edit9" << QByteArray() << SerialIpRow;
    QTest::newRow("serial up, frame Edit3") << "serial"
                                            << "Edit3" << QByteArray() << SerialIpRow;
    QTest::newRow("serial up, check box Cb2") << "serial"
                                              << "Cb2" << QByteArray() << SerialIpRow;
    QTest::newRow("serial up, host list") << "serial"
                                          << "CBIP" << QByteArray() << SerialIpRow;
    // With neither group enabled there is no IP row to send, so Enter stays without effect.
    QTest::newRow("none up, host list") << "none"
                                        << "CBIP" << QByteArray() << QByteArray();
}

void TestKeyboard::enterRunsIpRow()
{
    QFETCH(QString, channels);
    QFETCH(QString, focus);
    QFETCH(QByteArray, overTcp);
    QFETCH(QByteArray, overSerial);
    Bench bench;
    QVERIFY(bench.Activate());
    QVERIFY(UpAndActive(bench, channels));

    QVERIFY(Press(bench, qPrintable(focus), Qt::Key_Return));

    bench.CompareWire(overTcp, overSerial);
    // Enter must run the row without a message, leave the focus where it was and not tick a check
    // box that has it.
    QVERIFY(bench.catcher.boxes.isEmpty());
    QVERIFY(bench.Get(qPrintable(focus))->hasFocus());
    for (const char* check : {"CB1", "Cb2"})
        QVERIFY(!bench.Get<QCheckBox>(check)->isChecked());
}

// The focus is in Edit8 but the faulty text is in Edit5, with 10 digits instead of 12. The message
// shows that Enter goes through the IP row's own length check, and nothing is sent.
void TestKeyboard::enterChecksTheIpRowText()
{
    Bench bench;
    QVERIFY(bench.Activate());
    QVERIFY(UpAndActive(bench, "tcp"));
    Operator::Type(&bench.form, "Edit5", "1921680012");

    QVERIFY(Press(bench, "Edit8", Qt::Key_Return));

    QCOMPARE(bench.catcher.Texts(), QStringList{BadLength});
    bench.CompareWire({}, {});
}

// Both channels are up in these rows, so a serial button that sends over serial shows that its own
// click ran: the rule for the other controls would have chosen the TCP row.
void TestKeyboard::enterOnPushButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("overTcp");
    QTest::addColumn<QByteArray>("overSerial");
    QTest::newRow("Save over TCP") << "Button19" << QByteArray("{S}") << QByteArray();
    QTest::newRow("Reboot over TCP") << "Button18" << QByteArray("{B}") << QByteArray();
    QTest::newRow("Save over serial") << "Button22" << QByteArray() << QByteArray("{S}");
    QTest::newRow("red test over TCP")
        << "Button5" << QByteArray("[R0103#123456789012]") << QByteArray();
    QTest::newRow("red test over serial")
        << "Button13" << QByteArray() << QByteArray("[R0103#123456789012]");
    QTest::newRow("TCP Send") << "Button8" << QByteArray("[R0501#123456789012]") << QByteArray();
    // A focused OK button is clicked itself, not the IP row's.
    QTest::newRow("TCP DNS OK") << "BitBtn10" << QByteArray("{D192168001001}") << QByteArray();
    QTest::newRow("serial gateway OK")
        << "BitBtn13" << QByteArray() << QByteArray("{G192168001001}");
}

void TestKeyboard::enterOnPushButton()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, overTcp);
    QFETCH(QByteArray, overSerial);
    Bench bench;
    QVERIFY(bench.Activate());
    QVERIFY(UpAndActive(bench, "both"));

    QVERIFY(Press(bench, qPrintable(button), Qt::Key_Return));

    bench.CompareWire(overTcp, overSerial);
    QVERIFY(bench.catcher.boxes.isEmpty());
}

// Qt reports the keypad's Enter as Key_Enter with KeypadModifier, a different key from Key_Return.
// That modifier must not count as a held one, or the key would be ignored like Shift+Enter.
void TestKeyboard::keypadEnter_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QByteArray>("overTcp");
    QTest::newRow("edit") << "Edit8" << TcpIpRow;
    QTest::newRow("push button") << "Button19" << QByteArray("{S}");
}

void TestKeyboard::keypadEnter()
{
    QFETCH(QString, focus);
    QFETCH(QByteArray, overTcp);
    Bench bench;
    QVERIFY(bench.Activate());
    QVERIFY(UpAndActive(bench, "both"));

    QVERIFY(Press(bench, qPrintable(focus), Qt::Key_Enter, Qt::KeypadModifier));

    bench.CompareWire(overTcp, {});
    QVERIFY(bench.catcher.boxes.isEmpty());
}

// A pick of -1 and an empty typed text mean that the step is skipped.
void TestKeyboard::enterInLayoutList_data()
{
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("pick");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("overTcp");
    QTest::addColumn<QByteArray>("overSerial");
    QTest::newRow("CBox1 as it starts")
        << "tcp"
        << "CBox1" << -1 << QString() << "Layout 1" << TcpIpRow << QByteArray();
    // Picking sends the layout at once, so the line carries {L3} first and the IP row from Enter
    // after it.
    QTest::newRow("CBox1 after Layout 3")
        << "tcp"
        << "CBox1" << 2 << QString() << "Layout 3" << QByteArray("{L3}") + TcpIpRow << QByteArray();
    // A text that matches no layout sends nothing by itself and must survive Enter unchanged.
    QTest::newRow("CBox1 with an unknown text") << "tcp"
                                                << "CBox1" << -1 << "zz"
                                                << "zz" << TcpIpRow << QByteArray();
    QTest::newRow("CBox4 after Layout 5") << "serial"
                                          << "CBox4" << 4 << QString() << "Layout 5" << QByteArray()
                                          << QByteArray("{L5}") + SerialIpRow;
    // CBox4 is used with the serial channel above, but with TCP up as well Enter takes the TCP
    // row.
    QTest::newRow("CBox4 with TCP up too")
        << "both"
        << "CBox4" << -1 << QString() << "Layout 1" << TcpIpRow << QByteArray();
}

void TestKeyboard::enterInLayoutList()
{
    QFETCH(QString, channels);
    QFETCH(QString, list);
    QFETCH(int, pick);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QByteArray, overTcp);
    QFETCH(QByteArray, overSerial);
    Bench bench;
    QVERIFY(bench.Activate());
    QVERIFY(UpAndActive(bench, channels));
    auto* layouts = bench.Get<TComboBox>(qPrintable(list));
    if (pick >= 0)
        Operator::Pick(layouts, pick);
    if (!typed.isEmpty())
        Operator::Type(&bench.form, qPrintable(list), typed);
    // The index is noted and the spy set after the pick and the typing, so that the checks below
    // cover Enter alone.
    const int index = layouts->ItemIndex();
    QSignalSpy changes(layouts, &TComboBox::OnChange);

    QVERIFY(Press(bench, qPrintable(list), Qt::Key_Return));

    bench.CompareWire(overTcp, overSerial);
    QVERIFY(bench.catcher.boxes.isEmpty());
    QCOMPARE(changes.count(), 0);
    // An editable QComboBox by default adds a typed text as a new item on Return. A count still at
    // 10 shows that the list did not handle the key, which matters most for the "zz" row.
    QCOMPARE(layouts->count(), 10);
    QCOMPARE(layouts->ItemIndex(), index);
    QCOMPARE(layouts->Text(), text);
}

// Makes 16 rows, four controls by four modifier sets. Key and modifiers travel as int and are
// turned back into Qt's types in the test.
void TestKeyboard::enterWithModifier_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const std::pair<const char*, Qt::KeyboardModifiers> modifiers[] = {
        {"Shift", Qt::ShiftModifier},
        {"Ctrl", Qt::ControlModifier},
        {"Alt", Qt::AltModifier},
        {"Shift+keypad", Qt::ShiftModifier | Qt::KeypadModifier},
    };
    for (const char* focus : {"Edit8", "Button19", "CBox1", "CBIP"}) {
        for (const auto& [name, held] : modifiers) {
            // The keypad modifier goes with Key_Enter, as on a real keyboard; the other three use
            // Key_Return.
            const Qt::Key key = held & Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return;
            QTest::addRow("%s+Enter on %s", name, focus) << QString(focus) << int(key) << int(held);
        }
    }
}

void TestKeyboard::enterWithModifier()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Bench bench;
    QVERIFY(bench.Activate());
    QVERIFY(UpAndActive(bench, "both"));
    auto* layouts = bench.Get<TComboBox>("CBox1");
    auto* hosts = bench.Get<TComboBox>("CBIP");
    // Set before the key is pressed, so that a change made by the key would be counted.
    QSignalSpy layoutChanges(layouts, &TComboBox::OnChange);

    QVERIFY(Press(bench, qPrintable(focus), Qt::Key(key), Qt::KeyboardModifiers(modifiers)));

    bench.CompareWire({}, {});
    QVERIFY(bench.catcher.boxes.isEmpty());
    // The lists never see the key either.
    QCOMPARE(layoutChanges.count(), 0);
    QCOMPARE(layouts->count(), 10);
    QCOMPARE(layouts->Text(), QString("Layout 1"));
    // The host list must neither gain an item nor change its text when the key is pressed in it.
    QCOMPARE(hosts->count(), 7);
    QCOMPARE(hosts->Text(), QString("127.0.0.1"));
}

void TestKeyboard::escapeDoesNothing_data()
{
    QTest::addColumn<QString>("focus");
    for (const char* focus : {"Edit8", "Edit3", "Button19", "BitBtn7", "CBox1", "CBIP"})
        QTest::newRow(focus) << QString(focus);
}

// Escape must leave the window open, both channels connected and the layout text as it was,
// besides sending nothing.
void TestKeyboard::escapeDoesNothing()
{
    QFETCH(QString, focus);
    Bench bench;
    QVERIFY(bench.Activate());
    QVERIFY(UpAndActive(bench, "both"));

    QVERIFY(Press(bench, qPrintable(focus), Qt::Key_Escape));

    bench.CompareWire({}, {});
    QVERIFY(bench.catcher.boxes.isEmpty());
    QVERIFY(bench.form.isVisible());
    QVERIFY(bench.form.Cli1->IsConnected());
    QVERIFY(bench.form.Port1->Open());
    QCOMPARE(bench.Get<TComboBox>("CBox1")->Text(), QString("Layout 1"));
}

void TestKeyboard::okButtons()
{
    Bench bench;
    QVERIFY(bench.Activate());
    for (const char* name : OkButtons) {
        auto* ok = bench.Get<QPushButton>(name);
        QVERIFY2(ok->text() == QLatin1String("OK"), name);
        // The second argument names the button in the failure message, which would otherwise be
        // the same for all eight.
        QVERIFY2(!ok->icon().isNull(), name);
    }
}

// Edits, lists and a check box make the OK buttons look like defaults. Push buttons take that look
// away, and this includes the OK buttons themselves, as the two BitBtn rows show.
void TestKeyboard::okButtonsDefaultFollowFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("isDefault");
    for (const char* focus : {"Edit8", "Edit12", "Edit1", "Edit3", "CBox1", "CBox4", "CBIP", "CB1"})
        QTest::newRow(focus) << QString(focus) << true;
    for (const char* focus : {"Button19", "Button22", "Button5", "Button3", "BitBtn7", "BitBtn14"})
        QTest::newRow(focus) << QString(focus) << false;
}

void TestKeyboard::okButtonsDefaultFollowFocus()
{
    QFETCH(QString, focus);
    QFETCH(bool, isDefault);
    Bench bench;
    QVERIFY(bench.Activate());
    QVERIFY(UpAndActive(bench, "both"));
    // Start from the opposite look, so that the focus change is what sets it.
    QWidget* before = bench.Get(isDefault ? "Button2" : "Edit5");
    before->setFocus();
    QVERIFY(before->hasFocus());
    // All eight must show the opposite look first; without this check a look that never changes
    // would pass half the rows.
    for (const char* name : OkButtons)
        QVERIFY2(bench.Get<QPushButton>(name)->isDefault() == !isDefault, name);

    QWidget* control = bench.Get(qPrintable(focus));
    control->setFocus();
    QVERIFY(control->hasFocus());

    for (const char* name : OkButtons)
        QVERIFY2(bench.Get<QPushButton>(name)->isDefault() == isDefault, name);
}

// Qt hands the focus on to the next control when the focused one is disabled. A further Enter or
// Space would then click a button the operator never chose, so the focus must end up on no control
// at all.
void TestKeyboard::switchedOffControlPassesNoFocusOn_data()
{
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QString>("focus");
    // Run in place of Enter, for a control that does not switch itself off.
    QTest::addColumn<QByteArray>("handler");
    // Columns: row name, channels up at the start, focused control, handler. An empty handler
    // means that Enter on the focused button itself switches it off.
    const char* const rows[][4] = {
        {"TCP Connect", "serial", "Button1", ""},
        {"TCP Disconnect", "both", "Button2", ""},
        {"serial Connect", "tcp", "Button10", ""},
        {"serial Disconnect", "both", "Button17", ""},
        {"a list", "both", "CBox1", "Button2Click"},
        {"an edit that goes off with its group", "both", "Edit12", "Button17Click"},
    };
    for (const auto& row : rows)
        QTest::newRow(row[0]) << row[1] << row[2] << QByteArray(row[3]);
}

void TestKeyboard::switchedOffControlPassesNoFocusOn()
{
    QFETCH(QString, channels);
    QFETCH(QString, focus);
    QFETCH(QByteArray, handler);
    Bench bench;
    QVERIFY(UpAndActive(bench, channels));
    // Set before the key is pressed, because connecting the serial channel asks for a port.
    bench.catcher.AnswerPortDialog(bench.serial.SlavePath());

    // With a handler to run, Shift serves just to put the focus on the control through Press();
    // the handler then does the switching off.
    QVERIFY(Press(bench, qPrintable(focus), handler.isEmpty() ? Qt::Key_Return : Qt::Key_Shift));
    if (!handler.isEmpty())
        bench.Invoke(handler);
    QVERIFY(!bench.Get(qPrintable(focus))->isEnabled());
    // Taken after the switch. A button clicked by a stray key, such as a Disconnect, would change
    // which controls are usable, and the comparison in the loop would show it.
    const QStringList usable = Operator::Usable(&bench.form);

    // At once, and again when the window comes back from under a box.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(bench.Activate());
        // Drops the boxes caught so far, such as the notice from the round before, so that the
        // check below sees those opened by the two keys.
        bench.catcher.Clear();
        // Passes when no child control of the form has the focus; the form itself may have it.
        QVERIFY(!bench.form.isAncestorOf(QApplication::focusWidget()) || bench.form.hasFocus());
        Operator::Key(Qt::Key_Return);
        // Space is tried as well, since it clicks a focused push button without going through the
        // Enter rule.
        Operator::Key(Qt::Key_Space);
        QVERIFY(bench.form.isVisible());
        QVERIFY(bench.catcher.boxes.isEmpty());
        QCOMPARE(Operator::Usable(&bench.form), usable);
        // Waits until the box is really the active window, so that the form loses the activation
        // and gets it back in the next round. That return is the moment when the focus could be
        // handed to a control again.
        bench.catcher.whileOpen = [](QMessageBox* box) {
            QVERIFY(QTest::qWaitForWindowActive(box));
        };
        ShowNotice(BadLength);
    }
    bench.CompareWire({}, {});
}

// With no control focused, Tab and Shift+Tab must still lead back into the form: forward to the
// serial Connect button, backward to the host list.
void TestKeyboard::tabEntersTheOrderAgain_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("focus");
    QTest::newRow("Tab") << true << "Button10";
    QTest::newRow("Shift+Tab") << false << "CBIP";
}

void TestKeyboard::tabEntersTheOrderAgain()
{
    QFETCH(bool, forward);
    QFETCH(QString, focus);
    Bench bench;
    QVERIFY(UpAndActive(bench, "tcp"));
    // Enter on the TCP Disconnect button switches that button off and so leaves the form without a
    // focused control.
    QVERIFY(Press(bench, "Button2", Qt::Key_Return));

    Operator::Key(forward ? Qt::Key_Tab : Qt::Key_Backtab);

    QVERIFY(bench.Get(qPrintable(focus))->hasFocus());
}

void TestKeyboard::enterInOpenDropDownOnlyPicks()
{
    Bench bench;
    QVERIFY(UpAndActive(bench, "tcp"));
    // F4 opens the drop-down of a combo box, so the keys that follow go to its list of items.
    QVERIFY(Press(bench, "CBox1", Qt::Key_F4));
    Operator::Key(Qt::Key_Down);

    Operator::Key(Qt::Key_Return);
    // Held a little long, the key repeats once the drop-down has gone.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, {}, "\r", true);
    QApplication::sendEvent(QApplication::focusWidget(), &repeat);

    QVERIFY(!bench.Get<TComboBox>("CBox1")->view()->isVisible());
    // {L1} is what the pick itself sends. An {I...} row after it would mean that Enter or its
    // repeat had got through to the form.
    bench.CompareWire("{L1}", {});
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
