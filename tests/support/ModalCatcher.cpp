/*
 * Filters the application's events and acts when a dialog window is shown: it notes a message box
 * or fills in the port dialog, then queues the press of a button. The press waits for a zero
 * timer, so it comes once the dialog's own event loop runs. The show event itself is passed on, so
 * the dialog really appears.
 */
#include "ModalCatcher.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>

static void Press(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    QPushButton* button = dialog->findChild<QDialogButtonBox*>()->button(which);
    button->click();
    // A modal dialog that stays open would hold the test in its loop for good, so the test ends
    // here with a message.
    if (dialog->isVisible())
        qFatal("\"%s\" did not close %s", qPrintable(button->text()),
               qPrintable(dialog->objectName()));
}

ModalCatcher::ModalCatcher()
{
    qApp->installEventFilter(this);
}

ModalCatcher::~ModalCatcher()
{
    qApp->removeEventFilter(this);
}

QStringList ModalCatcher::Texts() const
{
    QStringList texts;
    for (const ShownBox& box : boxes)
        texts << box.text;
    return texts;
}

bool ModalCatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show)
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow())
        return false;

    if (dialog->objectName() == QLatin1String("PortSelectDialog")) {
        ++portDialogs;
        // Answers are used up in the order they were queued; an empty one and a missing one both
        // cancel.
        const QString answer = m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        // The preselected port is one of the machine's: replace it, whatever the answer.
        auto* ports = dialog->findChild<QComboBox*>(QStringLiteral("Ports"));
        ports->clear();
        ports->setEditText(answer.isEmpty() ? QStringLiteral("/nonexistent/cancelled") : answer);
        // The dialog is the timer's context, so nothing is pressed if it is destroyed first.
        QTimer::singleShot(0, dialog, [dialog, answer] {
            Press(dialog, answer.isEmpty() ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok);
        });
        return false;
    }

    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        ShownBox shown{box->objectName(), box->windowTitle(), box->text(), box->icon()};
        // Recorded before the callback, which can therefore already find this box in the list.
        boxes.append(shown);
        if (onShown)
            onShown(shown);
        QTimer::singleShot(0, box, [this, box] {
            if (whileOpen)
                whileOpen(box);
            // The callback may have closed the box itself, and then no button is left to press.
            if (box->isVisible())
                Press(box, QDialogButtonBox::Ok);
        });
    }
    return false;
}
