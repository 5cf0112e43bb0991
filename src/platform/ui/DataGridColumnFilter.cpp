/*
 * Builds the checklist drop-down of one grid column and turns its check marks into the set of keys
 * the filter model lets through. On construction the distinct keys of the source rows become leaf
 * items under one root entry, with years and months between them in a date column. A later change
 * of an item makes the code gather the checked leaves afresh, hand them to the model and emit
 * applied(). The model holds the filter itself, so a drop-down opened later takes its check marks
 * from there.
 */
#include "platform/ui/DataGridColumnFilter.h"

#include <algorithm>

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/DataGridFilterModel.h"

namespace
{
    // Set on leaves only: the root entry and the year and month items carry no key, which tells a
    // value from a group.
    constexpr int keyRole = Qt::UserRole + 1;

    QString emptyCaption()
    {
        return QStringLiteral("(Boş)");
    }
} // namespace

DataGridColumnFilter::DataGridColumnFilter(DataGridFilterModel* model, int column, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_model(model)
    , m_column(column)
{
    setObjectName(QStringLiteral("columnFilterPopup"));
    // Closing the popup deletes it, so a caller must not use a plain pointer to it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setObjectName(QStringLiteral("columnFilterTree"));
    layout->addWidget(m_tree);
    resize(260, 320);
    fill();
    // Checking a group passes its state on to its children, so one click can run apply() several
    // times, each working from the state reached so far.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this] {
        if (!m_filling) {
            apply();
        }
    });
}

QTreeWidgetItem* DataGridColumnFilter::itemForKey(const QString& key) const
{
    QList<QTreeWidgetItem*> stack{m_tree->invisibleRootItem()};
    while (!stack.isEmpty()) {
        QTreeWidgetItem* item = stack.takeLast();
        // The isValid() test matters for the key of blank cells: an item without a key also
        // converts to an empty string and would otherwise match.
        if (item != m_all && item->childCount() == 0 && item->data(0, keyRole).toString() == key
            && item->data(0, keyRole).isValid()) {
            return item;
        }
        for (int i = 0; i < item->childCount(); ++i) {
            stack.append(item->child(i));
        }
    }
    return nullptr;
}

// Reads the rows of the source, not those the grid shows, so values hidden by a filter stay in the
// list and can be checked again.
void DataGridColumnFilter::fill()
{
    m_filling = true;
    const QAbstractItemModel* source = m_model->sourceModel();
    const int rows = source ? source->rowCount() : 0;

    // Distinct keys with their captions.
    QHash<QString, QString> captions;
    for (int row = 0; row < rows; ++row) {
        const QString key = m_model->keyOf(row, m_column);
        // The first row with a key supplies its caption. Keys compare exactly, so texts that
        // differ only in letter case get separate entries.
        if (!captions.contains(key)) {
            captions.insert(key, source->index(row, m_column).data(Qt::DisplayRole).toString());
        }
    }
    const bool filtered = m_model->hasAllowedKeys(m_column);
    const QSet<QString> allowed = m_model->allowedKeys(m_column);
    const auto stateOf = [&](const QString& key) {
        return !filtered || allowed.contains(key) ? Qt::Checked : Qt::Unchecked;
    };

    m_all = new QTreeWidgetItem(m_tree, {QStringLiteral("(Tümünü Seç)")});
    m_all->setFlags(m_all->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate;

    QStringList keys = captions.keys();
    if (m_model->isDateColumn(m_column)) {
        // ISO dates sort as text in date order, 2023-12-31 before 2024-01-01, and the empty key
        // comes first.
        std::sort(keys.begin(), keys.end());
        QMap<int, QTreeWidgetItem*> years;
        QMap<QPair<int, int>, QTreeWidgetItem*> months;
        const QLocale locale;
        for (const QString& key : std::as_const(keys)) {
            const QDate date = QDate::fromString(key, Qt::ISODate);
            if (!date.isValid()) {
                auto* item = new QTreeWidgetItem(m_all, {emptyCaption()});
                item->setFlags(flags);
                item->setData(0, keyRole, key);
                item->setCheckState(0, stateOf(key));
                continue;
            }
            QTreeWidgetItem*& year = years[date.year()];
            if (!year) {
                year = new QTreeWidgetItem(m_all, {QString::number(date.year())});
                year->setFlags(flags);
            }
            // Keyed by year and month, so March 2023 and March 2024 get separate items; the
            // reference stores a new item in the map.
            QTreeWidgetItem*& month = months[{date.year(), date.month()}];
            if (!month) {
                month = new QTreeWidgetItem(year, {locale.standaloneMonthName(date.month())});
                month->setFlags(flags);
            }
            auto* day = new QTreeWidgetItem(month, {QString::number(date.day())});
            day->setFlags(flags);
            day->setData(0, keyRole, key);
            day->setCheckState(0, stateOf(key));
        }
    } else {
        const QCollator& collator = m_model->collator();
        std::sort(keys.begin(), keys.end(), [&collator](const QString& a, const QString& b) {
            return collator.compare(a, b) < 0;
        });
        for (const QString& key : std::as_const(keys)) {
            const QString caption = captions.value(key);
            auto* item = new QTreeWidgetItem(m_all, {caption.isEmpty() ? emptyCaption() : caption});
            item->setFlags(flags);
            item->setData(0, keyRole, key);
            item->setCheckState(0, stateOf(key));
        }
    }
    // Without children there is no state to derive, so the root entry needs one of its own.
    if (m_all->childCount() == 0) {
        m_all->setCheckState(0, Qt::Checked);
    }
    m_tree->expandItem(m_all);
    m_filling = false;
}

void DataGridColumnFilter::collect(QTreeWidgetItem* item, QSet<QString>& checked, int& total) const
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (child->childCount() > 0) {
            collect(child, checked, total);
        } else if (child->data(0, keyRole).isValid()) {
            ++total;
            if (child->checkState(0) == Qt::Checked) {
                checked.insert(child->data(0, keyRole).toString());
            }
        }
    }
}

void DataGridColumnFilter::apply()
{
    QSet<QString> checked;
    int total = 0;
    collect(m_all, checked, total);
    // With everything checked the filter is removed rather than stored in full, so values that
    // appear in the source later pass too. With 4 of 5 checked, the 4 keys are stored and a new
    // value stays hidden; with none checked, the empty set hides every row.
    if (checked.size() == total) {
        m_model->clearAllowedKeys(m_column);
    } else {
        m_model->setAllowedKeys(m_column, checked);
    }
    emit applied(m_column, m_model->hasAllowedKeys(m_column));
}
