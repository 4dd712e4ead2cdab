// The main window as it starts and as it ends: the stored form (places, captions, lists,
// fonts, tab order, which controls take input), the two boxes every handler relies on
// and the order in which the channels close when the window goes.

#include "FakePanel.h"
#include "MainU.h"
#include "ModalCatcher.h"
#include "Operator.h"
#include "PtyPanel.h"
#include "platform/Application.h"
#include "platform/ComboBox.h"
#include "platform/TApdComPort.h"
#include "platform/TIdTCPClient.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

using namespace Operator;

namespace {

// Names expected from Usable() on a window nobody has touched. startState compares the whole list,
// so the order counts as well as the names.
const QStringList StartUsable = {"Button1", "Button10", "Button3", "CBIP"};

// Tries the widget classes in turn and gives an empty string for a class it doesn't know. Check
// boxes are answered by the button branch. For an editable list the current text is what stands in
// its edit line, so a list with no item selected can still have a caption.
QString Caption(const QWidget* control)
{
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* group = qobject_cast<const QGroupBox*>(control))
        return group->title();
    if (auto* list = qobject_cast<const QComboBox*>(control))
        return list->currentText();
    return QString();
}

// Gives the item texts from first to last, whatever item is selected, so the result can be
// compared in one step with an expected list.
QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// The controls of the window proper, without the parts Qt builds inside a list.
QList<QWidget*> FormControls(const QWidget& form)
{
    // findChildren descends through every level, so the form's own controls have to be sifted out:
    // unnamed widgets, names that start with "qt_", direct children of a list (its edit line, for
    // one) and widgets that live in another window are all left out. Several tests compare the
    // size of the result, so loosening one condition shifts their counts.
    QList<QWidget*> controls;
    for (QWidget* control : form.findChildren<QWidget*>()) {
        const QString name = control->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")) &&
            !qobject_cast<QComboBox*>(control->parentWidget()) && control->window() == &form)
            controls << control;
    }
    return controls;
}

// The message box being shown; at its show event it is not yet the active modal widget.
QMessageBox* ShownMessageBox()
{
    // Looks through the top-level windows rather than asking for the active modal widget. The
    // result is null when no message box is visible, and the callers test for that.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            return box;
    return nullptr;
}

// Strips the ampersand that marks a shortcut letter, so "&OK" and "OK" both compare as "OK"
// whatever the platform theme adds.
QStringList ButtonTexts(const QMessageBox* box)
{
    QStringList texts;
    for (QAbstractButton* button : box->buttons())
        texts << button->text().remove(QLatin1Char('&'));
    return texts;
}

// Gives an empty string when no widget has the focus. If the focus sits in a part of a list, such
// as its edit line, the list's name is given, because tab orders are written in names of form
// controls.
QString FocusName()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return QString();
    if (auto* list = qobject_cast<QComboBox*>(focus->parentWidget()))
        return list->objectName();
    return focus->objectName();
}

// The contrast between the lightest and the darkest pixel, as WCAG reckons it.
double Contrast(const QImage& image)
{
    // Turns a stored colour channel from 0 to 1 into linear light, since luminance can only be
    // summed from linear values. A channel of 0.5 becomes about 0.21, while 0 stays 0 and 1 stays
    // 1.
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The two extremes start the wrong way round so that the first pixel sets both. An image with
    // no pixels leaves them so and yields 0.05 / 1.05, about 0.05, which fails a check for 4.5 and
    // a check for exactly 1 alike.
    double darkest = 1, lightest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const double luminance = 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) +
                                     0.0722 * linear(c.blueF());
            darkest = std::min(darkest, luminance);
            lightest = std::max(lightest, luminance);
        }
    }
    // The added 0.05 keeps the divisor above zero for black. White against black gives 1.05 / 0.05
    // = 21. An image of one colour divides a number by itself and gives exactly 1, which
    // groupFramesClearTheControls relies on.
    return (lightest + 0.05) / (darkest + 0.05);
}

// Presses the key on the next box that opens and records whether the key closed it. A box
// the key leaves open is closed anyway, so the test cannot hang.
struct KeyOnNextBox
{
    Qt::Key key;
    bool seen = false;
    bool closedByKey = false;

    // Must be called before the call that opens the box, because that call does not return until
    // the box closes. The timer then fires inside the box's own event loop. The callback holds a
    // pointer to this object, so the object has to outlive it.
    void Arm()
    {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // With no message box active when the timer fires, seen stays false. That lets the
            // caller tell a box that never came from one that ignored the key.
            if (!box)
                return;
            seen = true;
            QTest::keyClick(box, key);
            // Read straight after the key press: a key that closes the box has hidden it by the
            // time keyClick returns.
            closedByKey = !box->isVisible();
            if (!closedByKey)
                box->done(0);
        });
    }
};

} // namespace

