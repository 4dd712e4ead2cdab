#pragma once

// What an operator does to the window, for tests: find a control by name, click it,
// type into it, pick a list item, and bring a channel up against a test panel.

#include <QString>
#include <QWidget>

class FakePanel;
class ModalCatcher;
class PtyPanel;
class TComboBox;
class TForm1;

namespace Operator {

template <typename T = QWidget> T* Find(const QWidget* form, const char* name)
{
    T* control = form->findChild<T*>(QString::fromLatin1(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

// A mouse click at the control's centre: a disabled control ignores it, as on screen.
void Click(const QWidget* form, const char* name);
// Replaces the control's text by typing, key by key.
void Type(const QWidget* form, const char* name, const QString& text);
// Opens the list's drop-down and clicks the item.
void Pick(const QWidget* form, const char* list, int index);
void Pick(TComboBox* list, int index);
// Replaces the control's text by pasting.
void Paste(const QWidget* form, const char* name, const QString& text);
// Keys go the window system's way, to whatever has the focus.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
void Keys(const QByteArray& text);
// One notch of the wheel over the control.
void WheelDown(QWidget* control);

// Sets the host list to address and the client's port to the panel's, then "Connect".
void ConnectTcp(TForm1& form, const FakePanel& panel, const QString& address = "127.0.0.1");
// Answers the port dialog with the panel's device, then "Connect" of the serial group.
void OpenSerial(TForm1& form, const PtyPanel& panel, ModalCatcher& catcher);

// The names of the window's controls that take input now: enabled on an enabled path.
QStringList Usable(const QWidget* form);

} // namespace Operator
