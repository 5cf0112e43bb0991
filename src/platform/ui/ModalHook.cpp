/*
 * Filters the application's events for windows being shown and hidden and turns them into one
 * begin and one end signal. eventFilter() hands windows to opened() and closed(), which share the
 * set m_open. The signals mark its change from empty to one window and back to empty.
 */
#include "platform/ui/ModalHook.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QWidget>

namespace
{
    bool countsAsModal(const QWidget* widget)
    {
        return widget->isWindow() && widget->windowModality() != Qt::NonModal
               && !qobject_cast<const QFileDialog*>(widget);
    }
} // namespace

ModalHook::ModalHook(QObject* parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

ModalHook::~ModalHook()
{
    // The application object may already be gone when the hook is destroyed.
    if (qApp) {
        qApp->removeEventFilter(this);
    }
}

bool ModalHook::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Spontaneous shows and hides come from minimising and restoring, not from opening or closing.
    if ((type == QEvent::Show || type == QEvent::Hide) && !event->spontaneous() && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (type == QEvent::Show && countsAsModal(widget)) {
            opened(widget);
        } else if (type == QEvent::Hide && m_open.contains(widget)) {
            closed(widget);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ModalHook::opened(QObject* window)
{
    if (m_open.contains(window)) {
        return;
    }
    m_open.insert(window);
    // A window destroyed while shown ends its modality too.
    connect(window, &QObject::destroyed, this, [this](QObject* gone) { closed(gone); });
    if (m_open.size() == 1) {
        emit modalBegin();
    }
}

void ModalHook::closed(QObject* window)
{
    if (!m_open.remove(window)) {
        return;
    }
    // A window shown again is connected afresh, so old connections would pile up.
    disconnect(window, &QObject::destroyed, this, nullptr);
    if (m_open.isEmpty()) {
        emit modalEnd();
    }
}
