#pragma once

// What a window stands on: its outer size and place, its fonts, the focus, the Enter key with the
// default buttons, and the binding of events to handlers. It knows no control by name.

#include "platform/Application.h"

#include <QTimer>
#include <QWidget>

class QPushButton;

class TForm : public QWidget
{
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

protected:
    // Takes the size that the stored form gave for the outer size, frame included.
    void CentreWithStoredSize();

    // Enter on a control that is no push button clicks the first of these that is usable.
    void SetDefaultButtons(const QList<QPushButton*>& buttons) { m_defaultButtons = buttons; }

    // A failure that escapes the handler goes to the default error display.
    template <typename Sender, typename Signal, typename Form>
    void Bind(Sender* sender, Signal signal, void (Form::*handler)())
    {
        auto* form = static_cast<Form*>(this);
        connect(sender, signal, this, [form, handler] { RunHandler([=] { (form->*handler)(); }); });
    }

    // The timer ticks on under its own error box, and stacks no further box on it.
    template <typename Form> void BindTimer(QTimer* timer, void (Form::*handler)())
    {
        auto* form = static_cast<Form*>(this);
        connect(timer, &QTimer::timeout, this,
                [this, form, handler] { RunTick([=] { (form->*handler)(); }); });
    }

    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunTick(const std::function<void()>& handler);
    void EnterPressed(QWidget* focus);
    void ShowDefaultButtons(QWidget* focus);

    QList<QPushButton*> m_defaultButtons;
    bool m_enterWentDownHere = false;
    bool m_tickBoxOpen = false;
};
