#include "platform/Placement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// On X11 the frame is unknown until the window manager has mapped the window. So the window is
// placed without it when shown, and once more at its first exposure.
class Placement : public QObject
{
public:
    Placement(QWidget* window, QSize outerSize)
        : QObject(window), m_window(window), m_outerSize(outerSize)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWindow* handle = m_window->windowHandle();
        if (watched == m_window && event->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            handle->installEventFilter(this);
            Place();
        } else if (event->type() == QEvent::Expose && handle->isExposed()) {
            handle->removeEventFilter(this);
            Place();
        }
        return false;
    }

private:
    void Place()
    {
        if (m_window->isMaximized() || m_window->isFullScreen())
            return;
        const QMargins frame = m_window->windowHandle()->frameMargins();
        QSize client = m_window->size();
        if (m_outerSize.isValid()) {
            // A thick frame must not cut a control off.
            const QRect controls = m_window->childrenRect();
            client = m_outerSize.shrunkBy(frame).expandedTo(
                {controls.right() + 1, controls.bottom() + 1});
        }
        QRect outer(QPoint(), client.grownBy(frame));
        outer.moveCenter(m_window->screen()->geometry().center());
        // Not resize() and move(): they ask for different X11 gravities, and the window manager
        // may still go by the first when it gets the second.
        m_window->setGeometry(outer.marginsRemoved(frame));
    }

    QWidget* m_window;
    QSize m_outerSize;
};

} // namespace

void CentreWhenShown(QWidget* window, QSize outerSize)
{
    new Placement(window, outerSize);
}
