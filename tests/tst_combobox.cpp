// The window's drop-down list on its own: when it raises OnChange, which index it then
// reports, its inline completion, and that its items never change.

#include "MainU.h"
#include "ModalCatcher.h"
#include "Operator.h"
#include "platform/ComboBox.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>

namespace {

// "Window 9" in the tests below shares seven characters with these items, so it completes to
// "Window 1" until its last character and then matches nothing.
const QStringList Windows = {"Window 1", "Window 2", "Window 3", "Window 4",
                             "Window 5", "Window 6", "Window 7", "Window 8"};
// "Font 1" begins two items and "Font 2" just one, which gives completion both an ambiguous and a
// unique prefix to work on.
const QStringList Fonts = {"Font 8", "Font 12", "Font 16", "Font 24", "Font 32"};
const QStringList Colours = {"Red", "Green", "Blue", "Yellow", "Magenta", "Cyan", "White"};

// "Layout n" sits at index n - 1. "Layout 1" is also the beginning of "Layout 10", so a text can
// be a whole item and a prefix of another at the same time.
QStringList Layouts()
{
    QStringList items;
    for (int n = 1; n <= 10; ++n)
        items << QStringLiteral("Layout %1").arg(n);
    return items;
}

// What the list reported at each of its change events.
struct Change
{
    QString text;
    int index;
    // QCOMPARE needs this for a single Change and for whole lists of them, where order and length
    // count too.
    bool operator==(const Change& other) const
    {
        return text == other.text && index == other.index;
    }
};

// QCOMPARE finds this overload through the type's namespace and uses it in failure messages, for
// example ("Layout 1", 0). Qt Test takes ownership of the returned buffer and frees it.
char* toString(const Change& change)
{
    return QTest::toString(QStringLiteral("(\"%1\", %2)").arg(change.text).arg(change.index));
}

// A shown window holding one list, as the operator meets it.
class ListHost
{
public:
    // The items and the start text are set before OnChange is connected, so nothing that filling
    // the list may raise gets into changes.
    explicit ListHost(const QStringList& items, const QString& textWithoutItem = QString())
    {
        list = new TComboBox(&host);
        list->setObjectName(QStringLiteral("List"));
        list->addItems(items);
        // A null string means no text was asked for. An empty but non-null one would still be
        // passed on.
        if (!textWithoutItem.isNull())
            list->SetTextWithoutItem(textWithoutItem);
        list->setGeometry(10, 10, 120, 21);
        other = new QLineEdit(&host);
        other->setObjectName(QStringLiteral("Other"));
        other->setGeometry(10, 40, 120, 21);
        host.resize(200, 80);
        // Text and index are read inside the event itself, so an index that is updated only after
        // the event is recorded with its old value and fails the comparison.
        QObject::connect(list, &TComboBox::OnChange, list, [this] {
            changes.append({list->Text(), list->ItemIndex()});
        });
        host.show();
        host.activateWindow();
        // Key presses need a focused widget in an active window. A failed QVERIFY would leave just
        // the constructor and let the test run on without focus, so the whole run is aborted
        // instead.
        if (!QTest::qWaitForWindowActive(&host))
            qFatal("the list's window did not become active");
    }

    void Type(const QString& text) { Operator::Type(&host, "List", text); }

    // Before the window: closing the window may still raise events that land here.
    QList<Change> changes;
    QWidget host;
    // Both pointers belong to host, which deletes them as its children. They must not be deleted
    // here.
    TComboBox* list;
    QLineEdit* other;
};

} // namespace

// The macro specialises a Qt template, so it has to stand outside the namespace above.
Q_DECLARE_METATYPE(Change)

