#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

/**
 * The sizes of a window laid out at a design density (pixels per inch), as the program's logical
 * pixels, which are at 96 per inch (Qt scales those to a denser screen).
 *
 * A size becomes whole pixels rounded to the nearest, halves away from zero, as Windows scales a form
 * to its screen; so a font height of 14 at 125 pixels per inch (10.75) becomes 11 pixels.
 */
class DesignScale final
{
public:
    static constexpr int kScreenPixelsPerInch = 96;

    explicit constexpr DesignScale(int pixelsPerInch)
        : m_pixelsPerInch(pixelsPerInch)
    {
    }

    /** `design` pixels as whole logical pixels. */
    constexpr int pixels(int design) const
    {
        const int scaled = design * kScreenPixelsPerInch;
        const int half = m_pixelsPerInch / 2;
        return scaled >= 0 ? (scaled + half) / m_pixelsPerInch : -((-scaled + half) / m_pixelsPerInch);
    }

    /** How many design pixels make one logical pixel: the device pixel ratio of a picture drawn in design pixels. */
    constexpr double designPixelsPerPixel() const { return double(m_pixelsPerInch) / kScreenPixelsPerInch; }

    /** `design` pixels as points, the unit of printed fonts. */
    constexpr double points(double design) const { return design * 72.0 / m_pixelsPerInch; }

    constexpr QSize size(int width, int height) const { return QSize(pixels(width), pixels(height)); }
    constexpr QSize size(QSize design) const { return size(design.width(), design.height()); }
    constexpr QRect rect(int x, int y, int width, int height) const
    {
        return QRect(pixels(x), pixels(y), pixels(width), pixels(height));
    }

    /** A font of `family` whose characters are `height` design pixels high. */
    QFont font(const QString& family, int height) const
    {
        QFont font(family);
        font.setPixelSize(pixels(height));
        return font;
    }

private:
    int m_pixelsPerInch;
};
