#pragma once

#include <limits>
#include <vector>

#include <QAbstractTableModel>
#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QStringList>

class MemTable;

/**
 * The grid's data source over the tender table (DSIHALE): one row per visible table row, the grid's
 * columns first (FAV, IhaleTipi, IKN, IhaleAdi, IdareAdi, IdareIlAdi, IhaleTarihi), then the other
 * service fields; JSONString has no column. It follows the table's signals and never writes to it.
 *
 * FAV and IhaleTipi show as pictures with a description; IhaleTarihi shows "dd.MM.yyyy HH:mm" read
 * from the service's text (TenderDate::fromServiceText) and sorts as a date.
 */
class TenderTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TenderTableModel(MemTable* table, QObject* parent = nullptr);

    /** The pictures: index 0–3 the tender types (Mal, Yapım, Hizmet, Danışmanlık), then normal and favourite. */
    void setImages(const QList<QIcon>& typeIcons, const QIcon& normal, const QIcon& favourite);

    /** Field name of a column. */
    QString fieldName(int column) const { return m_columns.value(column); }
    int columnOf(const QString& fieldName) const { return int(m_columns.indexOf(fieldName)); }
    /** Table row shown at a model row. */
    int tableRow(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void reset();
    qint64 dateKeyOf(int tableRow) const;

    QPointer<MemTable> m_table;
    QStringList m_columns;
    QList<int> m_fieldIndex;
    int m_dateColumn = -1;
    int m_favColumn = -1;
    int m_typeColumn = -1;
    int m_rows = 0;
    // The date column's values, read once per row: msecs since the epoch, or `noDate`.
    static constexpr qint64 noDate = std::numeric_limits<qint64>::min();
    mutable std::vector<qint64> m_dates;
    mutable std::vector<char> m_dateKnown;
    QList<QIcon> m_typeIcons;
    QIcon m_normal;
    QIcon m_favourite;
};
