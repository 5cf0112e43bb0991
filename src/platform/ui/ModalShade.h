#pragma once

#include <QPointer>
#include <QWidget>

/**
 * The shading layer laid over a window while a modal window is up (the adorner manager's guides).
 * Switching it on twice and off once leaves it off: callers pair their own calls.
 */
class ModalShade final : public QWidget
{
    Q_OBJECT

public:
    explicit ModalShade(QWidget* window);

    void setGuidesActive(bool active);
    bool guidesActive() const { return m_active; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_window;
    bool m_active = false;
};
