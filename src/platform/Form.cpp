#include "platform/Form.h"

#include "platform/Placement.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include <utility>

// Tahoma and Consolas are seldom installed on Linux; these keep every caption inside
// its control.
static void SubstituteFormFonts()
{
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("DejaVu Sans Condensed")});
    QFont::insertSubstitutions(QStringLiteral("Consolas"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
                                QStringLiteral("DejaVu Sans Mono")});
}

TForm::TForm(QWidget* parent) : QWidget(parent)
{
    SubstituteFormFonts();
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { ShowDefaultButtons(now); });
}

TForm::~TForm()
{
    // The controls are destroyed after this body; no focus or key event may reach them.
    qApp->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
}

void TForm::CentreWithStoredSize()
{
    CentreWhenShown(this, size());
}

void TForm::RunTick(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& failure) {
        if (std::exchange(m_tickBoxOpen, true))
            return;
        // Qt holds a timer back while its slot runs, so the box opens once that has returned.
        const auto show = [this, copy = std::runtime_error(failure.what())] {
            ShowException(copy);
            m_tickBoxOpen = false;
        };
        QMetaObject::invokeMethod(this, show, Qt::QueuedConnection);
    }
}

// When the focused control is switched off Qt hands the focus to the next one, where a stray Enter
// would send a command or end the program. The window keeps it instead, and there keys do nothing.
bool TForm::focusNextPrevChild(bool next)
{
    if (!focusWidget() || focusWidget()->isEnabled())
        return QWidget::focusNextPrevChild(next);
    setFocus();
    return true;
}

bool TForm::event(QEvent* event)
{
    // A control that goes off with its group just loses the focus, and Qt would give it to the
    // first control at the next activation. Only the first showing may do that.
    if (event->type() == QEvent::Show && !event->spontaneous() && !focusWidget())
        focusNextChild();
    else if (event->type() == QEvent::WindowActivate && !focusWidget())
        setFocus();
    return QWidget::event(event);
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* target = qobject_cast<QWidget*>(watched);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || !target)
        return false;
    const bool here = target->window() == this;
    // An Enter that closed a box or a drop-down, held a little long, must not go on to act here.
    if (!key->isAutoRepeat())
        m_enterWentDownHere = here;
    if (!here)
        return false;
    // Enter belongs to the window, never to a list: it must not pick or add an item.
    if (m_enterWentDownHere && target != this &&
        !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        EnterPressed(target);
    return true;
}

void TForm::EnterPressed(QWidget* focus)
{
    if (auto* button = qobject_cast<QPushButton*>(focus)) {
        button->click();
        return;
    }
    for (QPushButton* button : std::as_const(m_defaultButtons)) {
        if (button->isEnabled()) {
            button->click();
            return;
        }
    }
}

void TForm::ShowDefaultButtons(QWidget* focus)
{
    const bool onButton = qobject_cast<QPushButton*>(focus) != nullptr;
    for (QPushButton* button : std::as_const(m_defaultButtons))
        button->setDefault(!onButton);
}
