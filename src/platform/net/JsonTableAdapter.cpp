#include "platform/net/JsonTableAdapter.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>
#include <QtConcurrent/QtConcurrentMap>

namespace
{
    const QString kJsonString = QStringLiteral("JSONString");

    bool isBlank(QByteArrayView body)
    {
        for (const char c : body) {
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                return false;
            }
        }
        return true;
    }

    // A reader may ignore a leading byte-order mark (RFC 8259), and some servers send one.
    QByteArrayView withoutByteOrderMark(QByteArrayView body)
    {
        return body.startsWith("\xEF\xBB\xBF") ? body.sliced(3) : body;
    }

    QVariant cellValue(const QJsonValue& value)
    {
        switch (value.type()) {
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Double: {
            // Whole numbers keep all their digits; others get the shortest text that reads back the same.
            const QVariant number = value.toVariant();
            if (number.typeId() == QMetaType::LongLong) {
                return QString::number(number.toLongLong());
            }
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        }
        default:
            return {};
        }
    }

    MemTableRow rowFor(const QJsonValue& element, const QList<MemTableField>& fields, int jsonStringField)
    {
        MemTableRow row;
        row.reserve(fields.size());
        if (element.isObject()) {
            const QJsonObject object = element.toObject();
            for (const auto& field : fields) {
                const auto it = object.constFind(field.name);
                row.append(MemTable::normalised(field, it == object.constEnd() ? QVariant() : cellValue(*it)));
            }
            return row;
        }
        for (const auto& field : fields) {
            row.append(MemTable::normalised(field, {}));
        }
        if (element.isString() && jsonStringField >= 0) {
            row[jsonStringField] = MemTable::normalised(fields.at(jsonStringField), element.toString());
        }
        return row;
    }
} // namespace

JsonTableAdapter::JsonTableAdapter(QObject* parent)
    : QObject(parent)
{
}

JsonTableAdapter::~JsonTableAdapter() = default;

Result<MemTableRows> JsonTableAdapter::parse(const QByteArray& body,
                                             const QList<MemTableField>& fields,
                                             const QString& rootElement)
{
    const QByteArrayView text = withoutByteOrderMark(body);
    if (isBlank(text)) {
        return MemTableRows{};
    }
    // Qt's reader takes only an object or an array at the top; wrapping the body in an array lets a bare
    // value through, and a body that is more than one value shows up as more than one element.
    QByteArray wrapped;
    wrapped.reserve(text.size() + 2);
    wrapped.append('[').append(text).append(']');
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError) {
        return Result<MemTableRows>::failure(QStringLiteral("The reply is not valid JSON: %1 (at byte %2)")
                                                 .arg(error.errorString())
                                                 .arg(std::max(0, error.offset - 1) + body.size() - text.size()));
    }
    const QJsonArray outer = document.array();
    if (outer.size() != 1) {
        return Result<MemTableRows>::failure(
            QStringLiteral("The reply is not valid JSON: more than one value at the top level"));
    }

    QJsonValue top = outer.at(0);
    if (!rootElement.isEmpty()) {
        const QStringList steps = rootElement.split(QLatin1Char('.'));
        for (const auto& step : steps) {
            if (!top.isObject() || !top.toObject().contains(step)) {
                return MemTableRows{};
            }
            top = top.toObject().value(step);
        }
    }

    int jsonStringField = -1;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name == kJsonString) {
            jsonStringField = i;
        }
    }

    MemTableRows rows;
    if (top.isArray()) {
        const QJsonArray elements = top.toArray();
        rows.resize(elements.size());
        MemTableRow* out = rows.data();
        const auto convert = [&](qsizetype begin, qsizetype end) {
            for (qsizetype i = begin; i < end; ++i) {
                out[i] = rowFor(elements.at(i), fields, jsonStringField);
            }
        };
        // Making the cells' texts is most of the work for a long reply: slices of it go to the pool,
        // each filling rows of its own.
        constexpr qsizetype kSlice = 1000;
        if (elements.size() <= kSlice) {
            convert(0, elements.size());
        } else {
            QList<qsizetype> starts;
            for (qsizetype start = 0; start < elements.size(); start += kSlice) {
                starts.append(start);
            }
            QtConcurrent::blockingMap(
                starts, [&](qsizetype start) { convert(start, std::min(start + kSlice, elements.size())); });
        }
    } else {
        rows.append(rowFor(top, fields, jsonStringField));
    }
    return rows;
}

void JsonTableAdapter::apply(MemTableRows rows)
{
    if (m_table) {
        m_table->replaceRows(std::move(rows));
    }
}

Status JsonTableAdapter::load(const QByteArray& body)
{
    if (!m_table) {
        return Status::failure(QStringLiteral("The adapter has no table"));
    }
    auto rows = parse(body, m_table->fields(), m_rootElement);
    if (!rows) {
        return Status::failure(rows.error());
    }
    apply(std::move(rows.value()));
    return {};
}
