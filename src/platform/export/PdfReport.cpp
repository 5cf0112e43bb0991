/*
 * Lays out a table on A4 pages and paints it through QPdfWriter. measure sizes the columns at
 * their natural width in the report font; draw then picks the orientation, fills in the rest of
 * the Layout, counts the pages and paints them in turn. Positions on the page are in device units,
 * while column widths, padding and row height stay unscaled and shrink through the painter's
 * scale. Counting and painting both rely on Layout::rowsOn, so they agree on where pages break.
 * PdfReport::write runs this inside SaveFile's callback and turns a failure into an error text.
 */
#include "platform/export/PdfReport.h"

#include <numeric>

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "common/SaveFile.h"
#include "platform/export/ExportTable.h"

namespace
{
    const QColor shading(0xD9, 0xD9, 0xD9);
    const QColor ruling(0x80, 0x80, 0x80);

    /** Where things go on a page, in the writer's device units. */
    struct Layout
    {
        QSizeF page;
        double margin = 0;
        double gap = 0;
        double headerLine = 0;
        double titleHeight = 0;
        double padding = 0;
        double rowHeight = 0;
        double picture = 0;
        double rule = 0;
        // Widths and their sum are kept as measured; on the page they take up this much times
        // scale.
        QList<double> widths;
        double tableWidth = 0;
        double scale = 1;

        // Two header lines and the gap are reserved here, so a header with a different number of
        // lines needs a change in this place.
        double bodyTop() const { return margin + 2 * headerLine + gap; }
        double bodyBottom() const { return page.height() - margin - headerLine - gap; }
        double tableTop(int page) const { return bodyTop() + (page == 0 ? titleHeight : 0); }
        /** Data rows a page holds below its column header row (at least one). */
        int rowsOn(int page) const
        {
            // Dividing by scale turns the room on the page into the table's unscaled units. With
            // room for 1000 units and rows of 30, int(33.3) - 1 leaves 32 data rows, the one taken
            // off being the column header row. The minimum of one keeps the page count loop in
            // draw moving forward.
            const double room = (bodyBottom() - tableTop(page)) / scale;
            return qMax(1, int(room / rowHeight) - 1);
        }
    };

    double millimetres(double mm, int resolution)
    {
        // An inch is 25.4 mm: at 1200 units per inch, 12.7 mm become 600 units.
        return mm / 25.4 * resolution;
    }

    /** Column widths sized to their content in the report font, before any scaling. */
    void measure(Layout& layout, const ExportTable& table, const QFontMetricsF& metrics)
    {
        layout.padding = metrics.height() * 0.3;
        layout.rowHeight = metrics.height() * 1.4;
        layout.picture = metrics.height();
        layout.widths.clear();
        for (qsizetype c = 0; c < table.columns.size(); ++c) {
            const ExportColumn& column = table.columns.at(c);
            double content = metrics.horizontalAdvance(column.caption);
            for (const QList<ExportCell>& row : table.rows) {
                // A row may have fewer cells than the table has columns; the missing ones add
                // nothing to the width.
                if (c >= row.size()) {
                    continue;
                }
                // In a picture column the texts don't count, only the caption and the square
                // picture, which is as high as a line of text.
                content = qMax(content,
                               column.pictureOnly ? (row.at(c).picture.isNull() ? 0.0 : layout.picture)
                                                  : metrics.horizontalAdvance(row.at(c).text));
            }
            layout.widths.append(content + 2 * layout.padding);
        }
        layout.tableWidth = std::accumulate(layout.widths.cbegin(), layout.widths.cend(), 0.0);
    }