// Qt Test runs the private slots as tests and pairs each with the slot of the same name plus
// "_data", which supplies its rows. Renaming one half of a pair breaks the link without a compile
// error. The class holds no state: a test that needs a window builds its own, so no test depends
// on what an earlier one did.
class tst_window : public QObject
{
    Q_OBJECT

private slots:
    void startState();
    void windowGeometry();
    void controlPlaces_data();
    void controlPlaces();
    void listContents_data();
    void listContents();
    void fonts();
    void captionsFit();
    void okButtons();
    void tabChain();
    void tabKeys_data();
    void tabKeys();

    void titleFromFileName_data();
    void titleFromFileName();
    void withFullStop_data();
    void withFullStop();
    void noticeBox();
    void noticeBoxKeys_data();
    void noticeBoxKeys();
    void errorBox_data();
    void errorBox();

    void shutDown_data();
    void shutDown();
    void boxesShowTextLiterally();
    void randomFrameIsReadable();
    void groupFramesClearTheControls();
    void listItemsShowWhole();
};

void tst_window::startState()
{
    // Declared before the form here and in the tests below. Locals are destroyed in reverse order,
    // so the catcher is there for a box opened while the form is being built and for one opened
    // while it is being destroyed.
    ModalCatcher catcher;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(Usable(&form), StartUsable);

    // The parameter groups hold enabled controls and still take no input as a whole.
    for (const char* name : {"GB3", "GB4"}) {
        auto* group = Find<QGroupBox>(&form, name);
        QVERIFY(!group->isEnabled());
        // Only direct children are taken, so the inner parts of a control do not count. The 17 are
        // the 16 entries of the parameters table in controlPlaces_data plus the group's "Save"
        // button.
        const QList<QWidget*> inside =
            group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(inside.size(), 17);
        for (QWidget* control : inside) {
            // isEnabledTo leaves the group's own state out of the answer. Together the two checks
            // show that each control is off only because its group is, so enabling the group is
            // enough to bring all 17 to life.
            QVERIFY2(control->isEnabledTo(group), qPrintable(control->objectName()));
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        }
    }
    // The two sending groups are enabled as a whole although only their "Connect" buttons appear
    // in StartUsable. Here the inner controls are switched off one by one, the reverse of the
    // parameter groups.
    for (const char* name : {"GroupBox1", "GroupBox2", "Button3", "CBIP"})
        QVERIFY2(Find<>(&form, name)->isEnabled(), name);
    for (const char* name : {"Edit2", "Edit4"})
        QVERIFY2(!Find<>(&form, name)->isEnabled(), name);

    QCOMPARE(form.Cli1->Host, QStringLiteral("192.168.1.223"));
    QCOMPARE(form.Cli1->Port, quint16(5000));
    QVERIFY(!form.Cli1->IsConnected());

    QVERIFY(!form.Port1->Open());
    QCOMPARE(form.Port1->Baud, 9600);
    QVERIFY(form.Port1->PortName.isEmpty());

    // Both timers carry their interval of 1000 ms from the start but must not run until something
    // starts them.
    for (QTimer* timer : {form.Timer1, form.Timer2}) {
        QVERIFY(!timer->isActive());
        QCOMPARE(timer->interval(), 1000);
    }
    QVERIFY(!Find<QCheckBox>(&form, "CB1")->isChecked());
    QVERIFY(!Find<QCheckBox>(&form, "Cb2")->isChecked());
    QVERIFY(catcher.boxes.isEmpty());
}

void tst_window::windowGeometry()
{
    ModalCatcher catcher;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.windowTitle(), QStringLiteral("Vexaro"));
    QVERIFY(!form.windowIcon().isNull());
    QCOMPARE(form.frameGeometry().size(), QSize(673, 568));
    // The frame is compared, not the client area, so a title bar and borders count towards the
    // centring. Both centres are rounded to whole pixels, hence the tolerance of 2 for the
    // horizontal and vertical offsets added together.
    const QPoint offset = form.frameGeometry().center() - form.screen()->geometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, "the window is not centred on the screen");
}

