#include "platform/Form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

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

void TForm::showEvent(QShowEvent* event)
{
    if (event->spontaneous())
        return;
    move(screen()->geometry().center() - rect().center());
    resize(size().shrunkBy(windowHandle()->frameMargins()));
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* target = qobject_cast<QWidget*>(watched);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || !target ||
        target->window() != this)
        return false;
    // Enter belongs to the window, never to a list: it must not pick or add an item.
    if (!(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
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
