#pragma once

#include <QList>
#include <QPixmap>
#include <QSize>
#include <QWidget>

class QImage;
class QVariantAnimation;

/**
 * A picture slider: one picture at a time, at its own size and centred (a larger one is cut at the
 * edges, never scaled), with a strip of thumbnails along the bottom. A change of picture slides the
 * new one in over animationTime() ms. The arrows at both sides, a click on a thumbnail and the Left
 * and Right keys change the picture; there is no wrapping round at either end.
 */
class ImageSlider final : public QWidget
{
    Q_OBJECT

public:
    explicit ImageSlider(QWidget* parent = nullptr);
    ~ImageSlider() override;

    /** Adds a picture at the end; the first one becomes the current picture. */
    void addImage(const QImage& image);
    /** Removes every picture; the current index becomes -1. */
    void clear();
    int count() const { return static_cast<int>(m_pictures.size()); }
    /** The current picture's index, -1 while there is none. */
    int currentIndex() const { return m_current; }
    /** Slides to picture `index`; an index out of range, or the current one, changes nothing. */
    void setCurrentIndex(int index);

    void setAnimationTime(int ms);
    int animationTime() const;
    void setThumbnailSize(const QSize& size);
    QSize thumbnailSize() const { return m_thumbnailSize; }
    /** The space around and between the thumbnails. */
    void setThumbnailIndent(int indent);
    int thumbnailIndent() const { return m_indent; }

    /** The area the pictures are drawn in: all but the strip. */
    QRect pictureArea() const;
    /** Where thumbnail `index` lies (the strip scrolls to keep the current one in view). */
    QRect thumbnailRect(int index) const;
    /** The arrows' places; empty while there are fewer than two pictures. */
    QRect previousArrowRect() const;
    QRect nextArrowRect() const;
    bool isAnimating() const;

    QSize sizeHint() const override;

signals:
    /** The current picture changed: also when the first one arrives. */
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Picture
    {
        QPixmap full;
        QPixmap thumbnail;
    };

    int stripHeight() const;
    int stripScroll() const;
    QPixmap thumbnailOf(const QPixmap& full) const;
    void drawPicture(QPainter& painter, int index, int offset) const;
    void drawArrow(QPainter& painter, const QRect& area, bool pointsLeft) const;

    QList<Picture> m_pictures;
    int m_current = -1;
    int m_previous = -1;
    /** +1 when the new picture comes in from the right, -1 from the left. */
    int m_direction = 1;
    QVariantAnimation* m_animation = nullptr;
    QSize m_thumbnailSize{75, 63};
    int m_indent = 6;
};
