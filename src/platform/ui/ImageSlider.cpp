/*
 * Draws the current picture above a strip of thumbnails and slides between pictures when the
 * current one changes. Mouse and keyboard input goes through setCurrentIndex(), which records the
 * old and new index and the direction and then starts the animation. The animation only asks for
 * repaints; paintEvent() reads its progress and places both pictures from it. Painting and hit
 * testing share the same rectangle methods, so what is drawn and what can be clicked stay in step.
 */
#include "platform/ui/ImageSlider.h"

#include <algorithm>

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace
{
    constexpr int kArrowSize = 40;
    constexpr int kArrowMargin = 14;
    const QColor kBackground(34, 38, 44);
    const QColor kStrip(24, 27, 32);
    const QColor kCell(48, 53, 60);
    const QColor kCurrentFrame(40, 211, 0);
} // namespace

ImageSlider::ImageSlider(QWidget* parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent() has to cover the whole widget: the
    // picture area and the strip together do.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(700);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // Once the slide has ended there is no outgoing picture. Stopping the animation early does not
    // raise this signal, so clear() has to reset m_previous itself.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        m_previous = -1;
        update();
    });
}

ImageSlider::~ImageSlider() = default;

void ImageSlider::addImage(const QImage& image)
{
    Picture picture;
    picture.full = QPixmap::fromImage(image);
    picture.thumbnail = thumbnailOf(picture.full);
    m_pictures.append(picture);
    // The first picture appears at once, without a slide, since there is nothing to slide out.
    if (m_current < 0) {
        m_current = 0;
        update();
        emit currentChanged(m_current);
        return;
    }
    update();
}

void ImageSlider::clear()
{
    m_animation->stop();
    m_pictures.clear();
    m_current = -1;
    m_previous = -1;
    update();
}

void ImageSlider::setCurrentIndex(int index)
{
    if (index < 0 || index >= count() || index == m_current) {
        return;
    }
    // A change during a slide cuts it short: the picture that was coming in becomes the outgoing
    // one, and the new slide starts from the beginning.
    m_animation->stop();
    m_previous = m_current;
    m_direction = index > m_current ? 1 : -1;
    m_current = index;
    m_animation->start();
    update();
    // Sent as the slide starts, not when it ends.
    emit currentChanged(m_current);
}

void ImageSlider::setAnimationTime(int ms)
{
    m_animation->setDuration(ms);
}

int ImageSlider::animationTime() const
{
    return m_animation->duration();
}

void ImageSlider::setThumbnailSize(const QSize& size)
{
    m_thumbnailSize = size;
    for (Picture& picture : m_pictures) {
        // Scaled from the full picture, not from the old thumbnail, so enlarging loses no detail.
        picture.thumbnail = thumbnailOf(picture.full);
    }
    update();
}

void ImageSlider::setThumbnailIndent(int indent)
{
    m_indent = indent;
    update();
}

bool ImageSlider::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

QSize ImageSlider::sizeHint() const
{
    return QSize(640, 480 + stripHeight());
}

int ImageSlider::stripHeight() const
{
    // One indent above and one below the thumbnails: 63 + 2 * 6 = 75 pixels with the default
    // sizes.
    return m_thumbnailSize.height() + 2 * m_indent;
}

QRect ImageSlider::pictureArea() const
{
    // In a widget lower than the strip the area is empty and the strip starts at the top.
    return QRect(0, 0, width(), std::max(0, height() - stripHeight()));
}

int ImageSlider::stripScroll() const
{
    // The whole strip when it fits, else scrolled so that the current thumbnail stands in the middle.
    const int step = m_thumbnailSize.width() + m_indent;
    // With the default sizes a step is 81, so ten thumbnails are 6 + 810 = 816 long. In a widget
    // 1000 wide the scroll is -92, which moves the strip right and centres it. In one 640 wide
    // with picture 5 current, the centre is 448 and the scroll 448 - 320 = 128.
    const int length = m_indent + count() * step;
    if (length <= width() || m_current < 0) {
        return length <= width() ? -(width() - length) / 2 : 0;
    }
    const int centre = m_indent + m_current * step + m_thumbnailSize.width() / 2;
    // The limits keep the strip from leaving a gap at either end; the length exceeds the width
    // here, so the upper one is above 0.
    return std::clamp(centre - width() / 2, 0, length - width());
}

QRect ImageSlider::thumbnailRect(int index) const
{
    if (index < 0 || index >= count()) {
        return QRect();
    }
    const int step = m_thumbnailSize.width() + m_indent;
    return QRect(QPoint(m_indent + index * step - stripScroll(), pictureArea().bottom() + 1 + m_indent),
                 m_thumbnailSize);
}

QRect ImageSlider::previousArrowRect() const
{
    if (count() < 2) {
        return QRect();
    }
    const QRect area = pictureArea();
    return QRect(area.left() + kArrowMargin, area.center().y() - kArrowSize / 2, kArrowSize, kArrowSize);
}

