#include "platform/ui/LargeMenuItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace
{
    constexpr int kRightMargin = 12;
} // namespace

LargeMenuItem::LargeMenuItem(QWidgetAction* action, QMenu* menu)
    : QWidget(menu)
    , m_action(action)
    , m_menu(menu)
{
    setAttribute(Qt::WA_Hover);
    setAutoFillBackground(true);
    setMouseTracking(true);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(8, 6, kRightMargin, 6);
    m_row->setSpacing(10);
    // The column stays when an item has no picture, so the captions line up.
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setFixedSize(kPictureSize, kPictureSize);
    m_row->addWidget(m_picture, 0, Qt::AlignVCenter);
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
    m_row->addLayout(texts, 1);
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
    // An item with a submenu keeps room for its arrow at the right.
    QMargins margins = m_row->contentsMargins();
    margins.setRight(kRightMargin + (m_action->menu() ? arrowSize() + kRightMargin / 2 : 0));
    m_row->setContentsMargins(margins);
}

int LargeMenuItem::arrowSize() const
{
    return style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this);
}

void LargeMenuItem::openSubmenu()
{
    // The menu places the submenu beside itself (or on its other side at the screen's edge), from
    // the item's place in the menu as it stands, which the item's own width may not yet show.
    m_menu->setActiveAction(m_action);
}

void LargeMenuItem::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!m_action->menu()) {
        return;
    }
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    const int size = arrowSize();
    option.rect = QRect(width() - kRightMargin - size, (height() - size) / 2, size, size);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowRight, &option, &painter, this);
}

void LargeMenuItem::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHighlighted(true);
    if (m_action->menu()) {
        openSubmenu();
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
    if (m_action->menu()) {
        openSubmenu();
        return;
    }
    m_menu->close();
    m_action->trigger();
}