    // Draws one table row, or the column header row when `cells` is null. `top` and the widths are
    // unscaled: the caller has already moved the painter's origin to the table's corner and set
    // the scale.
    void drawRow(QPainter& painter,
                 const Layout& layout,
                 const ExportTable& table,
                 const QList<ExportCell>* cells,
                 double top)
    {
        double left = 0;
        for (qsizetype c = 0; c < table.columns.size(); ++c) {
            const QRectF cell(left, top, layout.widths.at(c), layout.rowHeight);
            left += layout.widths.at(c);
            // The shading goes down before the border, which would otherwise be half covered by
            // it.
            if (!cells) {
                painter.fillRect(cell, shading);
            }
            painter.setPen(QPen(ruling, layout.rule));
            painter.drawRect(cell);
            painter.setPen(Qt::black);
            const QRectF inner = cell.adjusted(layout.padding, 0, -layout.padding, 0);
            if (!cells) {
                painter.drawText(
                    inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, table.columns.at(c).caption);
            } else if (c < cells->size()) {
                const ExportCell& cell = cells->at(c);
                if (table.columns.at(c).pictureOnly) {
                    if (!cell.picture.isNull()) {
                        // A square in the middle of the cell; drawImage stretches the picture to
                        // fill it, whatever its own size.
                        const QRectF target(inner.center().x() - layout.picture / 2,
                                            inner.center().y() - layout.picture / 2,
                                            layout.picture,
                                            layout.picture);
                        painter.drawImage(target, cell.picture);
                    }
                } else {
                    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cell.text);
                }
            }
        }
    }

    /** Draws the report into `device`; false when the writer could not paint on it. */
    bool draw(const ExportTable& table, const PdfReport::Settings& settings, QIODevice& device)
    {
        QPdfWriter writer(&device);
        writer.setTitle(settings.title);
        writer.setCreator(QStringLiteral("Meltora"));
        const int resolution = writer.resolution();

        Layout layout;
        // Measured against the writer, so the metrics come in the same device units as the page
        // sizes below.
        const QFontMetricsF report(settings.reportFont, &writer);
        measure(layout, table, report);
        // 210 mm is the width of portrait A4. With margins of 12.701 mm, 184.598 mm remain, and a
        // table naturally wider than that turns an Automatic report to landscape before any
        // scaling is considered.
        const double portraitWidth = millimetres(210.0 - 2 * settings.marginMm, resolution);
        const bool landscape =
            settings.orientation == PdfReport::Orientation::Landscape
            || (settings.orientation == PdfReport::Orientation::Automatic && layout.tableWidth > portraitWidth);
        const QPageLayout::Orientation orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        // Has to be set before the painter begins, so that the first page gets it too. The
        // writer's own margins are zero because Layout adds the margins itself; otherwise they
        // would count twice.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0)));
        const QSizeF pageMm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
        const QSizeF page = landscape ? pageMm.transposed() : pageMm;
        layout.page = QSizeF(millimetres(page.width(), resolution), millimetres(page.height(), resolution));
        layout.margin = millimetres(settings.marginMm, resolution);
        layout.gap = millimetres(2.0, resolution);
        layout.headerLine = QFontMetricsF(settings.headerFont, &writer).lineSpacing();
        QFont titleFont = settings.reportFont;
        titleFont.setBold(true);
        // pointSizeF() is -1 for a font sized in pixels, so the report font has to be given in
        // points.
        titleFont.setPointSizeF(settings.reportFont.pointSizeF() * 1.5);
        layout.titleHeight = QFontMetricsF(titleFont, &writer).lineSpacing() + layout.gap;
        const double printableWidth = layout.page.width() - 2 * layout.margin;
        // Only shrinks: a table 12000 units wide on 9000 printable units gets 0.75, a narrower one
        // stays at 1.
        layout.scale = layout.tableWidth > printableWidth ? printableWidth / layout.tableWidth : 1.0;
        // Divided by the scale because the painter multiplies pen widths by it: the lines come out
        // 0.2 mm thick at any scale.
        layout.rule = millimetres(0.2, resolution) / layout.scale;

        // The count is needed before painting, as every footer shows it, and rowsOn needs the
        // title height and scale set above. With 30 rows on the first page and 32 on the others,
        // 70 rows give 30, 62, 94: three pages. An empty table still gets one page, with the
        // column header row alone.
        int pages = 0;
        for (qsizetype done = 0; pages == 0 || done < table.rows.size(); ++pages) {
            done += layout.rowsOn(pages);
        }

        QPainter painter;
        if (!painter.begin(&writer)) {
            return false;
        }
        // A table scaled down fills the printable width exactly, which puts it at the margin.
        const double tableLeft = layout.margin + (printableWidth - layout.tableWidth * layout.scale) / 2;
        const double contentWidth = layout.page.width() - 2 * layout.margin;
        qsizetype next = 0;
        for (int p = 0; p < pages; ++p) {
            // The painter starts on the first page, so a new page is asked for only from the
            // second on.
            if (p > 0) {
                writer.newPage();
            }
            painter.setPen(Qt::black);
            painter.setFont(settings.headerFont);
            painter.drawText(QRectF(layout.margin, layout.margin, contentWidth, layout.headerLine),
                             Qt::AlignHCenter | Qt::AlignTop,
                             settings.headerCentre);
            for (qsizetype line = 0; line < settings.headerRight.size(); ++line) {
                painter.drawText(
                    QRectF(layout.margin, layout.margin + line * layout.headerLine, contentWidth, layout.headerLine),
                    Qt::AlignRight | Qt::AlignTop,
                    settings.headerRight.at(line));
            }
            // The first arg fills the lowest-numbered marker, the page number, and the second the
            // page count.
            painter.drawText(QRectF(layout.margin,
                                    layout.page.height() - layout.margin - layout.headerLine,
                                    contentWidth,
                                    layout.headerLine),
                             Qt::AlignHCenter | Qt::AlignBottom,
                             settings.footerFormat.arg(p + 1).arg(pages));
            if (p == 0) {
                painter.setFont(titleFont);
                painter.drawText(QRectF(layout.margin, layout.bodyTop(), contentWidth, layout.titleHeight),
                                 Qt::AlignHCenter | Qt::AlignTop,
                                 settings.title);
            }

            // The scale applies to the table alone; without the restore below, the next page's
            // header and footer would be drawn shifted and shrunk. Translating before scaling
            // keeps the table's position in page units.
            painter.save();
            painter.translate(tableLeft, layout.tableTop(p));
            painter.scale(layout.scale, layout.scale);
            painter.setFont(settings.reportFont);
            drawRow(painter, layout, table, nullptr, 0);
            // `next` runs on across the pages, while `line` starts again at 1 on each, below the
            // header row at 0.
            const qsizetype last = qMin(table.rows.size(), next + layout.rowsOn(p));
            for (int line = 1; next < last; ++next, ++line) {
                drawRow(painter, layout, table, &table.rows.at(next), line * layout.rowHeight);
            }
            painter.restore();
        }
        return painter.end();
    }
} // namespace

namespace PdfReport
{
    Status write(const ExportTable& table, const Settings& settings, const QString& path)
    {
        // draw's false for a painter that couldn't begin or end goes to SaveFile, whose error text
        // then becomes the reason in the message.
        const Status saved = SaveFile::write(path, [&](QIODevice& device) { return draw(table, settings, device); });
        if (!saved) {
            return Status::failure(ExportFiles::writeError(path, saved.error()));
        }
        return {};
    }
} // namespace PdfReport
