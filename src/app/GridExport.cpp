/*
 * Copies what a grid shows into a table that can be exported. The first pass walks the header in
 * visual order and records the visible columns, the second reads every row of the filter model
 * through those recorded columns. The two passes are tied by position: cell c of a row belongs to
 * column c of the table.
 */
#include "app/GridExport.h"

#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QTableView>

#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridFilterModel.h"

namespace
{
    /** Large enough to stay sharp in print; the same icon gives the same image, stored once. */
    constexpr int pictureSize = 48;
} // namespace

namespace GridExport
{
    ExportTable table(const DataGrid& grid, bool pictures)
    {
        ExportTable table;
        const QTableView* view = grid.view();
        const QHeaderView* header = view->horizontalHeader();
        const QAbstractItemModel* model = grid.filterModel();
        // Converts pixels to points, 72 to the inch: at 96 dots per inch a 200-pixel column
        // becomes 200 × 0.75 = 150 points.
        const double pointsPerPixel = 72.0 / grid.logicalDpiX();

        // Holds the model's column numbers, parallel to table.columns; hidden columns must be
        // skipped in both or cells would land under the wrong caption.
        QList<int> columns;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (view->isColumnHidden(column)) {
                continue;
            }
            columns.append(column);
            table.columns.append({model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                                  view->columnWidth(column) * pointsPerPixel,
                                  grid.columnKind(column) == DataGrid::ColumnKind::IconOnly});
        }

        // Keyed by the icon's cache key, so rows that share an icon are rendered once and share
        // one QImage's pixel data.
        QHash<qint64, QImage> images;
        const int rows = grid.recordCount();
        table.rows.reserve(rows);
        for (int row = 0; row < rows; ++row) {
            QList<ExportCell> cells;
            cells.reserve(columns.size());
            for (qsizetype c = 0; c < columns.size(); ++c) {
                const QModelIndex index = model->index(row, columns.at(c));
                ExportCell cell{index.data(Qt::DisplayRole).toString(), {}};
                if (pictures && table.columns.at(c).pictureOnly) {
                    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
                    if (!icon.isNull()) {
                        auto image = images.find(icon.cacheKey());
                        if (image == images.end()) {
                            image =
                                images.insert(icon.cacheKey(), icon.pixmap(QSize(pictureSize, pictureSize)).toImage());
                        }
                        cell.picture = *image;
                    }
                }
                cells.append(std::move(cell));
            }
            table.rows.append(std::move(cells));
        }
        return table;
    }
} // namespace GridExport
