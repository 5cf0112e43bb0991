#pragma once

#include <QImage>
#include <QList>
#include <QString>

/** One column of an exported table. */
struct ExportColumn
{
    QString caption;
    /** The width the column has on screen, in points (1/72 inch); 0 when it has none of its own. */
    double widthPoints = 0;
    /** The column shows its cells' pictures alone; the spreadsheets still get the texts. */
    bool pictureOnly = false;
};

/** One cell: the text as shown, and for a picture column its picture (with transparency). */
struct ExportCell
{
    QString text;
    QImage picture;
};

/**
 * A grid's rows as the exports take them: the columns in their order with their captions, then the
 * rows, each with one cell per column. The writers write every text as a text, never as a formula.
 */
struct ExportTable
{
    QList<ExportColumn> columns;
    QList<QList<ExportCell>> rows;
};

namespace ExportFiles
{
    /**
     * `path` with the extension of its file name replaced by `extension` (no dot), or with it appended
     * when the name has none: "liste" and "liste.xls" both become "liste.xlsx", "rapor.v2/liste"
     * becomes "rapor.v2/liste.xlsx". A dot that starts the name (".liste") starts no extension.
     */
    QString withExtension(const QString& path, const QString& extension);

    /** The error text of a file that could not be written, with the reason the system gave. */
    QString writeError(const QString& path, const QString& reason);

    /**
     * A width in points as pixels at 96 pixels per inch, the unit of a spreadsheet's column widths:
     * both formats store a width as pixels / 7 (the default font's digit width), padding included.
     */
    double columnPixels(double points);
} // namespace ExportFiles
