#include "ModalCatcher.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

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
        const QString answer = m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        QTimer::singleShot(0, dialog, [dialog, answer] {
            if (answer.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->findChild<QComboBox*>(QStringLiteral("Ports"))->setEditText(answer);
            dialog->accept();
        });
        return false;
    }

    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        ShownBox shown{box->objectName(), box->windowTitle(), box->text(), box->icon()};
        boxes.append(shown);
        if (onShown)
            onShown(shown);
        QTimer::singleShot(0, box, [box] {
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        });
    }
    return false;
}
