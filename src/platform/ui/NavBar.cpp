#include "platform/ui/NavBar.h"

#include <QButtonGroup>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace
{
    QIcon hamburgerIcon()
    {
        QPixmap pixmap(NavBar::kPictureSize, NavBar::kPictureSize);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(80, 80, 80), 2.5, Qt::SolidLine, Qt::RoundCap));
        for (int y : {6, 12, 18}) {
            painter.drawLine(QPointF(4, y), QPointF(20, y));
        }
        return QIcon(pixmap);
    }

    const char* const kItemStyle = "QToolButton { border: none; padding: 8px 10px; text-align: left; }"
                                   "QToolButton:hover { background: palette(midlight); }"
                                   "QToolButton:checked { background: palette(highlight);"
                                   " color: palette(highlighted-text); }";
} // namespace

NavBarItem::NavBarItem(const QString& caption, const QIcon& icon, QWidget* parent)
    : QToolButton(parent)
    , m_caption(caption)
{
    setText(caption);
    setToolTip(caption);
    setIcon(icon);
    setIconSize(QSize(NavBar::kPictureSize, NavBar::kPictureSize));
    setCheckable(true);
    setAutoRaise(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setStyleSheet(QString::fromLatin1(kItemStyle));
    setCursor(Qt::PointingHandCursor);
}

void NavBarItem::setCompact(bool compact)
{
    setToolButtonStyle(compact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

NavBar::NavBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NavBar"));
    setFixedWidth(kExpandedWidth);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(2);

    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("NavBarToggle"));
    m_toggle->setIcon(hamburgerIcon());
    m_toggle->setIconSize(QSize(kPictureSize, kPictureSize));
    m_toggle->setAutoRaise(true);
    m_toggle->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 8px 10px; }"));
    layout->addWidget(m_toggle, 0, Qt::AlignLeft);

    m_top = new QVBoxLayout;
    m_top->setSpacing(2);
    m_bottom = new QVBoxLayout;
    m_bottom->setSpacing(2);
    layout->addLayout(m_top);
    layout->addStretch(1);
    layout->addLayout(m_bottom);

    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);

    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(180);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        setFixedWidth(value.toInt());
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        for (NavBarItem* item : std::as_const(m_items)) {
            item->setCompact(!m_expanded);
        }
    });

    connect(m_toggle, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
}

NavBarItem* NavBar::addItem(const QString& group,
                            const QString& name,
                            const QString& caption,
                            const QIcon& icon,
                            Place place)
{
    auto* item = new NavBarItem(caption, icon, this);
    item->setObjectName(name);
    item->setGroupName(group);
    item->setCompact(!m_expanded);
    (place == Place::Top ? m_top : m_bottom)->addWidget(item);
    m_group->addButton(item);
    m_items.append(item);
    connect(item, &QToolButton::clicked, this, [this, item] { emit itemClicked(item); });
    return item;
}

void NavBar::selectItem(NavBarItem* item)
{
    if (item) {
        item->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; let go of it to clear the highlight.
    if (QAbstractButton* checked = m_group->checkedButton()) {
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
}

NavBarItem* NavBar::selectedItem() const
{
    return static_cast<NavBarItem*>(m_group->checkedButton());
}

void NavBar::setExpanded(bool expanded, bool animated)
{
    if (expanded == m_expanded && m_animation->state() != QAbstractAnimation::Running) {
        return;
    }
    m_expanded = expanded;
    m_animation->stop();
    const int target = expanded ? kExpandedWidth : kCollapsedWidth;
    if (expanded) {
        // The captions come back as the bar opens; they fold away once it has closed.
        for (NavBarItem* item : std::as_const(m_items)) {
            item->setCompact(false);
        }
    }
    if (!animated) {
        setFixedWidth(target);
        for (NavBarItem* item : std::as_const(m_items)) {
            item->setCompact(!expanded);
        }
        return;
    }
    m_animation->setStartValue(width());
    m_animation->setEndValue(target);
    m_animation->start();
}
