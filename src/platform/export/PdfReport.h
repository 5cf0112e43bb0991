#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include "common/Result.h"

struct ExportTable;

namespace PdfReport
{
    enum class Orientation
    {
        /** Landscape when the table's natural width exceeds the portrait page's printable width. */
        Automatic,
        Portrait,
        Landscape,
    };

    /** What the report looks like; the page is A4. */
    struct Settings
    {
        /** Printed above the table on the first page; also the document's title. */
        QString title;
        QString headerCentre;
        /** Lines at the right of the page header. */
        QStringList headerRight;
        /** The footer's centre; "%1" stands for the page number, "%2" for the page count. */
        QString footerFormat;
        /** Header and footer. */
        QFont headerFont;
        /** Title and table. */
        QFont reportFont;
        Orientation orientation = Orientation::Automatic;
        /** All four margins, and the header's and the footer's distance from the page's edge. */
        double marginMm = 12.701;
    };

    /**
     * Writes the table as a PDF report: the page header and footer on every page, the title on the
     * first, then the table with its column header row repeated on every page. Columns are as wide as
     * their content; a table wider than the page is scaled down to the page's width; the table is
     * centred. The header row is shaded grey; picture columns show their pictures, with transparency.
     *
     * The file is written all or nothing (SaveFile): a failed write leaves no partial file and an earlier
     * file of that name untouched.
     * @return success, or the error text
     */
    Status write(const ExportTable& table, const Settings& settings, const QString& path);
} // namespace PdfReport
