/*
 * Filters and sorts the rows of a source model for the grid, and gives each cell the key by which
 * a column checklist refers to it. Filter settings are kept per source column, and changing them
 * makes the base class put the rows through filterAcceptsRow() again. Sorting goes through
 * lessThan(), which compares keys cached by source column and row. That cache fills during sorting
 * and must not outlive the values it was made from, so setSourceModel() ties its clearing to the
 * source's change signals.
 */
#include "platform/ui/DataGridFilterModel.h"

#include <algorithm>

#include <QDateTime>
#include <QLocale>

#include "platform/ui/DataGrid.h"

namespace
{
    const QLocale& turkish()
    {
        static const QLocale locale(QLocale::Turkish, QLocale::Turkey);
        return locale;
    }

    /**
     * Plain case folding, "İ" folding to a bare "i" (not to "i" and a combining dot): what a keyboard
     * without Turkish letters types, "ISTANBUL", finds "İSTANBUL".
     */
    QString plainFolded(QString text)
    {
        text.replace(QChar(0x0130), QLatin1Char('i'));
        return text.toCaseFolded();
    }
} // namespace

DataGridFilterModel::DataGridFilterModel(QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_collator(turkish())
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    // lessThan() reads SortRole by itself; this keeps the base class's idea of the sort role in
    // step with it.
    setSortRole(DataGrid::SortRole);
}

void DataGridFilterModel::setSourceModel(QAbstractItemModel* source)
{
    if (source == sourceModel()) {
        return;
    }
    // Signals of the previous source would otherwise go on clearing keys that belong to the new
    // one.
    for (const QMetaObject::Connection& connection : std::as_const(m_sourceConnections)) {
        disconnect(connection);
    }
    m_sourceConnections.clear();
    forgetSortKeys();
    // Connected before the base class connects its own handlers, so that a re-sort after a change
    // never meets a key of the old values.
    if (source) {
        // These changes can shift row or column numbers, by which the cache is indexed, so nothing
        // in it can be kept. A dataChanged leaves the numbers alone and drops just the rows it
        // names.
        const auto forgetAll = [this] { forgetSortKeys(); };
        m_sourceConnections = {
            connect(source, &QAbstractItemModel::modelReset, this, forgetAll),
            connect(source, &QAbstractItemModel::layoutChanged, this, forgetAll),
            connect(source, &QAbstractItemModel::rowsInserted, this, forgetAll),
            connect(source, &QAbstractItemModel::rowsRemoved, this, forgetAll),
            connect(source, &QAbstractItemModel::rowsMoved, this, forgetAll),
            connect(source, &QAbstractItemModel::columnsInserted, this, forgetAll),
            connect(source, &QAbstractItemModel::columnsRemoved, this, forgetAll),
            connect(source, &QAbstractItemModel::columnsMoved, this, forgetAll),
            connect(source,
                    &QAbstractItemModel::dataChanged,
                    this,
                    [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                        forgetSortKeys(topLeft.row(), bottomRight.row());
                    }),
        };
    }
    QSortFilterProxyModel::setSourceModel(source);
}

void DataGridFilterModel::setFilterRowText(int column, const QString& text)
{
    if (text.isEmpty()) {
        m_rowTexts.remove(column);
    } else {
        // Both foldings of the typed text are made once here, so that filtering folds the cell
        // texts only.
        m_rowTexts.insert(column, {text, turkish().toLower(text), plainFolded(text)});
    }
    invalidateFilter();
}

// An empty set is still a filter and lets no row through; clearAllowedKeys() is the way to lift
// the limit.
void DataGridFilterModel::setAllowedKeys(int column, const QSet<QString>& keys)
{
    m_allowed.insert(column, keys);
    invalidateFilter();
}

void DataGridFilterModel::clearAllowedKeys(int column)
{
    if (m_allowed.remove(column) > 0) {
        invalidateFilter();
    }
}

void DataGridFilterModel::clearAllFilters()
{
    m_rowTexts.clear();
    m_allowed.clear();
    invalidateFilter();
}

// Decides the form of the keys keyOf() returns, so it belongs before setAllowedKeys(): a set of
// display texts does not match ISO dates. It does not filter the rows again by itself.
void DataGridFilterModel::setDateColumn(int column, bool date)
{
    if (date) {
        m_dateColumns.insert(column);
    } else {
        m_dateColumns.remove(column);
    }
}

