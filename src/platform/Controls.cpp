#include "platform/Controls.h"

#include <QEvent>
#include <QPainter>

#include <limits>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max());
}

TDisplayEdit::TDisplayEdit(QWidget* parent) : TEdit(parent)
{
    KeepReadable();
}

void TDisplayEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        KeepReadable();
    TEdit::changeEvent(event);
}

// A label's colours. Only the disabled ones are set, so the active ones go on following the theme.
void TDisplayEdit::KeepReadable()
{
    QPalette colours = palette();
    colours.setBrush(QPalette::Disabled, QPalette::Text,
                     colours.brush(QPalette::Active, QPalette::WindowText));
    colours.setBrush(QPalette::Disabled, QPalette::Base,
                     colours.brush(QPalette::Active, QPalette::Window));
    setPalette(colours);
}

void TGroupBox::paintEvent(QPaintEvent*)
{
    constexpr int Indent = 8;
    constexpr int Gap = 3;
    const QRect caption(QPoint(Indent, 0), fontMetrics().size(Qt::TextSingleLine, title()));

    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::TextSingleLine, title());

    // Thinned text colour shows on a light and on a dark theme alike.
    QColor line = palette().color(QPalette::Active, QPalette::WindowText);
    line.setAlphaF(0.25f);
    painter.setPen(line);
    painter.setClipRegion(QRegion(rect()) - caption.adjusted(-Gap, 0, Gap, 0));
    painter.drawRect(rect().adjusted(0, caption.height() / 2, -1, -1));
}