class tst_combobox : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: a slot ending in _data fills the table, and its partner
    // then runs once per row. Rename both together, or QFETCH finds no data.
    void typingRaisesOneChangePerKeystroke_data();
    void typingRaisesOneChangePerKeystroke();
    void deletingRemovesTheCompletion_data();
    void deletingRemovesTheCompletion();
    void pickRaisesOneChangeWithThePickedIndex_data();
    void pickRaisesOneChangeWithThePickedIndex();
    void arrowKeysPickTheNeighbour();
    void listNeverGainsItems_data();
    void listNeverGainsItems();
    void leavingTheListRaisesNoChange();
    void textWithoutItemShowsTextWithNoSelection();
    void windowListsStartState_data();
    void windowListsStartState();
    void stepsStartFromTheTypedItem_data();
    void stepsStartFromTheTypedItem();
    void passingAFreshListSelectsNothing();
    void typingWithTheDropDownOpen_data();
    void typingWithTheDropDownOpen();
    void typingInsideTheTextCompletesNothing();
};

// "selected" is the part that completion added: typing "Font 2" gives the text "Font 24" with "4"
// selected, so the next keystroke replaces it.
void tst_combobox::typingRaisesOneChangePerKeystroke_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("index");

    QTest::newRow("prefix completes to the first match") << Layouts() << "L"
                                                         << "Layout 1"
                                                         << "ayout 1" << 0;
    QTest::newRow("longer prefix completes further") << Fonts << "Font 2"
                                                     << "Font 24"
                                                     << "4" << 3;
    // Both "Font 12" and "Font 16" match; list order decides, hence index 1.
    QTest::newRow("prefix of two items takes the first") << Fonts << "Font 1"
                                                         << "Font 12"
                                                         << "2" << 1;
    // The eighth character makes the text equal to "Layout 1" at index 0, and the ninth has to
    // move the index on to 9.
    QTest::newRow("whole item typed") << Layouts() << "Layout 10"
                                      << "Layout 10"
                                      << "" << 9;
    // Matching ignores case, and the typed "ma" is itself rewritten to "Ma".
    QTest::newRow("completion takes the item's case") << Colours << "ma"
                                                      << "Magenta"
                                                      << "genta" << 4;
    // The last character drops the earlier completion: the text stays as typed and the index falls
    // back from 0 to -1.
    QTest::newRow("text past every item") << Windows << "Window 9"
                                          << "Window 9"
                                          << "" << -1;
    QTest::newRow("text matching nothing") << Colours << "Purple"
                                           << "Purple"
                                           << "" << -1;
}

void tst_combobox::typingRaisesOneChangePerKeystroke()
{
    QFETCH(QStringList, items);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    QFETCH(int, index);

    ListHost list(items);
    list.Type(typed);

    // Completing the text must not raise a second change of its own, so "Font 2" gives six
    // changes, not more.
    QCOMPARE(list.changes.size(), typed.size());
    QCOMPARE(list.list->Text(), text);
    QCOMPARE(list.list->lineEdit()->selectedText(), selected);
    QCOMPARE(list.list->ItemIndex(), index);
    // The last event already reported the final state.
    QCOMPARE(list.changes.last(), (Change{text, index}));
    QCOMPARE(list.list->count(), items.size());
}

void tst_combobox::deletingRemovesTheCompletion_data()
{
    QTest::addColumn<int>("key");

    QTest::newRow("Backspace") << int(Qt::Key_Backspace);
    QTest::newRow("Delete") << int(Qt::Key_Delete);
}

// Deleting has to take the completed tail away without completing again at once; otherwise the
// operator could not get back to the bare "L".
void tst_combobox::deletingRemovesTheCompletion()
{
    QFETCH(int, key);

    ListHost list(Layouts());
    list.Type(QStringLiteral("L"));
    QCOMPARE(list.changes, (QList<Change>{{"Layout 1", 0}}));
    QCOMPARE(list.list->lineEdit()->selectedText(), QStringLiteral("ayout 1"));

    Operator::Key(Qt::Key(key));
    // "L" is a prefix but not an item, so the index goes back to -1 in the same change.
    QCOMPARE(list.changes, (QList<Change>{{"Layout 1", 0}, {"L", -1}}));
    QCOMPARE(list.list->Text(), QStringLiteral("L"));

    // Typing on completes again.
    QTest::keyClicks(list.list, QStringLiteral("ayout 5"));
    // Two changes so far and seven more for the characters of "ayout 5" make nine.
    QCOMPARE(list.changes.size(), 9);
    QCOMPARE(list.changes.last(), (Change{"Layout 5", 4}));
}