void DataGridFilterModel::setCaption(int column, const QString& caption)
{
    m_captions.insert(column, caption);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QVariant DataGridFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && m_captions.contains(section)) {
        return m_captions.value(section);
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) {
        return QString(); // the row indicator carries no numbers
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

// In a date column the time of day is dropped, so 5 March 2024 at 09:00 and at 17:30 share the key
// "2024-03-05" and one checklist entry. A value that is no date gives an empty key. SortRole is
// tried only when DateRole returns nothing, not when it returns a value of another type.
QString DataGridFilterModel::keyOf(int sourceRow, int column) const
{
    const QAbstractItemModel* source = sourceModel();
    if (!source) {
        return {};
    }
    const QModelIndex index = source->index(sourceRow, column);
    if (m_dateColumns.contains(column)) {
        QVariant value = index.data(DataGrid::DateRole);
        if (!value.isValid()) {
            value = index.data(DataGrid::SortRole);
        }
        QDate date;
        if (value.metaType().id() == QMetaType::QDateTime) {
            date = value.toDateTime().date();
        } else if (value.metaType().id() == QMetaType::QDate) {
            date = value.toDate();
        }
        return date.isValid() ? date.toString(Qt::ISODate) : QString();
    }
    return index.data(Qt::DisplayRole).toString();
}

// A row must satisfy the filter row text and the checklist of every column that has one. Child
// rows are refused, which keeps the grid a flat table.
bool DataGridFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (sourceParent.isValid()) {
        return false;
    }
    const QAbstractItemModel* source = sourceModel();
    for (auto it = m_rowTexts.cbegin(); it != m_rowTexts.cend(); ++it) {
        const QString text = source->index(sourceRow, it.key()).data(Qt::DisplayRole).toString();
        // Either folding may be the one the text was typed with: "izmir" finds "İZMİR" by the Turkish
        // rules, "isparta" finds "ISPARTA" by the plain ones.
        if (!turkish().toLower(text).contains(it->turkishFolded) && !plainFolded(text).contains(it->plainFolded)) {
            return false;
        }
    }
    for (auto it = m_allowed.cbegin(); it != m_allowed.cend(); ++it) {
        if (!it.value().contains(keyOf(sourceRow, it.key()))) {
            return false;
        }
    }
    return true;
}

// The type of the SortRole value picks the kind. Integers of the listed types are widened to 64
// bits and compare as numbers, 9 before 10; other types, such as dates or doubles, stay variants.
// A collation key is set for both None and Text, which lessThan() relies on when it dereferences
// it.
DataGridFilterModel::SortKey DataGridFilterModel::makeSortKey(const QModelIndex& sourceIndex) const
{
    SortKey key;
    const QVariant value = sourceIndex.data(DataGrid::SortRole);
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        key.text = m_collator.sortKey(sourceIndex.data(Qt::DisplayRole).toString());
        break;
    case QMetaType::QString:
        key.kind = SortKey::Kind::Text;
        key.text = m_collator.sortKey(value.toString());
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        key.kind = SortKey::Kind::Integer;
        key.integer = value.toLongLong();
        break;
    default:
        key.kind = SortKey::Kind::Other;
        key.other = value;
        break;
    }
    return key;
}

// Makes the key on first use. The returned reference points into the vector, so it holds only
// until that vector is resized or cleared.
const DataGridFilterModel::SortKey& DataGridFilterModel::sortKey(std::vector<std::optional<SortKey>>& keys,
                                                                 const QModelIndex& sourceIndex) const
{
    std::optional<SortKey>& slot = keys[std::size_t(sourceIndex.row())];
    if (!slot) {
        slot = makeSortKey(sourceIndex);
    }
    return *slot;
}

// A negative last row, the default, drops the whole cache. Otherwise the rows from first to last
// are reset in each cached column: 2 and 4 empty slots 2, 3 and 4, and a vector of 3 slots loses
// just slot 2.
void DataGridFilterModel::forgetSortKeys(int firstRow, int lastRow)
{
    if (lastRow < 0) {
        m_sortKeys.clear();
        return;
    }
    for (auto& keys : m_sortKeys) {
        const std::size_t end = std::min(keys.size(), std::size_t(lastRow) + 1);
        for (std::size_t row = std::size_t(qMax(0, firstRow)); row < end; ++row) {
            keys[row].reset();
        }
    }
}

bool DataGridFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Both indexes are source indexes of the sorted column, so the left one's column serves for
    // the pair.
    std::vector<std::optional<SortKey>>& keys = m_sortKeys[left.column()];
    const std::size_t needed = std::size_t(qMax(left.row(), right.row())) + 1;
    if (keys.size() < needed) {
        // Must happen before the two keys are fetched, since growing the vector would invalidate
        // their references. Rows 3 and 7 need 8 slots, but with 100 source rows all 100 are made
        // at once, which spares regrowing during the sort.
        keys.resize(qMax(needed, std::size_t(qMax(0, sourceModel()->rowCount()))));
    }
    const SortKey& l = sortKey(keys, left);
    const SortKey& r = sortKey(keys, right);
    // Values of different kinds never compare by content: a number sorts before a text whatever
    // the two hold.
    if (l.kind != r.kind) {
        return l.kind < r.kind;
    }
    switch (l.kind) {
    case SortKey::Kind::None:
    case SortKey::Kind::Text:
        return l.text->compare(*r.text) < 0;
    case SortKey::Kind::Integer:
        return l.integer < r.integer;
    case SortKey::Kind::Other:
        break;
    }
    // Variants that cannot be ordered against each other are not less either way, so the sort
    // treats them as equal.
    return QVariant::compare(l.other, r.other) == QPartialOrdering::Less;
}
