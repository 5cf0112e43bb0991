/*
 * Holds typed rows in memory, with a cursor, an optional row filter and a buffer for one row being
 * edited or inserted. Values pass through normalised() on their way in, so stored cells already
 * fit their field. edit() or append() fills the buffer, setField() changes it, and post() runs the
 * before-post step, stores the row and goes back to browsing; cancel() drops the buffer instead.
 * Reads of the edited row come from the buffer. The cursor counts visible rows, so
 * recomputeVisible() must follow a change of rows or filter before the cursor is used.
 */
#include "platform/net/MemTable.h"

#include <algorithm>
#include <utility>

#include "common/Error.h"

namespace
{
    // Clears a flag when the scope ends, also when a before-post step throws.
    class FlagScope
    {
    public:
        explicit FlagScope(bool& flag)
            : m_flag(flag)
        {
            m_flag = true;
        }
        ~FlagScope() { m_flag = false; }
        FlagScope(const FlagScope&) = delete;
        FlagScope& operator=(const FlagScope&) = delete;

    private:
        bool& m_flag;
    };

    // Whether a value is already in the field's form, as normalised() would give it.
    bool isNormalised(const MemTableField& field, const QVariant& value)
    {
        if (field.type == MemTableField::Type::Integer) {
            return !value.isValid() || value.typeId() == QMetaType::LongLong;
        }
        return value.typeId() == QMetaType::QString
               && static_cast<const QString*>(value.constData())->size() <= field.width;
    }
} // namespace

MemTable::MemTable(QObject* parent)
    : QObject(parent)
{
}

MemTable::~MemTable() = default;

void MemTable::setFields(const QList<MemTableField>& fields)
{
    m_state = State::Browse;
    m_fields = fields;
    rebuildIndex();
    m_rows.clear();
    recomputeVisible();
    m_cursor = 0;
    emit rowsReplaced();
}

// Goes through setFields(), so adding a field to a filled table empties it: define the fields
// before loading rows.
void MemTable::addTextField(const QString& name, int width)
{
    auto fields = m_fields;
    fields.append({name, MemTableField::Type::Text, width});
    setFields(fields);
}

void MemTable::addIntegerField(const QString& name)
{
    auto fields = m_fields;
    fields.append({name, MemTableField::Type::Integer, 0});
    setFields(fields);
}

int MemTable::fieldIndex(const QString& name) const
{
    return m_index.value(name, -1);
}

int MemTable::requireField(const QString& name) const
{
    const int index = fieldIndex(name);
    if (index < 0) {
        throw MeltoraError(QStringLiteral("Field '%1' not found").arg(name));
    }
    return index;
}

void MemTable::rebuildIndex()
{
    m_index.clear();
    for (int i = 0; i < m_fields.size(); ++i) {
        // A name used twice leads to its last field, as insert() overwrites.
        m_index.insert(m_fields.at(i).name, i);
    }
}

int MemTable::visiblePosition(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_positions.size())) {
        return -1;
    }
    return m_positions[static_cast<std::size_t>(row)];
}

void MemTable::first()
{
    m_cursor = 0;
}

void MemTable::next()
{
    // The cursor may stop one past the last visible row: with 3 visible rows it runs from 0 to 3,
    // and at 3 currentRow() gives -1.
    if (m_cursor < visibleRowCount()) {
        ++m_cursor;
    }
}

int MemTable::currentRow() const
{
    // A row being inserted has no visible position yet, so the cursor cannot name it.
    if (m_state == State::Insert) {
        return m_editRow;
    }
    if (m_cursor < 0 || m_cursor >= visibleRowCount()) {
        return -1;
    }
    return visibleRow(m_cursor);
}

bool MemTable::setCurrentRow(int row)
{
    const int position = visiblePosition(row);
    if (position < 0) {
        return false;
    }
    m_cursor = position;
    return true;
}

const MemTableRow& MemTable::rowData(int row) const
{
    if (m_state != State::Browse && row == m_editRow) {
        return m_buffer;
    }
    return m_rows.at(row);
}