void tst_combobox::pickRaisesOneChangeWithThePickedIndex_data()
{
    QTest::addColumn<QString>("typedFirst");
    QTest::addColumn<int>("picked");

    QTest::newRow("another item") << QString() << 3;
    QTest::newRow("last item") << QString() << 7;
    // A pick counts as a change even when neither the index nor the text moves, because the
    // operator may want to repeat a command.
    QTest::newRow("the item already selected") << QString() << 0;
    // The unknown text leaves index -1, so picking row 0 has to restore both the text and the
    // index.
    QTest::newRow("the selected item after an unknown text") << "Window 9" << 0;
    QTest::newRow("the item the typed text completed to") << "Window 5" << 4;
}

void tst_combobox::pickRaisesOneChangeWithThePickedIndex()
{
    QFETCH(QString, typedFirst);
    QFETCH(int, picked);

    ListHost list(Windows);
    list.list->setCurrentIndex(0);
    if (!typedFirst.isEmpty())
        list.Type(typedFirst);
    // Drops the changes raised by typing, such as the eight for "Window 5", so that what remains
    // comes from the pick.
    list.changes.clear();

    Operator::Pick(list.list, picked);

    QCOMPARE(list.changes, (QList<Change>{{Windows[picked], picked}}));
    QCOMPARE(list.list->ItemIndex(), picked);
    QCOMPARE(list.list->Text(), Windows[picked]);
}

// Starting from index 0 the keys lead to 1, 2 and back to 1. As changes is not cleared first, the
// exact list also shows that setting the index from code raises no change.
void tst_combobox::arrowKeysPickTheNeighbour()
{
    ListHost list(Windows);
    list.list->setCurrentIndex(0);

    Operator::Key(Qt::Key_Down);
    Operator::Key(Qt::Key_Down);
    Operator::Key(Qt::Key_Up);

    QCOMPARE(list.changes, (QList<Change>{{"Window 2", 1}, {"Window 3", 2}, {"Window 2", 1}}));
}

void tst_combobox::listNeverGainsItems_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");

    QTest::newRow("unknown text") << "Window 9" << -1;
    QTest::newRow("text of an item") << "Window 3" << 2;
    QTest::newRow("empty text") << "" << -1;
}

// A plain editable QComboBox appends an unknown text to its items on Return. This list must leave
// its items alone while keeping the typed text.
void tst_combobox::listNeverGainsItems()
{
    QFETCH(QString, typed);
    QFETCH(int, index);

    ListHost list(Windows);
    list.Type(typed);
    // Taken before Return, so the comparison below isolates what Return itself adds.
    const QList<Change> typedChanges = list.changes;
    Operator::Key(Qt::Key_Return);

    // Return is no pick: it raises no change.
    QCOMPARE(list.changes, typedChanges);
    QCOMPARE(list.list->count(), Windows.size());
    // The count alone would miss an item that was overwritten, so the texts are compared too.
    for (int i = 0; i < Windows.size(); ++i)
        QCOMPARE(list.list->itemText(i), Windows[i]);
    QCOMPARE(list.list->Text(), typed);
    QCOMPARE(list.list->ItemIndex(), index);
}

void tst_combobox::leavingTheListRaisesNoChange()
{
    // The layout lists send a command on every change: leaving a list must not send again.
    ListHost list(Layouts(), QStringLiteral("Layout 1"));
    // The lower-case spelling differs from the item's, which gives the focus change a reason to
    // look the text up again and possibly report it.
    list.Type(QStringLiteral("layout 3"));
    const QList<Change> typed = list.changes;
    QCOMPARE(typed.size(), 8);

    list.other->setFocus();
    QTRY_VERIFY(list.other->hasFocus());
    // The absence of an event cannot be waited for, so queued events get a short time in which a
    // late change would show.
    QTest::qWait(20);

    QCOMPARE(list.changes, typed);
    QCOMPARE(list.list->count(), 10);
}

