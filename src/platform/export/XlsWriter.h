#pragma once

#include <QString>

#include "common/Result.h"

struct ExportTable;

namespace XlsWriter
{
    /** Rows of one BIFF8 sheet, the header row included. */
    inline constexpr qsizetype maximumRows = 65536;
    inline constexpr qsizetype maximumColumns = 256;

    /**
     * Writes the table as an Excel 97-2003 workbook (BIFF8 in a compound file) of one sheet: a bold
     * header row of the captions, then one row per table row, every cell a text (a shared string);
     * the columns as wide as the table gives.
     *
     * A table that does not fit one sheet is refused before anything is written. The file is written
     * all or nothing (SaveFile), so a failed write leaves no partial file and an earlier one untouched.
     * @return success, or the error text
     */
    Status write(const ExportTable& table, const QString& path);
} // namespace XlsWriter
