#include "platform/ui/DataGridFilterModel.h"

#include <QDateTime>
#include <QLocale>

#include "platform/ui/DataGrid.h"

DataGridFilterModel::DataGridFilterModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setSortCaseSensitivity(Qt::CaseInsensitive);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    setSortRole(DataGrid::SortRole);
}

void DataGridFilterModel::setFilterRowText(int column, const QString& text)
{
    if (text.isEmpty()) {
        m_rowTexts.remove(column);
    } else {
        m_rowTexts.insert(column, text);
    }
    invalidateFilter();
}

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

bool DataGridFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (sourceParent.isValid()) {
        return false;
    }
    const QAbstractItemModel* source = sourceModel();
    // Letter case by the user's language: in Turkish "izmir" finds "İZMİR" and "ısparta" "ISPARTA".
    const QLocale locale;
    for (auto it = m_rowTexts.cbegin(); it != m_rowTexts.cend(); ++it) {
        const QString text = source->index(sourceRow, it.key()).data(Qt::DisplayRole).toString();
        if (!locale.toLower(text).contains(locale.toLower(it.value()), Qt::CaseInsensitive)) {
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

bool DataGridFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    QVariant l = left.data(DataGrid::SortRole);
    QVariant r = right.data(DataGrid::SortRole);
    if (!l.isValid() && !r.isValid()) {
        l = left.data(Qt::DisplayRole);
        r = right.data(Qt::DisplayRole);
    }
    const int lt = l.metaType().id();
    const int rt = r.metaType().id();
    if (lt == QMetaType::LongLong && rt == QMetaType::LongLong) {
        return l.toLongLong() < r.toLongLong();
    }
    if (lt == QMetaType::QString || rt == QMetaType::QString) {
        const int order = QString::compare(l.toString(), r.toString(), Qt::CaseInsensitive);
        return order < 0;
    }
    // An empty value sorts before any other.
    if (!l.isValid() || !r.isValid()) {
        return !l.isValid() && r.isValid();
    }
    return QVariant::compare(l, r) == QPartialOrdering::Less;
}
