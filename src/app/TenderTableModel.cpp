/*
 * Presents the visible rows of a MemTable to a view, with texts, icons, sort keys and dates chosen
 * by column and role. The table's signals drive it: replaced rows or a new filter lead to reset(),
 * a changed row to dataChanged. Two row numberings meet here: the model's rows are positions among
 * the visible rows, while the table's values and the date cache go by table row. data() translates
 * from the first to the second before it reads anything. Dates are parsed on first use and kept as
 * milliseconds, since painting and sorting ask for them repeatedly.
 */
#include "app/TenderTableModel.h"

#include "app/TenderDate.h"
#include "app/TenderTable.h"
#include "platform/net/MemTable.h"
#include "platform/ui/DataGrid.h"

namespace
{
    const QStringList gridColumns{QStringLiteral("FAV"),
                                  QStringLiteral("IhaleTipi"),
                                  QStringLiteral("IKN"),
                                  QStringLiteral("IhaleAdi"),
                                  QStringLiteral("IdareAdi"),
                                  QStringLiteral("IdareIlAdi"),
                                  QStringLiteral("IhaleTarihi")};

    // Names the codes 1 to 4, so "2" gives "Yapım"; a text that is no number or lies outside that
    // range, such as "5", is returned unchanged.
    QString typeDescription(const QString& code)
    {
        static const QStringList names{
            QStringLiteral("Mal"), QStringLiteral("Yapım"), QStringLiteral("Hizmet"), QStringLiteral("Danışmanlık")};
        bool ok = false;
        const int n = code.trimmed().toInt(&ok);
        return ok && n >= 1 && n <= 4 ? names.at(n - 1) : code;
    }
} // namespace

TenderTableModel::TenderTableModel(MemTable* table, QObject* parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
    m_columns = gridColumns;
    // The remaining fields follow the grid's seven in table order; JSONString gets no column.
    for (const QString& name : TenderTable::fieldNames()) {
        if (!m_columns.contains(name) && name != QLatin1String("JSONString")) {
            m_columns.append(name);
        }
    }
    // These are column positions. The matching field indices are in m_fieldIndex, which reset()
    // reads anew.
    m_dateColumn = columnOf(QStringLiteral("IhaleTarihi"));
    m_favColumn = columnOf(QStringLiteral("FAV"));
    m_typeColumn = columnOf(QStringLiteral("IhaleTipi"));

    connect(table, &MemTable::rowsReplaced, this, [this] { reset(); });
    connect(table, &MemTable::filterChanged, this, [this] { reset(); });
    // `row` is a table row. One that is not visible needs no signal, and its cached date can wait,
    // because a change of filter goes through reset(), which drops the whole cache.
    connect(table, &MemTable::rowChanged, this, [this](int row) {
        if (!m_table) {
            return;
        }
        const int position = m_table->visiblePosition(row);
        if (position >= 0 && position < m_rows) {
            if (std::size_t(row) < m_dateKnown.size()) {
                // Cleared before the signal, as a view may call data() while handling it and would
                // get the old date.
                m_dateKnown[std::size_t(row)] = 0;
            }
            emit dataChanged(index(position, 0), index(position, columnCount() - 1));
        }
    });
    reset();
}

void TenderTableModel::setImages(const QList<QIcon>& typeIcons, const QIcon& normal, const QIcon& favourite)
{
    m_typeIcons = typeIcons;
    m_normal = normal;
    m_favourite = favourite;
    // With no rows there is no valid index to build the range from.
    if (m_rows > 0) {
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1), {Qt::DecorationRole});
    }
}

void TenderTableModel::reset()
{
    // Everything a view can ask about changes between the begin and end calls, so that it drops
    // its indexes first and sees only the finished state.
    beginResetModel();
    m_fieldIndex.clear();
    for (const QString& name : std::as_const(m_columns)) {
        m_fieldIndex.append(m_table ? m_table->fieldIndex(name) : -1);
    }
    // A snapshot: rowCount() keeps this number until the next reset, even when the table has
    // already changed.
    m_rows = m_table ? m_table->visibleRowCount() : 0;
    // Sized by all rows, not the visible ones, because the date cache is indexed by table row.
    const std::size_t all = m_table ? std::size_t(m_table->rowCount()) : 0;
    m_dates.assign(all, noDate);
    m_dateKnown.assign(all, 0);
    endResetModel();
}

