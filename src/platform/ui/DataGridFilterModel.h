#pragma once

#include <optional>
#include <vector>

#include <QCollator>
#include <QCollatorSortKey>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSortFilterProxyModel>

/**
 * The grid's view of its data source: the filter row's texts (a cell passes when its display text
 * contains the column's text), the column filters' checklists (a cell passes when its key is checked)
 * and sorting, all without letter case. The texts are Turkish whatever the desktop's language: texts
 * sort by Turkish collation, and the filter row folds letter case by Turkish rules (İ/i, I/ı) as well
 * as by the plain ones, a cell passing when either matches.
 *
 * Each cell's sort key is made once, when a sort first needs it, and kept until the source's rows
 * change; a sort compares the kept keys only.
 */
class DataGridFilterModel final : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit DataGridFilterModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;

    void setFilterRowText(int column, const QString& text);
    QString filterRowText(int column) const { return m_rowTexts.value(column).text; }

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

    /** The Turkish collation, letter case ignored, by which texts sort (the checklists' too). */
    const QCollator& collator() const { return m_collator; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    struct RowText
    {
        QString text;
        QString turkishFolded;
        QString plainFolded;
    };

    /** A cell's place in a sort; kinds sort in this order, then by their value. */
    struct SortKey
    {
        enum class Kind : quint8
        {
            None, ///< no sort value: ordered by its display text, before every other kind
            Integer,
            Other,
            Text,
        };
        Kind kind = Kind::None;
        qint64 integer = 0;
        QVariant other;
        std::optional<QCollatorSortKey> text;
    };

    SortKey makeSortKey(const QModelIndex& sourceIndex) const;
    const SortKey& sortKey(std::vector<std::optional<SortKey>>& keys, const QModelIndex& sourceIndex) const;
    void forgetSortKeys(int firstRow = 0, int lastRow = -1);

    QCollator m_collator;
    QHash<int, RowText> m_rowTexts;
    QHash<int, QSet<QString>> m_allowed;
    QSet<int> m_dateColumns;
    QHash<int, QString> m_captions;
    // Per source column, per source row.
    mutable QHash<int, std::vector<std::optional<SortKey>>> m_sortKeys;
    QList<QMetaObject::Connection> m_sourceConnections;
};
