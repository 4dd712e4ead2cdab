/*
 * Works the window through synthetic mouse, key and wheel events, so a control's own handling of
 * focus and of being disabled applies. Click, Type, Pick and Paste aim at a named control, while
 * Key and Keys go to whichever window has the focus. The two functions that bring up a channel
 * build on these and prepare the far end before they click. A step that cannot be done ends the
 * test at once instead of failing later in an unclear way.
 */
#include "Operator.h"

#include "FakePanel.h"
#include "MainU.h"
#include "ModalCatcher.h"
#include "PtyPanel.h"
#include "platform/ComboBox.h"
#include "platform/TIdTCPClient.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

namespace Operator {

void Click(const QWidget* form, const char* name)
{
    QTest::mouseClick(Find<>(form, name), Qt::LeftButton);
}

void Type(const QWidget* form, const char* name, const QString& text)
{
    QWidget* control = Find<>(form, name);
    control->setFocus();
    // Selects the old text, so the first key typed replaces it.
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    // With nothing to type, no key would replace the selection, so it is deleted.
    if (text.isEmpty())
        QTest::keyClick(control, Qt::Key_Delete);
    // QTest's key table covers ASCII only; other characters arrive as the text of a key.
    for (const QChar character : text) {
        // For example "a" is 0x61 and goes as a key, while "ã" is 0xE3 and goes as text.
        if (character.unicode() < 0x80)
            QTest::keyClick(control, char(character.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
    }
}

void Pick(TComboBox* list, int index)
{
    list->showPopup();
    QAbstractItemView* view = list->view();
    // The click needs a drop-down that is on screen and laid out.
    if (!QTest::qWaitForWindowExposed(view->window()))
        qFatal("the drop-down of %s did not open", qPrintable(list->objectName()));
    const QRect item = view->visualRect(view->model()->index(index, 0));
    // The item's rectangle is in the viewport's coordinates, so the click goes there and not to
    // the view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
}

void Pick(const QWidget* form, const char* list, int index)
{
    Pick(Find<TComboBox>(form, list), index);
}

void Paste(const QWidget* form, const char* name, const QString& text)
{
    QWidget* control = Find<>(form, name);
    // The clipboard is shared by the whole application and keeps this text after the call.
    QApplication::clipboard()->setText(text);
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
}

static QWindow* ActiveWindow()
{
    // Lets focus changes still in the queue take effect before the focus is read.
    QCoreApplication::processEvents();
    // Offscreen, a drop-down becomes the active window and nobody hands that back when it closes.
    QWindow* window = QGuiApplication::focusWindow();
    // A closed drop-down can still hold the focus while hidden; its parent window is then made
    // active.
    if (window && !window->isVisible() && window->transientParent()) {
        window->transientParent()->requestActivate();
        QCoreApplication::processEvents();
    }
    if (!QGuiApplication::focusWindow())
        qFatal("no window takes the keys");
    return QGuiApplication::focusWindow();
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(ActiveWindow(), key, modifiers);
}

void Keys(const QByteArray& text)
{
    // The window is looked up again for each character, since a key may open or close one.
    for (const char character : text)
        QTest::keyClick(ActiveWindow(), character);
}

void WheelDown(QWidget* control)
{
    const QPointF at = control->rect().center();
    // The angle is in eighths of a degree, so -120 is 15 degrees, one usual notch towards the
    // user.
    QWheelEvent wheel(at, control->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    // Marks the event as coming from the window system, which one built by hand is not.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(control, &wheel);
}

void ConnectTcp(TForm1& form, const FakePanel& panel, const QString& address)
{
    // Tests reach loopback only: never click "Connect" unless the client is aimed there.
    if (!address.startsWith(QLatin1String("127.")) && address != QLatin1String("localhost"))
        qFatal("ConnectTcp: %s is not a loopback address", qPrintable(address));
    Type(&form, "CBIP", address);
    // Checked before the click, because the client connects to its own host and not to the text in
    // the list.
    if (form.Cli1->Host != address)
        qFatal("ConnectTcp: the client's host is %s, not %s", qPrintable(form.Cli1->Host),
               qPrintable(address));
    // The panel's port is known only at run time, so it is set here, before the click uses it.
    form.Cli1->Port = panel.Port();
    Click(&form, "Button1");
}

void OpenSerial(TForm1& form, const PtyPanel& panel, ModalCatcher& catcher)
{
    // Queued before the click, since the dialog takes its answer the moment it is shown.
    catcher.AnswerPortDialog(panel.SlavePath());
    Click(&form, "Button10");
}

QStringList Usable(const QWidget* form)
{
    QStringList names;
    for (QWidget* control : form->findChildren<QWidget*>()) {
        const bool takesInput = qobject_cast<QAbstractButton*>(control) ||
                                qobject_cast<QLineEdit*>(control) ||
                                qobject_cast<QComboBox*>(control);
        // An editable combo box has a line edit inside, which is skipped so that the control
        // counts once. A control in a disabled group counts as disabled too.
        if (takesInput && !control->objectName().isEmpty() &&
            !qobject_cast<QComboBox*>(control->parentWidget()) && control->isEnabled())
            names << control->objectName();
    }
    // Sorted, so the result does not depend on the order in which the controls were created.
    names.sort();
    return names;
}

} // namespace Operator