int TenderTableModel::tableRow(int row) const
{
    if (!m_table || row < 0 || row >= m_rows) {
        return -1;
    }
    return m_table->visibleRow(row);
}

int TenderTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TenderTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// Takes a table row, not a model row, and needs a date column with a field; data() checks that
// before calling. An unreadable date is marked as known too, so its text is not parsed again at
// each request.
qint64 TenderTableModel::dateKeyOf(int row) const
{
    const std::size_t at = std::size_t(row);
    if (at >= m_dates.size()) {
        return noDate;
    }
    if (!m_dateKnown[at]) {
        const QDateTime date =
            TenderDate::fromServiceText(m_table->value(row, m_fieldIndex.at(m_dateColumn)).toString());
        // The service's local time, read as UTC: only the order and the parts matter here.
        m_dates[at] = date.isValid() ? QDateTime(date.date(), date.time(), Qt::UTC).toMSecsSinceEpoch() : noDate;
        m_dateKnown[at] = 1;
    }
    return m_dates[at];
}

QVariant TenderTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_table || index.row() >= m_rows || index.column() >= columnCount()) {
        return {};
    }
    // A column whose field the table lacks stays blank for all roles.
    const int field = m_fieldIndex.at(index.column());
    if (field < 0) {
        return {};
    }
    const int row = m_table->visibleRow(index.row());
    const int column = index.column();

    if (column == m_favColumn) {
        const bool favourite = m_table->value(row, field).toLongLong() == 1;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return favourite ? QStringLiteral("Favori İhale") : QStringLiteral("Normal Kayıt");
        case Qt::DecorationRole:
            return favourite ? m_favourite : m_normal;
        case DataGrid::SortRole:
            // Sorts by the stored number, not by the two descriptions.
            return m_table->value(row, field);
        default:
            return {};
        }
    }
    if (column == m_dateColumn) {
        const qint64 key = dateKeyOf(row);
        if (role == DataGrid::SortRole) {
            // An empty variant keeps the noDate marker from being sorted as if it were a real
            // date.
            return key == noDate ? QVariant() : QVariant(key);
        }
        // Has to be UTC as in dateKeyOf(): reading the key as local time would shift the hour.
        // "7.10.2026 9:05" thus comes out as "07.10.2026 09:05".
        const QDateTime date = key == noDate ? QDateTime() : QDateTime::fromMSecsSinceEpoch(key, Qt::UTC);
        switch (role) {
        case Qt::DisplayRole:
            return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                                  : m_table->value(row, field).toString();
        case DataGrid::DateRole:
            return date.isValid() ? QVariant(date.date()) : QVariant();
        default:
            return {};
        }
    }
    // Leaves before the value is read, since views ask for many roles, such as fonts and colours,
    // that have no answer here.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::DecorationRole
        && role != DataGrid::SortRole) {
        return {};
    }
    const QString text = m_table->value(row, field).toString();
    if (column == m_typeColumn) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return typeDescription(text);
        case Qt::DecorationRole: {
            bool ok = false;
            const int n = text.trimmed().toInt(&ok);
            // Codes count from 1 and the icons from 0: code 1 takes the first icon. With three
            // icons set, code 4 has none.
            return ok && n >= 1 && n <= m_typeIcons.size() ? QVariant(m_typeIcons.at(n - 1)) : QVariant();
        }
        default:
            // Only the sort role gets here, so types are ordered by their code and not by the name
            // shown.
            return text;
        }
    }
    if (role == Qt::DisplayRole || role == DataGrid::SortRole) {
        return text;
    }
    return {};
}

QVariant TenderTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size()) {
        return m_columns.at(section);
    }
    // Leaves row headers to the base class, which numbers them from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}
