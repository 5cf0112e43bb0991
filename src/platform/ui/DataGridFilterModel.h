#pragma once

#include <QHash>
#include <QSet>
#include <QSortFilterProxyModel>

/**
 * The grid's view of its data source: the filter row's texts (a cell passes when its display text
 * contains the column's text), the column filters' checklists (a cell passes when its key is checked)
 * and sorting, all without letter case.
 */
class DataGridFilterModel final : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit DataGridFilterModel(QObject* parent = nullptr);

    void setFilterRowText(int column, const QString& text);
    QString filterRowText(int column) const { return m_rowTexts.value(column); }

    /** Limits the column to the given keys (see DataGrid::columnFilterKey); an empty optional clears. */
    void setAllowedKeys(int column, const QSet<QString>& keys);
    void clearAllowedKeys(int column);
    bool hasAllowedKeys(int column) const { return m_allowed.contains(column); }
    QSet<QString> allowedKeys(int column) const { return m_allowed.value(column); }
    void clearAllFilters();

    /** Marks a column whose keys are the dates of its values (the date tree). */
    void setDateColumn(int column, bool date);
    bool isDateColumn(int column) const { return m_dateColumns.contains(column); }

    /** A caption that replaces the source's header text of a column. */
    void setCaption(int column, const QString& caption);
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /** The key a cell's checklist entry has: its display text, or for a date column the ISO date. */
    QString keyOf(int sourceRow, int column) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QHash<int, QString> m_rowTexts;
    QHash<int, QSet<QString>> m_allowed;
    QSet<int> m_dateColumns;
    QHash<int, QString> m_captions;
};