// Each row is named after the control it describes, and controlPlaces looks the control up by that
// name. Places are relative to the parent in the second column, not to the window.
void tst_window::controlPlaces_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("caption");

    auto row = [](const char* name, const char* parent, QRect place, const QString& caption) {
        QTest::newRow(name) << QString::fromLatin1(parent) << place << caption;
    };
    // A width or height of 0 is not checked (labels size themselves).
    row("GroupBox2", "TForm1", {8, 8, 393, 233}, "Send by TCP/IP");
    row("GroupBox1", "TForm1", {8, 248, 393, 233}, "Send by Serial Port");
    row("GB3", "TForm1", {408, 8, 241, 233}, "Parameters (send by TCP/IP)");
    row("GB4", "TForm1", {408, 248, 241, 233}, "Parameters (send by serial port)");
    row("Button3", "TForm1", {210, 490, 240, 29}, "Close");
    row("CBIP", "TForm1", {8, 488, 105, 21}, "192.168.1.223");

    // A control of the TCP group and its counterpart in the serial group. They share place and
    // caption because each place counts from the corner of its own group, so one entry yields two
    // rows.
    struct Twin
    {
        const char* tcp;
        const char* serial;
        QRect place;
        const char* caption;
    };
    const Twin twins[] = {
        {"Button1", "Button10", {8, 16, 377, 33}, "Connect"},
        {"CBox1", "CBox4", {8, 60, 70, 21}, "Layout 1"},
        {"CBox2", "CBox5", {106, 60, 80, 21}, "Window 1"},
        {"CBox3", "CBox6", {204, 60, 80, 21}, "Font 8"},
        {"CBox7", "CBox8", {303, 60, 80, 21}, "Red"},
        {"Edit1", "Edit3", {8, 92, 233, 21}, "[R0501#123456789012]"},
        {"Button8", "Button11", {264, 92, 120, 25}, "Send"},
        {"Edit2", "Edit4", {8, 126, 161, 21}, ""},
        {"Button9", "Button12", {264, 126, 120, 25}, "Start Random Test"},
        {"Button5", "Button13", {8, 160, 90, 25}, "Red Test"},
        {"Button6", "Button14", {103, 160, 90, 25}, "Green Test"},
        {"Button7", "Button15", {198, 160, 90, 25}, "Blue Test"},
        {"Button4", "Button16", {293, 160, 90, 25}, "White Test"},
        {"Button2", "Button17", {8, 192, 377, 33}, "Disconnect"},
    };
    for (const Twin& twin : twins) {
        row(twin.tcp, "GroupBox2", twin.place, QString::fromUtf8(twin.caption));
        row(twin.serial, "GroupBox1", twin.place, QString::fromUtf8(twin.caption));
    }
    // The two check boxes differ by 2 pixels in height, 128 against 126, so they cannot share an
    // entry in the table above.
    row("CB1", "GroupBox2", {182, 128, 57, 17}, "Fast");
    row("Cb2", "GroupBox1", {182, 126, 57, 17}, "Fast");

    const Twin parameters[] = {
        {"Label1", "Label7", {20, 66, 0, 0}, "IP:"},
        {"Label2", "Label8", {20, 100, 0, 0}, "Subnet Mask:"},
        {"Label3", "Label9", {20, 134, 0, 0}, "Gateway:"},
        {"Label4", "Label10", {20, 168, 0, 0}, "DNS:"},
        {"Edit5", "Edit12", {88, 63, 81, 21}, "192168001223"},
        {"Edit6", "Edit11", {88, 97, 81, 21}, "255255255000"},
        {"Edit7", "Edit10", {88, 130, 81, 21}, "192168001001"},
        {"Edit8", "Edit9", {88, 165, 81, 21}, "192168001001"},
        {"BitBtn7", "BitBtn11", {173, 61, 50, 27}, "OK"},
        {"BitBtn8", "BitBtn12", {173, 95, 50, 27}, "OK"},
        {"BitBtn9", "BitBtn13", {173, 128, 50, 27}, "OK"},
        {"BitBtn10", "BitBtn14", {173, 162, 50, 27}, "OK"},
        {"Label5", "Label11", {16, 16, 209, 0}, "12 digits for IP address (no points)"},
        {"Label6", "Label12", {19, 40, 209, 0}, "Ex: 192.168.1.1 will be 192168001001"},
        {"Button18", "Button21", {8, 200, 65, 25}, "Reboot"},
        {"Button20", "Button23", {160, 200, 65, 25}, "Defaults"},
    };
    for (const Twin& twin : parameters) {
        row(twin.tcp, "GB3", twin.place, QString::fromUtf8(twin.caption));
        row(twin.serial, "GB4", twin.place, QString::fromUtf8(twin.caption));
    }
    // The "Save" buttons stand at 80 and 84 from the left and therefore get a row each. With these
    // two the table has 70 rows, as many as the controls fonts() expects from FormControls.
    row("Button19", "GB3", {80, 200, 65, 25}, "Save");
    row("Button22", "GB4", {84, 200, 65, 25}, "Save");
}

void tst_window::controlPlaces()
{
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, caption);

    ModalCatcher catcher;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QWidget* control = Find<>(&form, QTest::currentDataTag());
    // Checked before the place, because the same numbers under another parent would mean another
    // spot in the window.
    QCOMPARE(control->parentWidget()->objectName(), parent);
    const QRect actual = control->geometry();
    QCOMPARE(actual.topLeft(), place.topLeft());
    if (place.width() > 0)
        QCOMPARE(actual.width(), place.width());
    if (place.height() > 0)
        QCOMPARE(actual.height(), place.height());
    QCOMPARE(Caption(control), caption);
}

