#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "common/Result.h"
#include "platform/net/MemTable.h"

/**
 * Reads a JSON reply into a MemTable, one row per element.
 *
 * - An array gives one row per element, in order; any other value gives one row.
 * - An object element's members go into the fields of the same (exact) name; other members are
 *   dropped, fields without a member stay empty. Strings go in as they are, numbers as their text,
 *   booleans as "true"/"false", null, objects and arrays as empty.
 * - A bare string element gives a row whose `JSONString` field holds it, the other fields empty.
 * - A bare number, boolean or null element gives a row with every field empty.
 * - A leading UTF-8 byte-order mark is dropped.
 * - An empty body (or blanks only) gives no rows. Invalid JSON, invalid UTF-8 and nesting deeper
 *   than the JSON reader allows fail with a clear text.
 * - The root element, when set, is a member path ("a.b") from the top-level object; the element it
 *   names is read as above. A path that does not lead to a member gives no rows.
 *
 * parse() is pure and may run on a worker thread; apply() swaps the rows into the table on the table's
 * thread, which runs the table's before-post step for each row and leaves the table on its first row.
 */
class JsonTableAdapter final : public QObject
{
    Q_OBJECT

public:
    explicit JsonTableAdapter(QObject* parent = nullptr);
    ~JsonTableAdapter() override;

    void setTable(MemTable* table) { m_table = table; }
    MemTable* table() const { return m_table; }

    void setRootElement(const QString& path) { m_rootElement = path; }
    const QString& rootElement() const { return m_rootElement; }

    /** Parses `body` into rows for `fields`; touches no table. */
    static Result<MemTableRows> parse(const QByteArray& body,
                                      const QList<MemTableField>& fields,
                                      const QString& rootElement = {});

    /** Puts rows made by parse() for this adapter's table into it. Does nothing without a table. */
    void apply(MemTableRows rows);

    /** parse() and apply() in one step, on the calling thread. */
    Status load(const QByteArray& body);

private:
    QPointer<MemTable> m_table;
    QString m_rootElement;
};
