#pragma once

#include <functional>
#include <vector>

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

/** One column of a MemTable. */
struct MemTableField
{
    enum class Type
    {
        Text,
        Integer
    };

    QString name;
    Type type = Type::Text;
    /** Longest text kept, in UTF-16 code units; longer values are cut when set. Unused for integers. */
    int width = 255;
};

/** A row's values in field order: QString for a text field, qint64 or a null QVariant for an integer field. */
using MemTableRow = QList<QVariant>;
using MemTableRows = QList<MemTableRow>;

/**
 * An in-memory table of named text and integer fields with a current row, a filter and a before-post
 * step. Lives on the GUI thread: new rows made elsewhere come in through replaceRows() in one step.
 *
 * Rows are addressed by their index among all rows; the filter decides which of them are visible.
 * The cursor (first(), next(), eof(), currentRow()) walks the visible rows only. Asking for a field
 * the table does not have throws MeltoraError, as a mistyped field name is a program fault.
 */
class MemTable final : public QObject
{
    Q_OBJECT

public:
    /** Runs for every row posted (edited, appended or loaded); may read and set that row's fields by index. */
    using BeforePost = std::function<void(MemTable& table, int row)>;
    /** Answers whether a row is visible while the table is filtered. */
    using Filter = std::function<bool(int row)>;

    explicit MemTable(QObject* parent = nullptr);
    ~MemTable() override;

    /** Sets the fields; removes every row. */
    void setFields(const QList<MemTableField>& fields);
    void addTextField(const QString& name, int width = 255);
    void addIntegerField(const QString& name);
    const QList<MemTableField>& fields() const { return m_fields; }
    /** Index of the named field (exact name), or -1. */
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    /** Every row, the filter aside. */
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    /** Rows that pass the filter (all rows while unfiltered). */
    int visibleRowCount() const { return static_cast<int>(m_visible.size()); }
    /** Row index of the visible row at `position`. */
    int visibleRow(int position) const { return m_visible.at(static_cast<std::size_t>(position)); }
    /** Position of `row` among the visible rows, or -1 when it is hidden. */
    int visiblePosition(int row) const;
    bool isEmpty() const { return m_visible.empty(); }

    // Cursor over the visible rows.
    void first();
    void next();
    /** True when the cursor has moved past the last visible row (or there is none). */
    bool eof() const { return m_cursor >= visibleRowCount(); }
    /** Row index under the cursor, or -1 when there is none. */
    int currentRow() const;
    /** Moves the cursor to `row`; answers false (and stays) when the row is not visible. */
    bool setCurrentRow(int row);

    // Values. An integer field reads as text in decimal (empty when null); a text reads as a number or 0.
    QString fieldText(const QString& name) const;
    qint64 fieldInt(const QString& name) const;
    QString fieldText(int row, const QString& name) const;
    qint64 fieldInt(int row, const QString& name) const;
    QVariant value(int row, int field) const;

    // Changing rows. edit()/append() open a buffer, setField() writes it, post() stores it after the
    // before-post step, cancel() drops it. Inside the before-post step, setField(row, ...) writes the
    // row being posted.
    void edit();
    void append();
    void setField(const QString& name, const QVariant& value);
    void setField(int row, const QString& name, const QVariant& value);
    /** setField(row, name, value) by the field's index (see fieldIndex()). */
    void setValue(int row, int field, const QVariant& value);
    void post();
    void cancel();
    bool isEditing() const { return m_state != State::Browse; }

    /**
     * Swaps in a whole new row set (rows in field order; missing values are null, extra ones dropped,
     * texts cut to their width), runs the before-post step for each row and leaves the cursor on the
     * first visible row. When the before-post step throws, the earlier rows stay and the error passes on.
     */
    void replaceRows(MemTableRows rows);
    void clear() { replaceRows({}); }

    void setBeforePost(BeforePost hook) { m_beforePost = std::move(hook); }

    /** Sets the filter predicate; it applies while filtered() is true. */
    void setFilter(Filter filter);
    void setFiltered(bool filtered);
    bool filtered() const { return m_filtered; }

    /** A value as the field stores it: a text cut to the field's width, an integer or null. */
    static QVariant normalised(const MemTableField& field, const QVariant& value);

signals:
    /** Every row was replaced (replaceRows(), setFields()). */
    void rowsReplaced();
    /** One row's values changed (post(), setField() on a stored row). */
    void rowChanged(int row);
    /** The set of visible rows changed (filter, a new row, an edit that shows or hides a row); comes first. */
    void filterChanged();

private:
    enum class State
    {
        Browse,
        Edit,
        Insert
    };

    int requireField(const QString& name) const;
    const MemTableRow& rowData(int row) const;
    void rebuildIndex();
    bool recomputeVisible();
    void moveToVisible(int preferredPosition);

    QList<MemTableField> m_fields;
    QHash<QString, int> m_index;
    MemTableRows m_rows;
    std::vector<int> m_visible;
    std::vector<int> m_positions; // row -> visible position or -1
    int m_cursor = 0; // position among the visible rows
    State m_state = State::Browse;
    int m_editRow = -1;
    MemTableRow m_buffer;
    BeforePost m_beforePost;
    Filter m_filter;
    bool m_filtered = false;
    bool m_loading = false;
};