// Each row gives the items, the selected index and the text shown. The last two are separate
// columns because the text of an editable list does not have to come from a selected item.
void tst_window::listContents_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    QStringList layouts, windows;
    for (int i = 1; i <= 10; ++i)
        layouts << QStringLiteral("Layout %1").arg(i);
    for (int i = 1; i <= 8; ++i)
        windows << QStringLiteral("Window %1").arg(i);
    const QStringList fonts = {"Font 8", "Font 12", "Font 16", "Font 24", "Font 32"};
    const QStringList colours = {"Red", "Green", "Blue", "Yellow", "Magenta", "Cyan", "White"};

    // The layout and font lists start with a text but no item selected.
    for (const char* name : {"CBox1", "CBox4"})
        QTest::newRow(name) << layouts << -1 << "Layout 1";
    for (const char* name : {"CBox2", "CBox5"})
        QTest::newRow(name) << windows << 0 << "Window 1";
    for (const char* name : {"CBox3", "CBox6"})
        QTest::newRow(name) << fonts << -1 << "Font 8";
    for (const char* name : {"CBox7", "CBox8"})
        QTest::newRow(name) << colours << 0 << "Red";
    QTest::newRow("CBIP") << QStringList{"192.168.1.223", "192.168.1.224", "192.168.1.225",
                                         "192.168.1.226", "192.168.1.227", "192.168.1.228",
                                         "192.168.1.229"}
                          << 0 << "192.168.1.223";
}

void tst_window::listContents()
{
    QFETCH(QStringList, items);
    QFETCH(int, index);
    QFETCH(QString, text);

    ModalCatcher catcher;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    auto* list = Find<TComboBox>(&form, QTest::currentDataTag());
    QCOMPARE(Items(list), items);
    // Index and text are checked apart: for "CBox1" the index is -1 while the text is "Layout 1".
    // Code that reads the index of an untouched list gets -1 even though the user sees the first
    // entry.
    QCOMPARE(list->ItemIndex(), index);
    QCOMPARE(list->Text(), text);
    QVERIFY(list->isEditable());
}

void tst_window::fonts()
{
    ModalCatcher catcher;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(form.font().pointSize(), 8);
    const QList<QWidget*> controls = FormControls(form);
    // 70 controls: 4 group boxes, 31 push buttons, 2 check boxes, 12 labels, 12 edits and 9 lists.
    // A control added to the form changes this number and needs its own row in controlPlaces_data.
    QCOMPARE(controls.size(), 74 - 4);
    for (QWidget* control : controls) {
        const QString name = control->objectName();
        const QFont font = control->font();
        // The only exceptions to plain Tahoma are these two edits, which use Consolas, and the two
        // example labels, which are bold. The size of 8 points holds for all.
        const bool display = name == QLatin1String("Edit2") || name == QLatin1String("Edit4");
        const bool bold = name == QLatin1String("Label6") || name == QLatin1String("Label12");
        QCOMPARE(font.family(), display ? QStringLiteral("Consolas") : QStringLiteral("Tahoma"));
        QVERIFY2(font.pointSize() == 8, qPrintable(name));
        QVERIFY2(font.bold() == bold, qPrintable(name));
        QVERIFY2(!font.italic(), qPrintable(name));
    }
    QVERIFY(Find<QLabel>(&form, "Label5")->alignment() & Qt::AlignHCenter);
    QVERIFY(Find<QLabel>(&form, "Label11")->alignment() & Qt::AlignHCenter);
}

void tst_window::captionsFit()
{
    ModalCatcher catcher;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    int checked = 0;
    for (QWidget* control : FormControls(form)) {
        const QFontMetrics metrics(control->font());
        const QString caption = Caption(control);
        // Starts from the bare text width and adds what each kind of control needs around its
        // text. The font is the control's own, so the bold labels are measured in bold.
        int needed = metrics.horizontalAdvance(caption);
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            // An icon takes its own width plus a gap of 4 pixels. An icon 16 pixels wide thus adds
            // 20 to the caption before the margins on both sides are counted.
            if (!button->icon().isNull())
                needed += button->iconSize().width() + 4;
            needed += 2 * control->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        } else if (qobject_cast<QCheckBox*>(control)) {
            needed += control->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                      control->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        } else if (qobject_cast<QGroupBox*>(control)) {
            needed += 16;
        } else if (!qobject_cast<QLabel*>(control)) {
            // Edits and lists are left out, since their text can scroll and need not fit as a
            // caption must. The list items have their own test in listItemsShowWhole.
            continue;
        }
        // Counted so that the test cannot pass by measuring nothing. The sum at the end stands for
        // 4 group boxes, 31 push buttons, 2 check boxes and 12 labels, 49 in all.
        ++checked;
        QVERIFY2(needed <= control->width(),
                 qPrintable(QStringLiteral("%1: \"%2\" needs %3 pixels, has %4")
                                .arg(control->objectName(), caption)
                                .arg(needed)
                                .arg(control->width())));
        // Labels are the ones whose height is checked too, with one pixel allowed.
        if (qobject_cast<QLabel*>(control))
            QVERIFY2(metrics.height() <= control->height() + 1, qPrintable(control->objectName()));
    }
    QCOMPARE(checked, 4 + 31 + 2 + 12);
}

