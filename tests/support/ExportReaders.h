#pragma once

#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

/**
 * Independent readers for exported files: openpyxl and xlrd under Debian's own python3 (the one apt
 * installs their modules for), and poppler's command-line tools. Each answers what it read, or an
 * object with "error" when the reader failed.
 */
namespace ExportReaders
{
    /** openpyxl: "sheets", "rows" (values, null for an empty cell), "types", "widths", "headerBold". */
    QJsonObject readXlsx(const QString& path);
    /**
     * xlrd: "biff", "sheets", "rows", "types" (of the cells with a value), "log" (xlrd's complaints), and
     * with `formatting` also "widths" and "headerBold".
     */
    QJsonObject readXls(const QString& path, bool formatting = true);

    /** pdftotext's text of one page (1-based), in its layout. */
    QString pdfText(const QString& path, int page);
    /** pdfinfo's fields ("Title", "Pages", "Page size", ...). */
    QMap<QString, QString> pdfInfo(const QString& path);
    /** pdffonts' table: one entry per font, its columns split at blanks. */
    QList<QStringList> pdfFonts(const QString& path);
    /** pdfimages -list: the "type" column of each image ("image", "smask", ...). */
    QStringList pdfImageTypes(const QString& path);
    /** The words of one page with their boxes in points: x, y, right, bottom. */
    QList<QPair<QString, QRectF>> pdfWords(const QString& path, int page);

    /** pdftoppm's picture of one page (1-based) at `dpi`. */
    QImage pdfPage(const QString& path, int page, int dpi);

    /** The first bytes of a file. */
    QByteArray signature(const QString& path, int length = 8);
} // namespace ExportReaders
