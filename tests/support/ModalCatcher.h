#pragma once

// Records every modal box the program shows and closes it with its own OK button, and
// answers the port dialog from a queue of answers.

#include <QMessageBox>
#include <QObject>
#include <QStringList>

#include <functional>

struct ShownBox
{
    QString kind; // the box's objectName: Notice, ErrorBox, ApplicationError
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

class ModalCatcher : public QObject
{
    Q_OBJECT

public:
    ModalCatcher();
    ~ModalCatcher() override;

    QList<ShownBox> boxes;
    int portDialogs = 0;
    // Runs as a box is being shown.
    std::function<void(const ShownBox&)> onShown;
    // Runs inside the box's own event loop, before its OK button is pressed.
    std::function<void(QMessageBox*)> whileOpen;

    // Each port dialog takes the next answer: a device path to pick, or an empty text
    // to press Cancel. With no answer queued the dialog is cancelled.
    void AnswerPortDialog(const QString& path) { m_answers.append(path); }
    void CancelPortDialog() { m_answers.append(QString()); }

    QStringList Texts() const;
    void Clear() { boxes.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList m_answers;
};