void tst_window::okButtons()
{
    ModalCatcher catcher;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    for (const char* name : {"BitBtn7", "BitBtn8", "BitBtn9", "BitBtn10", "BitBtn11", "BitBtn12",
                             "BitBtn13", "BitBtn14"}) {
        auto* ok = Find<QPushButton>(&form, name);
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QVERIFY2(!ok->icon().isNull(), name);
    }
}

void tst_window::tabChain()
{
    ModalCatcher catcher;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Serial group, TCP group, "Close", the TCP then the serial parameter group, host list;
    // inside each group in its own order.
    const QStringList expected = {
        "Button10", "Edit3",    "Button11", "Edit4",    "Cb2",      "Button12", "Button13",
        "Button14", "Button15", "Button16", "Button17", "CBox4",    "CBox5",    "CBox6",
        "CBox8",    "Button4",  "Button5",  "Button6",  "Button7",  "Button1",  "Button2",
        "Edit1",    "Button8",  "Button9",  "Edit2",    "CB1",      "CBox1",    "CBox2",
        "CBox3",    "CBox7",    "Button3",  "Edit8",    "Edit7",    "Edit6",    "Edit5",
        "BitBtn7",  "BitBtn8",  "BitBtn9",  "BitBtn10", "Button18", "Button19", "Button20",
        "Edit9",    "Edit10",   "Edit11",   "Edit12",   "BitBtn11", "BitBtn12", "BitBtn13",
        "BitBtn14", "Button21", "Button22", "Button23", "CBIP"};

    // The focus chain also runs through widgets that are not form controls, such as the parts of a
    // list, so this list serves as the filter for the walk.
    const QList<QWidget*> controls = FormControls(form);
    QWidget* start = Find<>(&form, "Button10");
    QStringList chain;
    QWidget* at = start;
    // The test stands at the end because the walk begins on the widget it must return to. The
    // limit on the size stops it once the chain holds more than the 54 expected names.
    do {
        // The chain itself takes no notice of whether a control is enabled, which is why disabled
        // ones such as "Edit2" appear in the expected order. Labels and group boxes drop out
        // through their focus policy. tabKeys covers what the Tab key does with disabled controls.
        if (controls.contains(at) && (at->focusPolicy() & Qt::TabFocus))
            chain << at->objectName();
        at = at->nextInFocusChain();
    } while (at != start && chain.size() <= expected.size());
    QCOMPARE(chain, expected);
}

// An order starts at "Button10" and names each stop once. The return to "Button10" is left out, as
// tabKeys adds it.
void tst_window::tabKeys_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("at start") << false << QStringList{"Button10", "Button1", "Button3", "CBIP"};
    // Connected, the TCP group and its parameter group join; the disabled "Connect" and the
    // display edit are passed over.
    QTest::newRow("TCP connected")
        << true << QStringList{"Button10", "Button4",  "Button5", "Button6", "Button7",  "Button2",
                               "Edit1",    "Button8",  "Button9", "CB1",     "CBox1",    "CBox2",
                               "CBox3",    "CBox7",    "Button3", "Edit8",   "Edit7",    "Edit6",
                               "Edit5",    "BitBtn7",  "BitBtn8", "BitBtn9", "BitBtn10", "Button18",
                               "Button19", "Button20", "CBIP"};
}

void tst_window::tabKeys()
{
    QFETCH(bool, connected);
    QFETCH(QStringList, order);

    ModalCatcher catcher;
    FakePanel panel;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (connected) {
        ConnectTcp(form, panel);
        QVERIFY(form.Cli1->IsConnected());
    }
    // A window that is not active gives the application no focus widget, and the key presses below
    // need one to go to.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    Find<>(&form, "Button10")->setFocus();
    QTRY_COMPARE(FocusName(), QStringLiteral("Button10"));
    // The start plus one name for each Tab makes one name more than the order holds, so the last
    // must be the start again. At start this reads Button10, Button1, Button3, CBIP, Button10.
    QStringList forward{FocusName()};
    for (int i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << FocusName();
    }
    QCOMPARE(forward, order + QStringList{"Button10"});

    // Begins where the forward round ended, on "Button10". The reversed order ends with
    // "Button10", so it already includes the return: Button10, then CBIP, Button3, Button1,
    // Button10.
    QStringList backward{FocusName()};
    for (int i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward << FocusName();
    }
    QStringList reversed(order.rbegin(), order.rend());
    QCOMPARE(backward, QStringList{"Button10"} + reversed);

    // Tabbing clicks nothing and sends nothing.
    QCOMPARE(panel.Settle(), QByteArray());
    // The one box allowed in the connected case comes from connecting, not from the keys.
    QCOMPARE(catcher.boxes.size(), connected ? 1 : 0);
}

