#pragma once

#include <QString>

#include "common/Result.h"

struct ExportTable;

namespace XlsxWriter
{
    /**
     * Writes the table as an XLSX workbook of one sheet: a bold header row of the captions, then one
     * row per table row, every cell a text; the columns as wide as the table gives.
     *
     * The workbook is written to a new file beside `path` and renamed over it only once it is
     * complete, so a failed write leaves no partial file and an earlier file of that name untouched.
     * @return success, or the error text (the file's name and the system's reason)
     */
    Status write(const ExportTable& table, const QString& path);
} // namespace XlsxWriter