void tst_combobox::textWithoutItemShowsTextWithNoSelection()
{
    // The text equals item 0, yet the index must stay -1: showing a text is not the same as
    // selecting the item.
    ListHost list(Fonts, QStringLiteral("Font 8"));
    QCOMPARE(list.list->Text(), QStringLiteral("Font 8"));
    QCOMPARE(list.list->ItemIndex(), -1);
    QVERIFY(list.changes.isEmpty());

    // Picking the item the text already shows is still a pick.
    Operator::Pick(list.list, 0);
    QCOMPARE(list.changes, (QList<Change>{{"Font 8", 0}}));
}

// The layout and font lists show a text with index -1, while the others start on their first item.
// Code that reads ItemIndex() before a pick has to cope with both.
void tst_combobox::windowListsStartState_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");

    QTest::newRow("CBox1") << "CBox1"
                           << "Layout 1" << -1 << 10;
    QTest::newRow("CBox4") << "CBox4"
                           << "Layout 1" << -1 << 10;
    QTest::newRow("CBox3") << "CBox3"
                           << "Font 8" << -1 << 5;
    QTest::newRow("CBox6") << "CBox6"
                           << "Font 8" << -1 << 5;
    QTest::newRow("CBox2") << "CBox2"
                           << "Window 1" << 0 << 8;
    QTest::newRow("CBox5") << "CBox5"
                           << "Window 1" << 0 << 8;
    QTest::newRow("CBox7") << "CBox7"
                           << "Red" << 0 << 7;
    QTest::newRow("CBox8") << "CBox8"
                           << "Red" << 0 << 7;
    QTest::newRow("CBIP") << "CBIP"
                          << "192.168.1.223" << 0 << 7;
}

void tst_combobox::windowListsStartState()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(int, count);

    // Constructed before the form, so it is already there to catch a message box raised while the
    // form starts up.
    ModalCatcher catcher;
    TForm1 form;
    form.show();
    auto* list = Operator::Find<TComboBox>(&form, qPrintable(name));
    QCOMPARE(list->Text(), text);
    QCOMPARE(list->ItemIndex(), index);
    QCOMPARE(list->count(), count);
    QVERIFY(catcher.boxes.isEmpty());
}

void tst_combobox::stepsStartFromTheTypedItem_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<int>("index");

    using Keys = QList<Qt::Key>;
    QTest::newRow("Down") << "Layout 8" << Keys{Qt::Key_Down} << 8;
    QTest::newRow("Up") << "Layout 8" << Keys{Qt::Key_Up} << 6;
    // No keys stands for one downward wheel step; the test body branches on the empty list.
    QTest::newRow("wheel") << "Layout 8" << Keys{} << 8;
    // Moving the highlight in the open list is not a change. Return makes the pick, so one event
    // comes out of three keys.
    QTest::newRow("drop-down") << "Layout 8" << Keys{Qt::Key_F4, Qt::Key_Down, Qt::Key_Return} << 8;
    // With no item matching, the index is -1 and a step down lands on the first item.
    QTest::newRow("no such item") << "Layout 88" << Keys{Qt::Key_Down} << 0;
    // Backspace leaves "Layout 1", a whole item, so this deletion reports index 0 and not -1.
    QTest::newRow("deleted back to an item") << "Layout 10" << Keys{Qt::Key_Backspace} << 0;
}

void tst_combobox::stepsStartFromTheTypedItem()
{
    QFETCH(QString, typed);
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(int, index);

    ListHost list(Layouts());
    // The earlier pick sets a different starting point: stepping down from it would give index 3,
    // while stepping from the typed "Layout 8" gives 8.
    Operator::Pick(list.list, 2);
    list.Type(typed);
    list.changes.clear();

    for (Qt::Key key : keys)
        Operator::Key(key);
    if (keys.isEmpty())
        Operator::WheelDown(list.list);

    QCOMPARE(list.changes, (QList<Change>{{Layouts()[index], index}}));
}

