#pragma once

#include <QFrame>
#include <QSet>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
class DataGridFilterModel;

/**
 * The spreadsheet-style drop-down of one column: a checklist of the column's values (dates as a
 * year / month / day tree) whose every change applies to the grid at once.
 */
class DataGridColumnFilter final : public QFrame
{
    Q_OBJECT

public:
    DataGridColumnFilter(DataGridFilterModel* model, int column, QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }
    /** The item whose check state selects every value. */
    QTreeWidgetItem* allItem() const { return m_all; }
    /** The entry of one key (a display text, or an ISO date in a date column); nullptr when absent. */
    QTreeWidgetItem* itemForKey(const QString& key) const;

signals:
    /** The checklist changed the grid's filter; `filtered` when some value is left out. */
    void applied(int column, bool filtered);

private:
    void fill();
    void apply();
    void collect(QTreeWidgetItem* item, QSet<QString>& checked, int& total) const;

    DataGridFilterModel* m_model;
    int m_column;
    QTreeWidget* m_tree = nullptr;
    QTreeWidgetItem* m_all = nullptr;
    bool m_filling = false;
};
