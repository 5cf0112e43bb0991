#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QMenu;
class QWidgetAction;

/**
 * The face of a large popup item: its action's picture (32 × 32) on the left, beside its caption in
 * bold over its description; it follows the action's changes. A click runs the action and closes
 * the menu; an item with a submenu shows an arrow and opens the submenu beside the menu.
 */
class LargeMenuItem final : public QWidget
{
    Q_OBJECT

public:
    LargeMenuItem(QWidgetAction* action, QMenu* menu);

    static constexpr int kPictureSize = 32;

    /** Shows the action's present picture, caption, description and state. */
    void refresh();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int arrowSize() const;
    void openSubmenu();
    void setHighlighted(bool on);

    QWidgetAction* m_action;
    QMenu* m_menu;
    QHBoxLayout* m_row = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_description = nullptr;
};
