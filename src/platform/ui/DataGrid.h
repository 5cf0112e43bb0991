#pragma once

#include <optional>

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QWidget>

class QAbstractItemModel;
class QLabel;
class QTableView;
class QToolButton;
class DataGridFilterModel;
class DataGridHeader;
class DataGridView;
class DataGridColumnFilter;

/**
 * A read-only grid over a data source (any table model): whole-row selection with the selected row
 * in bold, a row indicator, rows as high as their text, a filter row and spreadsheet-style column
 * filters, sorting and filtering without letter case, a navigator with a record text, and a text
 * shown when there are no rows.
 *
 * The grid only observes its data source. Detaching it (setDataSource(nullptr)) keeps the columns'
 * settings, so a later attach shows the new rows with the same columns; while detached nothing of
 * the grid reads the source, which may then be rewritten freely.
 *
 * Data roles read from the source: Qt::DisplayRole (text, filtering, checklist), Qt::DecorationRole
 * (icons), SortRole (sort key, falling back to the display text) and DateRole (the QDate that places
 * a cell in a date column's tree; without it a QDateTime/QDate sort key serves).
 */
class DataGrid final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SortRole = Qt::UserRole + 100;
    static constexpr int DateRole = Qt::UserRole + 101;

    enum class ColumnKind
    {
        Text,
        DateTime, ///< the column filter lists its dates as a year / month / day tree
        IconOnly, ///< the cell shows its icon alone; the text still filters
    };

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    /** Binds the grid to a source; nullptr detaches it. The source is not owned. */
    void setDataSource(QAbstractItemModel* source);
    QAbstractItemModel* dataSource() const { return m_source; }
    bool isAttached() const { return m_source != nullptr; }

    /**
     * Brackets a change of the data source: until the matching endUpdate() the rows' heights are not
     * redone and the empty text is not shown. The grid goes on painting (detached, it shows empty), so
     * a window first shown meanwhile is never left unpainted. Brackets nest.
     */
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0; }

    // Columns are source columns; their settings outlive detaching.
    void setColumnCaption(int column, const QString& caption);
    /**
     * A width in design pixels, laid out for Tahoma at 14 pixels: the grid widens or narrows it as its
     * own font sets text wider or narrower (see columnWidthScale()), to at least 26.
     */
    void setColumnDesignWidth(int column, int width);
    /** How much wider the grid's font sets text than the font the design widths were made for. */
    double columnWidthScale() const;
    void setColumnVisible(int column, bool visible);
    void setColumnKind(int column, ColumnKind kind);
    ColumnKind columnKind(int column) const { return m_kinds.value(column, ColumnKind::Text); }

    void setEmptyText(const QString& text);
    QString emptyText() const { return m_emptyText; }

    /** "[RecordIndex]" stands for the focused record's number (0 for none), "[RecordCount]" for the rows shown. */
    void setNavigatorFormat(const QString& format);
    QString navigatorText() const;

    void setFilterRowVisible(bool visible);
    void setFilterRowText(int column, const QString& text);
    QString filterRowText(int column) const;
    /** Opens the column's checklist drop-down under its header button; it closes itself. */
    DataGridColumnFilter* openColumnFilter(int column);
    void clearFilters();

    /** Rows shown (after the grid's own filters). */
    int recordCount() const;
    /** The focused row among those shown, -1 for none. */
    int focusedRecordIndex() const;
    /** The focused row as a source row, -1 for none. */
    int focusedSourceRow() const;
    void setFocusedSourceRow(int row);
    /** The source row shown at a given position. */
    int sourceRowAt(int recordIndex) const;

    /** "DevexpressStyle" gives the grid a plain look of its own; any other name follows the program's skin. */
    void setSkinName(const QString& name);
    QString skinName() const { return m_skinName; }

    QTableView* view() const;
    DataGridHeader* header() const { return m_header; }
    DataGridFilterModel* filterModel() const { return m_filter; }

signals:
    /** The focused record moved: source rows, -1 for none; `filterRow` when the filter row took the focus. */
    void focusedRecordChanged(int previousRow, int currentRow, bool filterRow);
    /** A double click on a data cell (source row and column) or on the filter row (row -1). */
    void cellDoubleClicked(int row, int column, bool filterRow);
    /** A right click: on a data cell (its source row), empty space (row -1) or the filter row. */
    void popupRequested(const QPoint& globalPos, int row, bool filterRow);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColumns();
    void scheduleRowHeights();
    void updateNavigator();
    void focusChanged(bool always = false);
    void sourceReset();

    QPointer<QAbstractItemModel> m_source;
    DataGridFilterModel* m_filter = nullptr;
    DataGridView* m_view = nullptr;
    DataGridHeader* m_header = nullptr;
    QLabel* m_navigatorText = nullptr;
    QHash<int, QString> m_captions;
    QHash<int, int> m_widths;
    QHash<int, bool> m_visible;
    QHash<int, ColumnKind> m_kinds;
    QString m_emptyText;
    QString m_navigatorFormat = QStringLiteral("[RecordIndex] / [RecordCount]");
    QString m_skinName;
    std::optional<QFont> m_sheetFont;
    int m_updateDepth = 0;
    int m_focusedSource = -1;
    bool m_rowHeightsPending = false;
};
