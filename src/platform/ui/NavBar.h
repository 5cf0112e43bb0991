#pragma once

#include <QIcon>
#include <QList>
#include <QToolButton>
#include <QWidget>

#include "platform/ui/DesignScale.h"

class QButtonGroup;
class QVBoxLayout;
class QVariantAnimation;

/** One item of the navigation bar, in a group of its own. Emits `clicked()` when the user picks it. */
class NavBarItem final : public QToolButton
{
    Q_OBJECT

public:
    /** `padding` is the style sheet's room around the picture and the caption. */
    NavBarItem(const QString& caption, const QIcon& icon, int pictureSize, const QString& padding, QWidget* parent);

    QString caption() const { return m_caption; }

    /** The name of the item's group. */
    QString groupName() const { return m_group; }
    void setGroupName(const QString& name) { m_group = name; }

    /** Shows the caption beside the picture, or the picture alone. */
    void setCompact(bool compact);

private:
    QString m_caption;
    QString m_group;
};

/**
 * A hamburger-style navigation bar: groups of one item each, some at the top, some at the bottom; the
 * clicked item stays highlighted; the bar folds to its pictures and opens again with an animation.
 * Its sizes are design numbers at the density of the window that holds it.
 */
class NavBar final : public QWidget
{
    Q_OBJECT

public:
    enum class Place
    {
        Top,
        Bottom,
    };

    explicit NavBar(const DesignScale& design, QWidget* parent = nullptr);

    /** Adds a group named `group` holding one item named `name`; top groups and bottom groups keep their order. */
    NavBarItem* addItem(const QString& group,
                        const QString& name,
                        const QString& caption,
                        const QIcon& icon,
                        Place place);

    QList<NavBarItem*> items() const { return m_items; }

    /** Highlights `item` without running its handler (nullptr clears the highlight). */
    void selectItem(NavBarItem* item);
    NavBarItem* selectedItem() const;

    bool isExpanded() const { return m_expanded; }
    /** Opens or folds the bar; `animated` plays the width change. */
    void setExpanded(bool expanded, bool animated = true);

    /** The width of the open bar, of the folded one, and the pictures' size, in logical pixels. */
    int expandedWidth() const { return m_design.pixels(kDesignExpandedWidth); }
    int collapsedWidth() const { return m_design.pixels(kDesignCollapsedWidth); }
    int pictureSize() const { return m_design.pixels(kDesignPictureSize); }

signals:
    /** The user picked `item` (its highlight is already set). */
    void itemClicked(NavBarItem* item);

private:
    static constexpr int kDesignExpandedWidth = 241;
    static constexpr int kDesignCollapsedWidth = 48;
    static constexpr int kDesignPictureSize = 24;

    DesignScale m_design;
    QVBoxLayout* m_top = nullptr;
    QVBoxLayout* m_bottom = nullptr;
    QToolButton* m_toggle = nullptr;
    QButtonGroup* m_group = nullptr;
    QVariantAnimation* m_animation = nullptr;
    QList<NavBarItem*> m_items;
    bool m_expanded = true;
};
