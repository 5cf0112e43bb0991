/*
 * Keeps the direct child widgets of the host as large as the host, after a resize or on request.
 */
#include "platform/engine/CefWindowParent.h"

#include <QResizeEvent>

TCEFWindowParent::TCEFWindowParent(QWidget* parent)
    : QWidget(parent)
{
}

void TCEFWindowParent::UpdateSize()
{
    for (auto* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->setGeometry(rect());
    }
}

void TCEFWindowParent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateSize();
}