void tst_combobox::passingAFreshListSelectsNothing()
{
    ListHost list(Layouts(), QStringLiteral("Layout 1"));
    QVERIFY(list.list->hasFocus());
    Operator::Key(Qt::Key_F4);
    Operator::Key(Qt::Key_Escape);
    Operator::Key(Qt::Key_Tab);
    QVERIFY(list.other->hasFocus());
    // The wheel turns over a list without focus, which must neither step the list nor pull the
    // focus to it.
    Operator::WheelDown(list.list);
    QVERIFY(list.other->hasFocus());
    QCOMPARE(list.list->ItemIndex(), -1);

    Operator::Key(Qt::Key_Backtab);
    Operator::Key(Qt::Key_Down);
    // The changes are not cleared before this, so the single entry also proves that opening,
    // closing, tabbing and the wheel raised nothing.
    QCOMPARE(list.changes, (QList<Change>{{"Layout 1", 0}}));
}

// The typed column holds bytes so that \b can stand for Backspace among the characters.
void tst_combobox::typingWithTheDropDownOpen_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");

    QTest::newRow("no item") << QByteArray("Red or blue") << "Red or blue" << -1;
    QTest::newRow("completed") << QByteArray("ma") << "Magenta" << 4;
    // "Cyanx" matches nothing; Backspace then brings back a whole item, and counts as the sixth
    // change.
    QTest::newRow("deleting") << QByteArray("Cyanx\b") << "Cyan" << 5;
}

void tst_combobox::typingWithTheDropDownOpen()
{
    QFETCH(QByteArray, typed);
    QFETCH(QString, text);
    QFETCH(int, index);

    ListHost list(Colours);
    Operator::Key(Qt::Key_End);
    Operator::Key(Qt::Key_F4);
    Operator::Keys(typed);

    QVERIFY(list.list->view()->isVisible());
    QCOMPARE(list.changes.size(), typed.size());
    QCOMPARE(list.changes.last(), (Change{text, index}));
    // An invalid model index has row -1, so one comparison covers both a highlighted row and none.
    QCOMPARE(list.list->view()->currentIndex().row(), index);

    // Enter picks the highlighted row, if there is one.
    Operator::Key(Qt::Key_Return);
    QVERIFY(!list.list->view()->isVisible());
    // The comparison adds 1 when a row is highlighted: "ma" gives 2 + 1 = 3 changes, "Red or blue"
    // gives 11 + 0.
    QCOMPARE(list.changes.size(), typed.size() + (index >= 0));
    QCOMPARE((Change{list.list->Text(), list.list->ItemIndex()}), (Change{text, index}));
}

// Completion needs the cursor at the end of the text. "Layo" begins all ten items, but the "a"
// went in after the "L", so nothing is completed.
void tst_combobox::typingInsideTheTextCompletesNothing()
{
    ListHost list(Layouts());
    Operator::Paste(&list.host, "List", QStringLiteral("Lyo"));
    Operator::Key(Qt::Key_Home);
    Operator::Key(Qt::Key_Right);
    Operator::Keys("a");
    QCOMPARE(list.changes, (QList<Change>{{"Lyo", -1}, {"Layo", -1}}));

    // The cursor stays put when an edit ends the selection.
    Operator::Pick(list.list, 2);
    Operator::Key(Qt::Key_Home);
    Operator::Keys("xy");
    // A cursor that jumped to the end after the "x" would give "xLayout 3y" instead.
    QCOMPARE(list.changes.last(), (Change{"xyLayout 3", -1}));
}

// The class with Q_OBJECT lives in a .cpp file, so its moc output has to be included below, after
// the class definition.
QTEST_MAIN(tst_combobox)
#include "tst_combobox.moc"