// The rows fix three rules: the folder goes, the name ends at its first dot, and all but the first
// character turn to lower case. "BENCHTOOL.EXE" becomes "Benchtool", and "vEXaRO" becomes
// "vexaro". The folder has to go before the dot is looked for, or "/opt/Bench.d/Tool.bin" would be
// cut inside the folder name.
void tst_window::titleFromFileName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");

    const char* const rows[][3] = {
        {"upper case", "BENCHTOOL.EXE", "Benchtool"},
        {"two dots", "Bench.old.exe", "Bench"},
        {"with folder", "/usr/bin/Vexaro", "Vexaro"},
        {"bare", "Vexaro", "Vexaro"},
        // The first character keeps its case, whichever it is.
        {"lower first", "/usr/bin/vexaro", "vexaro"},
        {"mixed case", "vEXaRO", "vexaro"},
        {"dotted folder", "/opt/Bench.d/Tool.bin", "Tool"},
        {"test program", "/tmp/build/tests/tst_window", "tst_window"},
        {"only an extension", ".exe", ""},
    };
    for (const auto& row : rows)
        QTest::newRow(row[0]) << QString::fromUtf8(row[1]) << QString::fromUtf8(row[2]);
}

void tst_window::titleFromFileName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    QCOMPARE(TitleFromFileName(fileName), title);
}

// In character order '.' is 46. The space (32), '!' (33), ')' (41) and ',' (44) come before it and
// get no full stop, while '/' (47) and ':' (58) come after it and do. An empty message has no last
// character and stays empty.
void tst_window::withFullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    // A full stop follows any last character that sorts after '.'.
    const char* const rows[][3] = {
        {"letter", "Connection refused", "Connection refused."},
        {"digit", "port 5000", "port 5000."},
        {"full stop", "Port in use.", "Port in use."},
        {"exclamation", "Stop!", "Stop!"},
        {"bracket", "failed (5)", "failed (5)"},
        {"comma", "failed,", "failed,"},
        {"space", "failed ", "failed "},
        {"slash", "/dev/ttyS0/", "/dev/ttyS0/."},
        {"colon", "reason:", "reason:."},
        {"accented", "Ligação", "Ligação."},
        {"empty", "", ""},
    };
    for (const auto& row : rows)
        QTest::newRow(row[0]) << QString::fromUtf8(row[1]) << QString::fromUtf8(row[2]);
}

void tst_window::withFullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(WithFullStop(message), shown);
}

void tst_window::noticeBox()
{
    ModalCatcher catcher;
    // Starts with a value the notice must not have, as do the two flags below, so the checks fail
    // if the callback never runs.
    QMessageBox::Icon icon = QMessageBox::Critical;
    QStringList buttons;
    bool okIsDefault = false, okIsEscape = false;
    // The buttons can only be read while the box exists, and ShowNotice returns after it has
    // closed. They are therefore copied out from inside the callback.
    catcher.onShown = [&](const ShownBox&) {
        QMessageBox* box = ShownMessageBox();
        if (!box)
            return;
        icon = box->icon();
        buttons = ButtonTexts(box);
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        okIsDefault = ok && box->defaultButton() == ok;
        okIsEscape = ok && box->escapeButton() == ok;
    };

    ShowNotice(QStringLiteral("Ligado ao Painel"));

    QCOMPARE(catcher.boxes.size(), 1);
    const ShownBox& box = catcher.boxes.first();
    QCOMPARE(box.kind, QStringLiteral("Notice"));
    QCOMPARE(box.text, QStringLiteral("Ligado ao Painel"));
    QCOMPARE(box.title, ApplicationTitle());
    // Ties the title to the name of the running program, here the test itself. The check above
    // alone would also pass if both sides were wrong in the same way.
    QCOMPARE(box.title, QStringLiteral("tst_window"));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons, QStringList{"OK"});
    QVERIFY(okIsDefault);
    QVERIFY(okIsEscape);
}

void tst_window::noticeBoxKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

void tst_window::noticeBoxKeys()
{
    QFETCH(int, key);

    // With the window alive, so that its Enter filter sees the box's keys too.
    TForm1 form;
    form.show();
    // Takes the place of a ModalCatcher in this test: the key under test has to be what closes the
    // box.
    KeyOnNextBox driver{Qt::Key(key)};
    driver.Arm();
    ShowNotice(QStringLiteral("Verifique a ligação ao Painel!"));
    // Checked first, so that a box that never opened is not reported as a key that failed to close
    // it.
    QVERIFY(driver.seen);
    QVERIFY(driver.closedByKey);
}

