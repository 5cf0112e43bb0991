/*
 * Lays a translucent dark child widget over a window while it is switched on. An event filter on
 * the window keeps the layer fitted to it.
 */
#include "platform/ui/ModalShade.h"

#include <QEvent>
#include <QPainter>

ModalShade::ModalShade(QWidget* window)
    : QWidget(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("ADOMAN"));
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    hide();
    window->installEventFilter(this);
}

void ModalShade::setGuidesActive(bool active)
{
    m_active = active;
    if (active) {
        // Resizes are not followed while the layer is off, so its size is taken anew.
        setGeometry(m_window->rect());
        // Siblings created later would otherwise cover the layer.
        raise();
        show();
    } else {
        hide();
    }
}

bool ModalShade::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize && m_active) {
        setGeometry(m_window->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void ModalShade::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 90));
}
