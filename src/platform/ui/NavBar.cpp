/*
 * Shows a vertical bar of checkable buttons below a toggle button and folds it between two widths.
 * addItem() places a button in the top or bottom layout, but all items share one exclusive button
 * group, so a single highlight serves both ends. A user's click is passed on as itemClicked(),
 * while selectItem() moves only the highlight. setExpanded() records the wanted state in
 * m_expanded and sets the width at once or through the animation, whose end handler brings the
 * captions in line with that state.
 */
#include "platform/ui/NavBar.h"

#include <QButtonGroup>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace
{
    // Drawn on a 24-pixel grid, scaled to `size`.
    QIcon hamburgerIcon(int size)
    {
        QPixmap pixmap(size, size);
        // A new pixmap's contents are undefined, so it is cleared before drawing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // From here on coordinates and pen width are in grid units: at size 48 the line at y = 6
        // lands on 12 and the pen of 2.5 is 5 pixels wide.
        painter.scale(size / 24.0, size / 24.0);
        painter.setPen(QPen(QColor(80, 80, 80), 2.5, Qt::SolidLine, Qt::RoundCap));
        for (int y : {6, 12, 18}) {
            painter.drawLine(QPointF(4, y), QPointF(20, y));
        }
        return QIcon(pixmap);
    }

    // Room around an item's picture and caption: 8 design pixels above and below, 10 at the sides.
    QString itemPadding(const DesignScale& design)
    {
        return QStringLiteral("padding: %1px %2px;").arg(design.pixels(8)).arg(design.pixels(10));
    }
} // namespace

NavBarItem::NavBarItem(const QString& caption,
                       const QIcon& icon,
                       int pictureSize,
                       const QString& padding,
                       QWidget* parent)
    : QToolButton(parent)
    , m_caption(caption)
{
    setText(caption);
    setToolTip(caption);
    setIcon(icon);
    setIconSize(QSize(pictureSize, pictureSize));
    setCheckable(true);
    setAutoRaise(true);
    // Expanding sideways lets the hover and checked backgrounds span the whole bar.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setStyleSheet(QStringLiteral("QToolButton { border: none; %1 text-align: left; }"
                                 "QToolButton:hover { background: palette(midlight); }"
                                 "QToolButton:checked { background: palette(highlight);"
                                 " color: palette(highlighted-text); }")
                      .arg(padding));
    setCursor(Qt::PointingHandCursor);
}

// The tooltip set in the constructor still tells the caption when only the picture shows.
void NavBarItem::setCompact(bool compact)
{
    setToolButtonStyle(compact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

NavBar::NavBar(const DesignScale& design, QWidget* parent)
    : QWidget(parent)
    , m_design(design)
{
    setObjectName(QStringLiteral("NavBar"));
    setFixedWidth(expandedWidth());
    setAutoFillBackground(true);

    const int gap = design.pixels(2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, design.pixels(4), 0, design.pixels(4));
    layout->setSpacing(gap);

    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("NavBarToggle"));
    m_toggle->setIcon(hamburgerIcon(pictureSize()));
    m_toggle->setIconSize(QSize(pictureSize(), pictureSize()));
    m_toggle->setAutoRaise(true);
    m_toggle->setStyleSheet(QStringLiteral("QToolButton { border: none; %1 }").arg(itemPadding(design)));
    layout->addWidget(m_toggle, 0, Qt::AlignLeft);

    m_top = new QVBoxLayout;
    m_top->setSpacing(gap);
    m_bottom = new QVBoxLayout;
    m_bottom->setSpacing(gap);
    layout->addLayout(m_top);
    // The stretch takes up the free height and so pushes the bottom items down.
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
    // Reads m_expanded when the run ends, so the captions match the latest request. A folding bar
    // keeps its captions until this point.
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
    auto* item = new NavBarItem(caption, icon, pictureSize(), itemPadding(m_design), this);
    item->setObjectName(name);
    item->setGroupName(group);
    // An item added while the bar is folded starts without its caption.
    item->setCompact(!m_expanded);
    (place == Place::Top ? m_top : m_bottom)->addWidget(item);
    m_group->addButton(item);
    m_items.append(item);
    // clicked() is not raised by setChecked(), which is why selectItem() does not end up here.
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
        // While the group is exclusive it refuses to uncheck its checked button. Exclusivity is
        // restored right after, so the next click highlights one item again.
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
}

NavBarItem* NavBar::selectedItem() const
{
    // The cast holds because only addItem() puts buttons into the group; with none checked the
    // result is null.
    return static_cast<NavBarItem*>(m_group->checkedButton());
}

void NavBar::setExpanded(bool expanded, bool animated)
{
    // A repeated request is dropped only when the bar is at rest. During a run it goes on, so that
    // a call with `animated` false can jump straight to the final width.
    if (expanded == m_expanded && m_animation->state() != QAbstractAnimation::Running) {
        return;
    }
    m_expanded = expanded;
    // Stopping a run midway raises no finished(), so the interrupted run does not touch the
    // captions.
    m_animation->stop();
    const int target = expanded ? expandedWidth() : collapsedWidth();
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
    // Starts from the present width, not from the full one: a bar stopped at 120 pixels while
    // opening folds from 120 without a jump.
    m_animation->setStartValue(width());
    m_animation->setEndValue(target);
    m_animation->start();
}
