#include "platform/ComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // When editing finishes (Return, the focus leaving, the drop-down opening) QComboBox
    // selects the item the text names and reports it as activated. The operator picked
    // nothing then, so that must raise no change: the guard is set before QComboBox's own
    // handler of editingFinished runs and cleared after it.
    auto* edit = new QLineEdit(this);
    connect(edit, &QLineEdit::editingFinished, this, [this] { m_finishingEdit = true; });
    setLineEdit(edit);
    connect(edit, &QLineEdit::editingFinished, this, [this] { m_finishingEdit = false; });
    setInsertPolicy(QComboBox::NoInsert);
    // Completion is done here, so that one keystroke makes exactly one change event.
    setCompleter(nullptr);
    connect(this, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_itemIndex = index; });
    connect(lineEdit(), &QLineEdit::textEdited, this, &TComboBox::TextEdited);
    connect(this, &QComboBox::activated, this, &TComboBox::Picked);
}

void TComboBox::SetTextWithoutItem(const QString& text)
{
    setCurrentIndex(-1);
    setEditText(text);
}

void TComboBox::keyPressEvent(QKeyEvent* event)
{
    // Only a typed character completes; deleting must be able to remove the completion.
    const QString typed = event->text();
    m_typing = !typed.isEmpty() && typed.front().isPrint();
    QComboBox::keyPressEvent(event);
    m_typing = false;
}

void TComboBox::TextEdited(const QString& text)
{
    m_itemIndex = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (m_typing && !text.isEmpty() && lineEdit()->cursorPosition() == text.size()) {
        const int completed = findText(text, Qt::MatchStartsWith);
        if (completed >= 0) {
            const QString item = itemText(completed);
            lineEdit()->setText(item);
            lineEdit()->setSelection(text.size(), item.size() - text.size());
            m_itemIndex = completed;
        }
    }
    emit OnChange();
}

void TComboBox::Picked(int index)
{
    m_itemIndex = index;
    if (!m_finishingEdit)
        emit OnChange();
}
