#include "platform/PortSelectDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSerialPortInfo>
#include <QVBoxLayout>

PortSelectDialog::PortSelectDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PortSelectDialog"));
    setWindowTitle(QStringLiteral("Select Port"));

    m_ports = new QComboBox(this);
    m_ports->setObjectName(QStringLiteral("Ports"));
    m_ports->setEditable(true);
    m_ports->setInsertPolicy(QComboBox::NoInsert);
    m_ports->setMinimumContentsLength(24);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        m_ports->addItem(info.systemLocation());
        m_ports->setItemData(m_ports->count() - 1, info.description(), Qt::ToolTipRole);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Port:"), m_ports);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString PortSelectDialog::Ask(QWidget* parent)
{
    PortSelectDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.m_ports->currentText().trimmed();
}