// The first column chooses what the handler throws: an Exception when true, a std::runtime_error
// when false. Both must end in the same kind of box, with the full stop rule of WithFullStop
// applied to the text.
void tst_window::errorBox_data()
{
    QTest::addColumn<bool>("ours");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    auto row = [](const char* tag, bool ours, const char* message, const char* shown) {
        QTest::newRow(tag) << ours << QString::fromUtf8(message) << QString::fromUtf8(shown);
    };
    row("ends in a letter", true, "Port not chosen", "Port not chosen.");
    row("ends in a digit", true, "Cannot open COM3", "Cannot open COM3.");
    row("ends in a full stop", true, "Send failed.", "Send failed.");
    row("ends in a bracket", true, "Send failed (32)", "Send failed (32)");
    row("any failure", false, "bad_alloc", "bad_alloc.");
}

void tst_window::errorBox()
{
    QFETCH(bool, ours);
    QFETCH(QString, message);
    QFETCH(QString, shown);

    ModalCatcher catcher;
    QStringList buttons;
    catcher.onShown = [&](const ShownBox&) {
        if (QMessageBox* box = ShownMessageBox())
            buttons = ButtonTexts(box);
    };
    // The handler's failure ends at the box; the caller goes on.
    RunHandler([&] {
        if (ours)
            throw Exception(message);
        throw std::runtime_error(message.toStdString());
    });

    QCOMPARE(catcher.boxes.size(), 1);
    const ShownBox& box = catcher.boxes.first();
    QCOMPARE(box.kind, QStringLiteral("ErrorBox"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, ApplicationTitle());
    QCOMPARE(box.text, shown);
    QCOMPARE(buttons, QStringList{"OK"});
}

// Three ways to end the window times four states of the two channels make twelve rows.
void tst_window::shutDown_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<bool>("serial");

    for (const char* way : {"Close", "close box", "destroyed"}) {
        QTest::addRow("%s, both down", way) << way << false << false;
        QTest::addRow("%s, TCP up", way) << way << true << false;
        QTest::addRow("%s, serial up", way) << way << false << true;
        QTest::addRow("%s, both up", way) << way << true << true;
    }
}

void tst_window::shutDown()
{
    QFETCH(QString, way);
    QFETCH(bool, tcp);
    QFETCH(bool, serial);

    ModalCatcher catcher;
    // The two far ends are declared before the form, so they are still there to be talked to when
    // the form goes, however the test ends.
    FakePanel panel;
    PtyPanel line;
    auto form = std::make_unique<TForm1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    if (tcp) {
        ConnectTcp(*form, panel);
        QVERIFY(form->Cli1->IsConnected());
        // The client can count itself connected before the far end has accepted. Without this wait
        // the later check for no open links could pass before the link was ever counted.
        QVERIFY(panel.WaitForConnections(1));
    }
    if (serial) {
        OpenSerial(*form, line, catcher);
        QVERIFY(form->Port1->Open());
    }
    // Drops the boxes that connecting and opening brought up, so the last check of the test sees
    // only those caused by closing.
    catcher.Clear();

    // What the window looks like when the port reports itself closed.
    int portCloses = 0;
    bool tcpStillOpen = false, controlsThere = false, serialGroupOff = false;
    // A plain pointer is kept because form.reset() empties the unique_ptr before it deletes the
    // window. In the "destroyed" rows a handler that went through form would find null.
    TForm1* window = form.get();
    connect(form->Port1, &TApdComPort::OnPortClose, [&, window] {
        ++portCloses;
        tcpStillOpen = window->Cli1->IsConnected();
        // Searched by name with a result that may be null, so a port that closes after the
        // controls are gone shows up as a failed check instead of a crash.
        auto* open = window->findChild<QPushButton*>(QStringLiteral("Button10"));
        auto* close = window->findChild<QPushButton*>(QStringLiteral("Button17"));
        controlsThere = open && close;
        // "Connect" on and "Disconnect" off is how the serial group looks when its channel is
        // down. The window must already have put it in that state while it can still be reached.
        serialGroupOff = controlsThere && open->isEnabled() && !close->isEnabled();
    });

    if (way == QLatin1String("Close"))
        Click(form.get(), "Button3");
    else if (way == QLatin1String("close box"))
        QVERIFY(form->close());
    else
        form.reset();

    QCOMPARE(portCloses, serial ? 1 : 0);
    if (serial) {
        QVERIFY(controlsThere);
        QVERIFY(serialGroupOff);
        // The order under test: the TCP connection goes down first and the serial port after it.
        // With TCP never opened the check holds by itself, so the rows with both channels up are
        // the ones that prove the order.
        QVERIFY2(!tcpStillOpen, "the serial port closed before the TCP connection");
    }
    // After "destroyed" there is no window left to ask, so these checks apply to the other two
    // ways only.
    if (form) {
        QVERIFY(!form->isVisible());
        QVERIFY(!form->Cli1->IsConnected());
        QVERIFY(!form->Port1->Open());
        // A second close finds both channels down and does nothing.
        form->Button3Click();
        QCOMPARE(portCloses, serial ? 1 : 0);
    }
    // The far end learns of the closed link through its own events, some time after the form has
    // let go, so the count is polled.
    if (tcp)
        QTRY_COMPARE(panel.OpenLinks(), 0);
    // Nothing may have been sent on either channel while closing.
    QCOMPARE(panel.Settle(), QByteArray());
    QCOMPARE(line.Settle(), QByteArray());
    QVERIFY(catcher.boxes.isEmpty());
}

