#include "platform/ComboBox.h"

#include "platform/Controls.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QProxyStyle>

namespace {

// The desktop's style with more room for the text: its own arrow cuts the widest items off.
class NarrowArrowStyle : public QProxyStyle
{
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        constexpr int Gain = 6;
        QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        if (control == CC_ComboBox && part == SC_ComboBoxArrow)
            rect.adjust(Gain, 0, 0, 0);
        else if (control == CC_ComboBox && part == SC_ComboBoxEditField)
            rect.adjust(0, 0, Gain, 0);
        return rect;
    }
};

} // namespace

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent)
{
    auto* edit = new TEdit(this);
    setLineEdit(edit);
    // When an edit ends (Return, the focus leaving, the drop-down opening) QComboBox would select
    // or add the item that the text names. The operator picked nothing then.
    disconnect(edit, &QLineEdit::editingFinished, this, nullptr);
    disconnect(edit, &QLineEdit::returnPressed, this, nullptr);
    auto* narrowArrow = new NarrowArrowStyle;
    narrowArrow->setParent(this);
    setStyle(narrowArrow);
    // Completion is done here, so that one keystroke makes exactly one change event.
    setCompleter(nullptr);
    // The default lets the wheel take the focus.
    setFocusPolicy(Qt::StrongFocus);
    view()->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, &TComboBox::TextEdited);
    connect(this, &QComboBox::activated, this, &TComboBox::OnChange);
}

void TComboBox::SetTextWithoutItem(const QString& text)
{
    setCurrentIndex(-1);
    setEditText(text);
}

void TComboBox::showPopup()
{
    QComboBox::showPopup();
    // What is typed next replaces the text.
    lineEdit()->selectAll();
    HighlightSelection();
}

// Left alone, the drop-down starts from its first row when no item is selected.
void TComboBox::HighlightSelection()
{
    view()->setCurrentIndex(model()->index(currentIndex(), 0));
}

void TComboBox::keyPressEvent(QKeyEvent* event)
{
    // Only a typed character completes; deleting must be able to remove the completion.
    const QString typed = event->text();
    m_typing = !typed.isEmpty() && typed.front().isPrint();
    QComboBox::keyPressEvent(event);
    m_typing = false;
}

void TComboBox::wheelEvent(QWheelEvent* event)
{
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}

// The open drop-down gets every key, and would take the typed ones for a search of its own.
bool TComboBox::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::KeyPress;
    if ((!press && event->type() != QEvent::ShortcutOverride) || watched != view())
        return QComboBox::eventFilter(watched, event);

    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_F4:
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Qt would pick at the shortcut stage, leaving the press itself to the window.
        if (press)
            PickHighlighted();
        break;
    default:
        if (press)
            keyPressEvent(key);
    }
    event->accept();
    return true;
}

void TComboBox::PickHighlighted()
{
    const QModelIndexList highlighted = view()->selectionModel()->selectedIndexes();
    hidePopup();
    if (highlighted.isEmpty())
        return;
    setCurrentIndex(highlighted.first().row());
    emit OnChange();
}

void TComboBox::TextEdited(const QString& text)
{
    QLineEdit* edit = lineEdit();
    const int cursor = edit->cursorPosition();
    int index = findText(text);
    if (index < 0 && m_typing && !text.isEmpty() && cursor == text.size())
        index = findText(text, Qt::MatchStartsWith);

    if (index >= 0) {
        setCurrentIndex(index);
        edit->setSelection(cursor, int(edit->text().size() - text.size()));
    } else if (currentIndex() >= 0) {
        SetTextWithoutItem(text);
        edit->setCursorPosition(cursor);
    }
    HighlightSelection();
    emit OnChange();
}
