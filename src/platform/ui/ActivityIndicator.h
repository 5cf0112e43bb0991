#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

/**
 * A running activity indicator in the elastic-circle style: an arc that turns and stretches and
 * shrinks as it goes. It runs from creation on; it only repaints while it is visible.
 */
class ActivityIndicator final : public QWidget
{
    Q_OBJECT

public:
    explicit ActivityIndicator(QWidget* parent = nullptr);
    ~ActivityIndicator() override;

    bool isActive() const { return m_active; }
    void setActive(bool active);

    /** The arc's start and span in degrees at `msecs` into the animation (both change over time). */
    static QPair<qreal, qreal> arcAt(qint64 msecs);

    QSize sizeHint() const override { return {113, 96}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateTicking();

    QTimer m_tick;
    QElapsedTimer m_clock;
    bool m_active = true;
};
