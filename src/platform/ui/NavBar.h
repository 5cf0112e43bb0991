#pragma once

#include <QIcon>
#include <QList>
#include <QToolButton>
#include <QWidget>

class QButtonGroup;
class QVBoxLayout;
class QVariantAnimation;

/** One item of the navigation bar, in a group of its own. Emits `clicked()` when the user picks it. */
class NavBarItem final : public QToolButton
{
    Q_OBJECT

public:
    NavBarItem(const QString& caption, const QIcon& icon, QWidget* parent);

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

    explicit NavBar(QWidget* parent = nullptr);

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

    static constexpr int kExpandedWidth = 241;
    static constexpr int kCollapsedWidth = 48;
    static constexpr int kPictureSize = 24;

signals:
    /** The user picked `item` (its highlight is already set). */
    void itemClicked(NavBarItem* item);

private:
    QVBoxLayout* m_top = nullptr;
    QVBoxLayout* m_bottom = nullptr;
    QToolButton* m_toggle = nullptr;
    QButtonGroup* m_group = nullptr;
    QVariantAnimation* m_animation = nullptr;
    QList<NavBarItem*> m_items;
    bool m_expanded = true;
};
