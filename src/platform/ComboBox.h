#pragma once

// The window's drop-down list: an editable text with items it never adds to. It raises
// OnChange once for every edit of its text and once for every pick, the item already
// selected included, and ItemIndex tells which item the text is: the picked one, the one
// the typed text completed to, or -1 while the text matches no item. That one selection is
// also what the arrow keys, the wheel and the drop-down start from.

#include <QComboBox>

class TComboBox : public QComboBox
{
    Q_OBJECT
    // A start state the stored form can give: a text shown with no item selected.
    Q_PROPERTY(QString textWithoutItem READ Text WRITE SetTextWithoutItem)

public:
    explicit TComboBox(QWidget* parent = nullptr);

    int ItemIndex() const { return currentIndex(); }
    QString Text() const { return currentText(); }
    void SetTextWithoutItem(const QString& text);
    void showPopup() override;

signals:
    void OnChange();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TextEdited(const QString& text);
    void HighlightSelection();
    void PickHighlighted();

    bool m_typing = false;
};
