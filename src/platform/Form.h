#pragma once

// What a window stands on: its outer size and place, its fonts, the Enter key with the default
// buttons, and the binding of events to handlers. It knows no control by name.

#include "platform/Application.h"

#include <QWidget>

class QPushButton;

class TForm : public QWidget
{
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

protected:
    // Enter on a control that is no push button clicks the first of these that is usable.
    void SetDefaultButtons(const QList<QPushButton*>& buttons) { m_defaultButtons = buttons; }

    // A failure that escapes the handler goes to the default error display.
    template <typename Sender, typename Signal, typename Form>
    void Bind(Sender* sender, Signal signal, void (Form::*handler)())
    {
        auto* form = static_cast<Form*>(this);
        connect(sender, signal, this, [=] { RunHandler([=] { (form->*handler)(); }); });
    }

    // The stored form's size is the window's outer size, centred on the screen.
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EnterPressed(QWidget* focus);
    void ShowDefaultButtons(QWidget* focus);

    QList<QPushButton*> m_defaultButtons;
};
