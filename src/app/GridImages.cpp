/*
 * Paints the window's pictures at run time instead of loading them. badge() and star() describe a
 * picture in 24-unit coordinates and hand it to drawn(), which runs the description once for each
 * size and collects the results in one icon. imgGrid() does this on its first call and keeps the
 * list, so the application object must exist by then, as QPixmap needs it.
 */
#include "app/GridImages.h"

#include <cmath>
#include <functional>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include "app/MainWindowDesign.h"

namespace
{
    /**
     * A picture painted on a 24-pixel grid, rendered at the size the main window shows it, at its
     * design size and at the export's 48, so that none of them is a blurred copy of another.
     */
    QIcon drawn(const std::function<void(QPainter&)>& paint)
    {
        QIcon icon;
        for (const int size : {GridImages::pictureSize(), 24, 48}) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            // Maps the 24-unit grid onto the pixmap: at size 48 the factor is 2, so a badge's
            // 20-unit square at (2, 2) covers 40 pixels from (4, 4).
            painter.scale(size / 24.0, size / 24.0);
            paint(painter);
            // Painting has to end before the icon takes the pixmap, which must not be copied while
            // a painter is active on it.
            painter.end();
            icon.addPixmap(pixmap);
        }
        return icon;
    }

    QIcon badge(const QColor& colour, const QString& letter)
    {
        return drawn([colour, letter](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawRoundedRect(QRectF(2, 2, 20, 20), 5, 5);
            QFont font = p.font();
            // A size in pixels counts in grid units and scales with the painter; a point size
            // would also depend on the screen's density.
            font.setPixelSize(13);
            font.setBold(true);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, letter);
        });
    }

    QIcon star(const QColor& fill, const QColor& outline)
    {
        return drawn([fill, outline](QPainter& p) {
            QPolygonF shape;
            // Ten corners, 36 degrees apart, alternate between the outer radius 10 and the inner
            // 4.2. The first angle is -90 degrees, which points up because y grows downwards: i =
            // 0 gives (12, 2.5) and i = 5 gives (12, 16.7).
            for (int i = 0; i < 10; ++i) {
                const double radius = i % 2 == 0 ? 10.0 : 4.2;
                const double angle = -M_PI / 2 + i * M_PI / 5;
                shape << QPointF(12 + radius * std::cos(angle), 12.5 + radius * std::sin(angle));
            }
            p.setPen(QPen(outline, 1.2));
            p.setBrush(fill);
            p.drawPolygon(shape);
        });
    }
} // namespace

namespace GridImages
{
    const QList<QIcon>& imgGrid()
    {
        // The position in this list is the picture's number, and normalRecord (10) and favourite
        // (11) rely on it, so an entry inserted before them would shift both.
        static const QList<QIcon> images{
            badge(QColor(0x1e, 0x88, 0xe5), QStringLiteral("M")), // goods
            badge(QColor(0xf4, 0x51, 0x1e), QStringLiteral("Y")), // works
            badge(QColor(0x43, 0xa0, 0x47), QStringLiteral("H")), // services
            badge(QColor(0x8e, 0x24, 0xaa), QStringLiteral("D")), // consultancy
            badge(QColor(0x54, 0x6e, 0x7a), QStringLiteral("≡")), // all / list
            badge(QColor(0xe5, 0x39, 0x35), QStringLiteral("▦")), // date
            badge(QColor(0x00, 0x89, 0x7b), QStringLiteral("◉")), // province
            badge(QColor(0x6d, 0x4c, 0x41), QStringLiteral("§")), // legal scope
            badge(QColor(0xfb, 0x8c, 0x00), QStringLiteral("⚑")), // status
            badge(QColor(0x39, 0x49, 0xab), QStringLiteral("↓")), // sort
            star(QColor(0, 0, 0, 0), QColor(0x9e, 0x9e, 0x9e)), // normal record
            star(QColor(0xff, 0xc1, 0x07), QColor(0xc6, 0x8a, 0x00)), // favourite
            badge(QColor(0xc2, 0x41, 0x0c), QStringLiteral("◐")), // theme
        };
        return images;
    }

    int pictureSize()
    {
        return kMainWindowDesign.pixels(24);
    }
} // namespace GridImages
