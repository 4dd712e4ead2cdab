#pragma once

// "Select Port": offers the machine's serial ports and takes a typed device path too,
// since pseudo-terminals and some adapters are not listed.

#include <QDialog>

class QComboBox;

class PortSelectDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PortSelectDialog(QWidget* parent = nullptr);

    // The chosen port, or an empty text when the operator picked none.
    static QString Ask(QWidget* parent);

private:
    QComboBox* m_ports;
};