QVariant MemTable::value(int row, int field) const
{
    if (row < 0 || field < 0 || field >= m_fields.size()) {
        return {};
    }
    // A row past the stored ones is valid only while it is being inserted: with 3 stored rows,
    // append() makes row 3, which lives in the buffer.
    if (!(m_state != State::Browse && row == m_editRow) && row >= m_rows.size()) {
        return {};
    }
    return rowData(row).at(field);
}

QString MemTable::fieldText(int row, const QString& name) const
{
    const int field = requireField(name);
    const QVariant v = value(row, field);
    if (m_fields.at(field).type == MemTableField::Type::Integer) {
        return v.isNull() ? QString() : QString::number(v.toLongLong());
    }
    return v.toString();
}

qint64 MemTable::fieldInt(int row, const QString& name) const
{
    const int field = requireField(name);
    const QVariant v = value(row, field);
    if (v.isNull()) {
        return 0;
    }
    bool ok = false;
    const qint64 number = v.toLongLong(&ok);
    return ok ? number : 0;
}

QString MemTable::fieldText(const QString& name) const
{
    return fieldText(currentRow(), name);
}

qint64 MemTable::fieldInt(const QString& name) const
{
    return fieldInt(currentRow(), name);
}

// An empty Integer is an invalid value, an empty Text an empty string. Integer input that does not
// convert becomes empty, not 0.
QVariant MemTable::normalised(const MemTableField& field, const QVariant& value)
{
    // Values that are already in the field's form (the adapter's rows are) pass as they are.
    if (isNormalised(field, value)) {
        return value;
    }
    if (field.type == MemTableField::Type::Integer) {
        if (value.isNull()) {
            return {};
        }
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    QString text = value.isValid() ? value.toString() : QString();
    if (text.size() > field.width) {
        // With a width of 3, "ab" and a surrogate pair (4 code units) are cut to 3; the lone high
        // half then goes too, leaving "ab".
        text.truncate(std::max(0, field.width));
        // Never leave half of a surrogate pair at the cut.
        if (!text.isEmpty() && text.back().isHighSurrogate()) {
            text.chop(1);
        }
    }
    return text;
}

void MemTable::edit()
{
    if (m_state != State::Browse) {
        return;
    }
    const int row = currentRow();
    if (row < 0) {
        throw MeltoraError(QStringLiteral("Cannot edit: the table has no current row"));
    }
    m_buffer = m_rows.at(row);
    m_editRow = row;
    m_state = State::Edit;
}

void MemTable::append()
{
    // An edit not yet posted is dropped, not stored.
    cancel();
    m_buffer.clear();
    for (const auto& field : std::as_const(m_fields)) {
        m_buffer.append(normalised(field, {}));
    }
    m_editRow = rowCount();
    m_state = State::Insert;
}

void MemTable::setField(const QString& name, const QVariant& value)
{
    if (m_state == State::Browse) {
        throw MeltoraError(QStringLiteral("The table is not in edit or insert mode"));
    }
    setField(m_editRow, name, value);
}

void MemTable::setField(int row, const QString& name, const QVariant& value)
{
    setValue(row, requireField(name), value);
}

void MemTable::setValue(int row, int field, const QVariant& value)
{
    if (field < 0 || field >= m_fields.size()) {
        throw MeltoraError(QStringLiteral("Field %1 not found").arg(field));
    }
    const QVariant stored = normalised(m_fields.at(field), value);
    // The buffer takes the change without a signal, as post() announces the row. Stored rows are
    // written at once, without the before-post step.
    if (m_state != State::Browse && row == m_editRow) {
        m_buffer[field] = stored;
        return;
    }
    if (row < 0 || row >= rowCount()) {
        throw MeltoraError(QStringLiteral("Row %1 does not exist").arg(row));
    }
    m_rows[row][field] = stored;
    if (!m_loading) {
        // A model resets on filterChanged() first, so that rowChanged() finds the row where it now is.
        if (recomputeVisible()) {
            emit filterChanged();
        }
        emit rowChanged(row);
    }
}

void MemTable::post()
{
    if (m_state == State::Browse) {
        return;
    }
    const int row = m_editRow;
    const int oldPosition = m_cursor;
    if (m_beforePost) {
        // The row is still in the buffer, so the step's setField() calls land there. If the step
        // throws, nothing has been stored and the edit stays open.
        m_beforePost(*this, row);
    }
    const bool inserted = m_state == State::Insert;
    if (inserted) {
        m_rows.append(m_buffer);
    } else {
        m_rows[row] = m_buffer;
    }
    // This must come before recomputeVisible(): the buffer is cleared next, so a filter reading
    // this row has to get it from m_rows.
    m_state = State::Browse;
    m_buffer.clear();
    m_editRow = -1;
    const bool visibilityChanged = recomputeVisible();
    if (!setCurrentRow(row)) {
        // The filter now hides the row, so the cursor keeps its position: if row 1 of visible rows
        // 0, 1, 2 goes, position 1 is row 2.
        moveToVisible(oldPosition);
    }
    if (inserted || visibilityChanged) {
        emit filterChanged();
    }
    emit rowChanged(row);
}

void MemTable::cancel()
{
    m_state = State::Browse;
    m_buffer.clear();
    m_editRow = -1;
}

void MemTable::replaceRows(MemTableRows rows)
{
    cancel();
    const auto width = m_fields.size();
    for (auto& row : rows) {
        if (row.size() > width) {
            row.resize(width);
        }
        // Rows made for this table (the adapter's) are left untouched: reading them costs no copy.
        for (int i = 0; i < width; ++i) {
            if (i >= row.size()) {
                row.append(normalised(m_fields.at(i), {}));
            } else if (!isNormalised(m_fields.at(i), row.at(i))) {
                row[i] = normalised(m_fields.at(i), row.at(i));
            }
        }
    }
    MemTableRows earlier = std::exchange(m_rows, std::move(rows));
    if (m_beforePost) {
        // With the flag set, a step's setValue() neither refilters nor signals. Otherwise each
        // write would scan all the rows; one pass after the loop replaces that.
        FlagScope loading(m_loading);
        try {
            for (int i = 0; i < m_rows.size(); ++i) {
                // The visible rows and the cursor still describe the earlier rows here, so a step
                // must use the row number it is given, not currentRow().
                m_beforePost(*this, i);
            }
        } catch (...) {
            // A failing step leaves the table as it was.
            m_rows = std::move(earlier);
            throw;
        }
    }
    recomputeVisible();
    m_cursor = 0;
    emit rowsReplaced();
}

void MemTable::setFilter(Filter filter)
{
    // While filtering is off the filter is only kept; setFiltered(true) puts it to use.
    m_filter = std::move(filter);
    if (m_filtered) {
        recomputeVisible();
        m_cursor = 0;
        emit filterChanged();
    }
}

void MemTable::setFiltered(bool filtered)
{
    if (filtered == m_filtered) {
        return;
    }
    m_filtered = filtered;
    recomputeVisible();
    m_cursor = 0;
    emit filterChanged();
}

// Rebuilds the mapping both ways and tells whether it changed. If rows 1 and 3 of 4 pass,
// m_visible is {1, 3} and m_positions is {-1, 0, -1, 1}.
bool MemTable::recomputeVisible()
{
    std::vector<int> visible;
    visible.reserve(static_cast<std::size_t>(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        if (!m_filtered || !m_filter || m_filter(row)) {
            visible.push_back(row);
        }
    }
    // The size counts too: a new row that the filter hides leaves the visible list the same, yet
    // m_positions must grow.
    if (visible == m_visible && m_positions.size() == static_cast<std::size_t>(m_rows.size())) {
        return false;
    }
    m_visible = std::move(visible);
    m_positions.assign(static_cast<std::size_t>(m_rows.size()), -1);
    for (std::size_t position = 0; position < m_visible.size(); ++position) {
        m_positions[static_cast<std::size_t>(m_visible[position])] = static_cast<int>(position);
    }
    return true;
}

void MemTable::moveToVisible(int preferredPosition)
{
    // With 2 visible rows, position 2 becomes 1; with none the cursor goes to 0, where
    // currentRow() gives -1.
    m_cursor = std::clamp(preferredPosition, 0, std::max(0, visibleRowCount() - 1));
}