void tst_window::boxesShowTextLiterally()
{
    ModalCatcher catcher;
    QList<Qt::TextFormat> formats;
    // Read while the box is open. With the format left to be guessed from the text, "<h1>x</h1>"
    // would be drawn as a heading and the tags would vanish. The list must hold two entries, so
    // the comparison also proves that both boxes appeared.
    catcher.whileOpen = [&](QMessageBox* box) { formats << box->textFormat(); };

    ShowNotice(QStringLiteral("<h1>x</h1>"));
    RunHandler([] { throw Exception(QStringLiteral("<h1>x</h1>")); });

    QCOMPARE(formats, (QList<Qt::TextFormat>{Qt::PlainText, Qt::PlainText}));
}

void tst_window::randomFrameIsReadable()
{
    // The palette belongs to the application and outlasts this test. The guard puts it back even
    // when a failed check returns early, so later tests do not run with the dark one.
    const auto restore = qScopeGuard([before = qApp->palette()] { qApp->setPalette(before); });
    TForm1 form;
    form.show();
    // The handlers are called directly rather than waited for. Both edits start empty, and an
    // empty field would measure a contrast of 1.
    form.Timer1Timer();
    form.Timer2Timer();

    // The desktop's theme turns dark under the running program.
    for (const QPalette& theme : {qApp->palette(), QPalette(QColor(50, 50, 50))}) {
        qApp->setPalette(theme);
        QCoreApplication::processEvents();
        for (const char* name : {"Edit2", "Edit4"}) {
            QWidget* edit = Find<>(&form, name);
            QVERIFY(!edit->isEnabled());
            // The border of 3 pixels is cut away on each side so that the frame does not count as
            // text. 4.5 is the contrast WCAG asks of normal text at level AA.
            QVERIFY2(Contrast(edit->grab(edit->rect().adjusted(3, 3, -3, -3)).toImage()) >= 4.5,
                     name);
            // The edits are disabled, yet their text must have the theme's colour for active
            // window text, not the paler one a disabled field would usually get.
            QCOMPARE(edit->palette().color(QPalette::Text),
                     theme.color(QPalette::Active, QPalette::WindowText));
        }
    }
}

void tst_window::groupFramesClearTheControls()
{
    TForm1 form;
    form.show();
    for (QGroupBox* group : form.findChildren<QGroupBox*>()) {
        // Has to be read before the controls are hidden, because hidden children do not count
        // towards this rectangle.
        const QRect inside = group->childrenRect();
        for (QWidget* control : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            control->hide();
        // With the controls gone, the area they covered must be a single colour, which gives
        // exactly 1. A frame line or part of the title running through it would bring in a second
        // colour and raise the value.
        QVERIFY2(Contrast(group->grab(inside).toImage()) == 1, qPrintable(group->objectName()));
    }
}

void tst_window::listItemsShowWhole()
{
    TForm1 form;
    form.show();
    for (TComboBox* list : form.findChildren<TComboBox*>()) {
        for (int i = 0; i < list->count(); ++i) {
            list->setCurrentIndex(i);
            // Painting scrolls a text that does not fit, which moves its end with the cursor.
            QLineEdit* edit = list->lineEdit();
            // Gives the horizontal place of the cursor once the edit has been painted. The grab is
            // needed because scrolling happens while painting, so without it the place could
            // belong to the earlier scroll state.
            const auto cursorAt = [edit](int position) {
                edit->setCursorPosition(position);
                edit->grab();
                return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
            };
            // The distance between the end and the start of the text as shown. A text 100 pixels
            // wide that fits gives about 100. In a field with room for 60 it scrolls, the end
            // stays near 60, and the check against 99 fails.
            const int shown = cursorAt(list->Text().size()) - cursorAt(0);
            QVERIFY2(shown >= edit->fontMetrics().horizontalAdvance(list->Text()) - 1,
                     qPrintable(list->Text()));
        }
    }
}

// Builds the QApplication that the widgets need and runs the class. The include after it is
// required because a class with Q_OBJECT is defined in a source file rather than a header.
QTEST_MAIN(tst_window)
#include "tst_window.moc"
