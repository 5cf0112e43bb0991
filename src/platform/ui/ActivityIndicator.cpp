#include "platform/ui/ActivityIndicator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainter>
#include <QPainterPath>

namespace
{
    constexpr int kFrameMs = 33;
    constexpr qint64 kCycleMs = 1400; // one stretch and shrink of the arc
    constexpr qreal kMinSpan = 20.0;
    constexpr qreal kMaxSpan = 270.0;
    constexpr qreal kTurnPerCycle = 300.0; // the whole arc's turn per cycle, besides the stretching
} // namespace

ActivityIndicator::ActivityIndicator(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_tick.setInterval(kFrameMs);
    connect(&m_tick, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_clock.start();
}

ActivityIndicator::~ActivityIndicator() = default;

void ActivityIndicator::setActive(bool active)
{
    m_active = active;
    updateTicking();
    update();
}

QPair<qreal, qreal> ActivityIndicator::arcAt(qint64 msecs)
{
    const auto easeInOut = [](qreal x) { return (1.0 - std::cos(std::clamp(x, 0.0, 1.0) * std::numbers::pi)) / 2.0; };
    const qint64 cycle = msecs / kCycleMs;
    const qreal phase = static_cast<qreal>(msecs % kCycleMs) / kCycleMs;
    const qreal stretch = kMaxSpan - kMinSpan;
    // The head runs ahead in the first half (the arc grows), the tail catches up in the second; each
    // cycle starts where the last one's tail ended, while the whole arc keeps turning.
    const qreal head = stretch * easeInOut(phase * 2.0);
    const qreal tail = stretch * easeInOut(phase * 2.0 - 1.0);
    const qreal turned = static_cast<qreal>(cycle) * (stretch + kTurnPerCycle) + phase * kTurnPerCycle;
    return {std::fmod(turned + tail, 360.0), kMinSpan + head - tail};
}

void ActivityIndicator::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    if (!m_active) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width(), height());
    const qreal pen = std::max(2.0, side / 12.0);
    const qreal diameter = side * 0.5;
    QRectF circle(0, 0, diameter, diameter);
    circle.moveCenter(QRectF(rect()).center());
    const auto [start, span] = arcAt(m_clock.elapsed());
    QPen arcPen(palette().color(QPalette::Highlight), pen, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(arcPen);
    // Qt's angles run counter-clockwise in sixteenths of a degree; the arc turns clockwise.
    painter.drawArc(circle, static_cast<int>(-start * 16), static_cast<int>(-span * 16));
}

void ActivityIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateTicking();
}

void ActivityIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateTicking();
}

void ActivityIndicator::updateTicking()
{
    if (m_active && isVisible()) {
        m_tick.start();
    } else {
        m_tick.stop();
    }
}
