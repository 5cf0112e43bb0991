#include "platform/ui/LargeMenuItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidgetAction>

LargeMenuItem::LargeMenuItem(QWidgetAction* action, QMenu* menu)
    : QWidget(menu)
    , m_action(action)
    , m_menu(menu)
{
    setAttribute(Qt::WA_Hover);
    setAutoFillBackground(true);
    setMouseTracking(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 12, 6);
    row->setSpacing(10);
    // The column stays when an item has no picture, so the captions line up.
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setFixedSize(kPictureSize, kPictureSize);
    row->addWidget(m_picture, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("caption"));
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("description"));
    texts->addWidget(m_caption);
    texts->addWidget(m_description);
    row->addLayout(texts, 1);
    refresh();
    // A menu that closes under the cursor sends its item no leave event: each opening starts plain.
    connect(menu, &QMenu::aboutToHide, this, [this] { setHighlighted(false); });
}

void LargeMenuItem::refresh()
{
    m_picture->setPixmap(m_action->icon().pixmap(kPictureSize, kPictureSize));
    m_caption->setText(m_action->text());
    m_description->setText(m_action->statusTip());
    m_description->setVisible(!m_action->statusTip().isEmpty());
    setEnabled(m_action->isEnabled());
}

void LargeMenuItem::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHighlighted(true);
    if (QMenu* sub = m_action->menu()) {
        sub->popup(mapToGlobal(QPoint(width(), 0)));
    }
}

void LargeMenuItem::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHighlighted(false);
}

void LargeMenuItem::setHighlighted(bool on)
{
    setBackgroundRole(on ? QPalette::Highlight : QPalette::Window);
    setForegroundRole(on ? QPalette::HighlightedText : QPalette::WindowText);
}

void LargeMenuItem::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (!isEnabled() || !rect().contains(event->position().toPoint())) {
        return;
    }
    if (QMenu* sub = m_action->menu()) {
        sub->popup(mapToGlobal(QPoint(width(), 0)));
        return;
    }
    m_menu->close();
    m_action->trigger();
}
