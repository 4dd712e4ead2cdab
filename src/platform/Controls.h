#pragma once

// The stored form's simple controls, where Qt's own fall short.

#include <QGroupBox>
#include <QLineEdit>

// An edit with no length limit: QLineEdit cuts its text at 32,767 without a word.
class TEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);
};

// An edit that stays disabled and is there to be read, so its text is not greyed.
class TDisplayEdit : public TEdit
{
    Q_OBJECT

public:
    explicit TDisplayEdit(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void KeepReadable();
};

// A group box with its title set into the frame's top line. Qt's styles draw the frame below the
// title, where the stored form has its first controls.
class TGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};
