#pragma once

#include "platform/export/ExportTable.h"

class DataGrid;

namespace GridExport
{
    /**
     * The rows that the grid shows, in its order (its data source's own filter, its filters and its
     * sort applied), with the visible columns in their order: each column's caption and on-screen
     * width, each cell's display text, and with `pictures` the pictures of the icon-only columns.
     */
    ExportTable table(const DataGrid& grid, bool pictures);
} // namespace GridExport