QRect ImageSlider::nextArrowRect() const
{
    if (count() < 2) {
        return QRect();
    }
    const QRect area = pictureArea();
    return QRect(area.right() - kArrowMargin - kArrowSize, area.center().y() - kArrowSize / 2, kArrowSize, kArrowSize);
}

QPixmap ImageSlider::thumbnailOf(const QPixmap& full) const
{
    if (full.isNull()) {
        return full;
    }
    // As many pixels as the picture has per logical pixel, so that a dense picture stays sharp.
    QPixmap thumbnail =
        full.scaled(m_thumbnailSize * full.devicePixelRatio(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // At a ratio of 2 the picture was scaled to fit 150 × 126 pixels; setting the ratio makes it
    // count as at most 75 × 63 again.
    thumbnail.setDevicePixelRatio(full.devicePixelRatio());
    return thumbnail;
}

void ImageSlider::drawPicture(QPainter& painter, int index, int offset) const
{
    if (index < 0 || index >= count()) {
        return;
    }
    const QPixmap& picture = m_pictures.at(index).full;
    const QRect area = pictureArea();
    // Measured in logical pixels. A picture larger than the area sticks out evenly on opposite
    // sides, and the clip set in paintEvent() cuts it.
    QRect place(QPoint(0, 0), picture.deviceIndependentSize().toSize());
    place.moveCenter(area.center());
    place.translate(offset, 0);
    painter.drawPixmap(place, picture);
}

void ImageSlider::drawArrow(QPainter& painter, const QRect& area, bool pointsLeft) const
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 110));
    painter.drawEllipse(area);
    QPen pen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF c = QRectF(area).center();
    // The sign turns the chevron: with 4 its ends lie right of the centre and its tip left, so it
    // points left.
    const qreal d = pointsLeft ? 4 : -4;
    QPainterPath chevron;
    chevron.moveTo(c.x() + d, c.y() - 9);
    chevron.lineTo(c.x() - d, c.y());
    chevron.lineTo(c.x() + d, c.y() + 9);
    painter.drawPath(chevron);
}

void ImageSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = pictureArea();
    painter.fillRect(area, kBackground);

    painter.save();
    painter.setClipRect(area);
    if (isAnimating() && m_previous >= 0) {
        const qreal progress = m_animation->currentValue().toReal();
        // The two pictures stay one area width apart. In an area 640 wide, a quarter of the way
        // with direction 1, the old one is drawn at -160 and the new one at +480.
        const int travelled = qRound(progress * area.width());
        drawPicture(painter, m_previous, -m_direction * travelled);
        drawPicture(painter, m_current, m_direction * (area.width() - travelled));
    } else {
        drawPicture(painter, m_current, 0);
    }
    painter.restore();

    if (m_current > 0) {
        drawArrow(painter, previousArrowRect(), true);
    }
    if (m_current >= 0 && m_current < count() - 1) {
        drawArrow(painter, nextArrowRect(), false);
    }

    painter.fillRect(QRect(0, area.bottom() + 1, width(), stripHeight()), kStrip);
    for (int i = 0; i < count(); ++i) {
        const QRect cell = thumbnailRect(i);
        if (!cell.intersects(rect())) {
            continue;
        }
        painter.fillRect(cell, kCell);
        const QPixmap& thumbnail = m_pictures.at(i).thumbnail;
        QRect place(QPoint(0, 0), thumbnail.deviceIndependentSize().toSize());
        place.moveCenter(cell.center());
        painter.drawPixmap(place, thumbnail);
        if (i == m_current) {
            painter.setPen(QPen(kCurrentFrame, 2));
            painter.setBrush(Qt::NoBrush);
            // The pen is 2 wide and centred on the outline, so moving the outline in by 1 keeps
            // the frame inside the cell.
            painter.drawRect(cell.adjusted(1, 1, -1, -1));
        } else {
            // A translucent black over the thumbnail dims those that are not current.
            painter.fillRect(cell, QColor(0, 0, 0, 90));
        }
    }
}

void ImageSlider::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The arrow's rectangle exists even at the first picture, where no arrow is drawn, so the
    // index is tested as well, just as in paintEvent().
    if (m_current > 0 && previousArrowRect().contains(at)) {
        setCurrentIndex(m_current - 1);
        return;
    }
    if (m_current >= 0 && m_current < count() - 1 && nextArrowRect().contains(at)) {
        setCurrentIndex(m_current + 1);
        return;
    }
    for (int i = 0; i < count(); ++i) {
        if (thumbnailRect(i).contains(at)) {
            setCurrentIndex(i);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void ImageSlider::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left && m_current > 0) {
        setCurrentIndex(m_current - 1);
    } else if (event->key() == Qt::Key_Right && m_current >= 0 && m_current < count() - 1) {
        setCurrentIndex(m_current + 1);
    } else {
        // Other keys, and the arrow keys at either end, go to the base class, which leaves them
        // for the parent widget.
        QWidget::keyPressEvent(event);
    }
}
