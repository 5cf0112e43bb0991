#include "platform/net/JsonTableAdapter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <simdjson.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>

namespace
{
    namespace dom = simdjson::dom;

    const QString kJsonString = QStringLiteral("JSONString");

    // Qt's reader allows 1024 levels, of which the wrapping array below takes one. simdjson counts an
    // empty innermost container one level less, so with this limit it refuses every reply Qt's reader
    // refuses for its depth, and leaves a few of exactly 1023 levels to Qt's reader.
    constexpr std::size_t kMaxDepth = 1023;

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

    /** The rows' shape: every row starts with each field's empty value. */
    struct RowShape
    {
        explicit RowShape(const QList<MemTableField>& tableFields)
            : fields(tableFields)
        {
            empty.reserve(fields.size());
            for (int i = 0; i < fields.size(); ++i) {
                empty.append(MemTable::normalised(fields.at(i), {}));
                if (fields.at(i).name == kJsonString) {
                    jsonStringField = i;
                }
            }
        }

        const QList<MemTableField>& fields;
        MemTableRow empty;
        int jsonStringField = -1;
    };

    // Whole numbers that fit keep all their digits, as Qt's reader keeps them; others get the shortest
    // text that reads back the same.
    QString numberText(double number)
    {
        if (number >= -9223372036854775808.0 && number < 9223372036854775808.0 && number == std::trunc(number)) {
            return QString::number(qint64(number));
        }
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }

    // ---- Qt's reader: takes what the fast reader refuses, so that the same replies load or fail as
    // they always have, with the same texts.

    QVariant cellValue(const QJsonValue& value)
    {
        switch (value.type()) {
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Double: {
            const QVariant number = value.toVariant();
            if (number.typeId() == QMetaType::LongLong) {
                return QString::number(number.toLongLong());
            }
            return numberText(value.toDouble());
        }
        default:
            return {};
        }
    }

    MemTableRow qtRowFor(const QJsonValue& element, const RowShape& shape)
    {
        MemTableRow row = shape.empty;
        if (element.isObject()) {
            const QJsonObject object = element.toObject();
            for (int i = 0; i < shape.fields.size(); ++i) {
                const auto it = object.constFind(shape.fields.at(i).name);
                if (it != object.constEnd()) {
                    row[i] = MemTable::normalised(shape.fields.at(i), cellValue(*it));
                }
            }
        } else if (element.isString() && shape.jsonStringField >= 0) {
            row[shape.jsonStringField] =
                MemTable::normalised(shape.fields.at(shape.jsonStringField), element.toString());
        }
        return row;
    }

    Result<MemTableRows> parseWithQt(QByteArrayView text,
                                     qsizetype markSize,
                                     const RowShape& shape,
                                     const QString& rootElement)
    {
        // Qt's reader takes only an object or an array at the top; wrapping the body in an array lets a
        // bare value through, and a body that is more than one value shows up as more than one element.
        QByteArray wrapped;
        wrapped.reserve(text.size() + 2);
        wrapped.append('[').append(text).append(']');
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
        if (error.error != QJsonParseError::NoError) {
            return Result<MemTableRows>::failure(QStringLiteral("The reply is not valid JSON: %1 (at byte %2)")
                                                     .arg(error.errorString())
                                                     .arg(std::max(0, error.offset - 1) + markSize));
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

        MemTableRows rows;
        if (top.isArray()) {
            const QJsonArray elements = top.toArray();
            rows.reserve(elements.size());
            for (const auto& element : elements) {
                rows.append(qtRowFor(element, shape));
            }
        } else {
            rows.append(qtRowFor(top, shape));
        }
        return rows;
    }

    // ---- The fast reader: simdjson's document, read straight into the rows.

    /** A string's UTF-8 as a field's text: at most `width` UTF-16 code units, never half a pair. */
    QString textForField(std::string_view utf8, int width)
    {
        const std::size_t limit = std::size_t(std::max(0, width));
        std::size_t end = utf8.size();
        // A UTF-8 string never has fewer bytes than UTF-16 code units.
        if (end > limit) {
            std::size_t units = 0;
            for (std::size_t at = 0; at < utf8.size(); ++at) {
                const auto byte = static_cast<unsigned char>(utf8[at]);
                if ((byte & 0xC0) == 0x80) {
                    continue;
                }
                units += byte >= 0xF0 ? 2 : 1;
                if (units > limit) {
                    end = at;
                    break;
                }
            }
        }
        return QString::fromUtf8(utf8.data(), qsizetype(end));
    }

    /**
     * Reads a document that simdjson has taken. Where Qt's reader would read a part of it otherwise (it
     * refuses a number too small to tell from zero, 1e-400, which simdjson reads as 0), the reader gives
     * up and the reply goes to Qt's reader.
     */
    class FastReader
    {
    public:
        explicit FastReader(const RowShape& shape)
            : m_shape(shape)
        {
            for (const auto& field : shape.fields) {
                m_names.push_back(field.name.toStdString());
            }
            std::vector<std::string> sorted = m_names;
            std::sort(sorted.begin(), sorted.end());
            // A member goes into every field of its name: leave that rare case to Qt's reader.
            m_usable = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
        }

        /** False when the reply is left to Qt's reader. */
        bool read(dom::element top, const QString& rootElement, MemTableRows& rows)
        {
            if (!m_usable) {
                return false;
            }
            if (!rootElement.isEmpty()) {
                // The rest of the reply is never read into rows, but Qt's reader refuses it all the same.
                if (holdsZero(top)) {
                    return false;
                }
                const QStringList steps = rootElement.split(QLatin1Char('.'));
                for (const auto& step : steps) {
                    if (!top.is_object()) {
                        return true;
                    }
                    const std::string key = step.toStdString();
                    bool found = false;
                    // A name given twice means its last member, as with Qt's reader.
                    for (const dom::key_value_pair member : dom::object(top)) {
                        if (member.key == key) {
                            top = member.value;
                            found = true;
                        }
                    }
                    if (!found) {
                        return true;
                    }
                }
            }
            if (top.is_array()) {
                const dom::array elements(top);
                rows.reserve(qsizetype(elements.size()));
                for (const dom::element element : elements) {
                    rows.emplaceBack();
                    if (!readRow(element, rows.back())) {
                        return false;
                    }
                }
                return true;
            }
            rows.emplaceBack();
            return readRow(top, rows.back());
        }

    private:
        /** Whether a number in `value` is one Qt's reader would refuse or read otherwise. */
        static bool holdsZero(dom::element value)
        {
            switch (value.type()) {
            case dom::element_type::DOUBLE:
                return value.get_double().value_unsafe() == 0;
            case dom::element_type::ARRAY:
                for (const dom::element element : dom::array(value)) {
                    if (holdsZero(element)) {
                        return true;
                    }
                }
                return false;
            case dom::element_type::OBJECT:
                for (const dom::key_value_pair member : dom::object(value)) {
                    if (holdsZero(member.value)) {
                        return true;
                    }
                }
                return false;
            default:
                return false;
            }
        }

        /** The field of a member's name, or -1. Members tend to come in the same order in every element. */
        int fieldOf(std::string_view key, std::size_t position)
        {
            if (position < m_seen.size() && m_seen[position].key == key) {
                return m_seen[position].field;
            }
            const auto found = std::find(m_names.cbegin(), m_names.cend(), key);
            const int field = found == m_names.cend() ? -1 : int(found - m_names.cbegin());
            if (position >= m_seen.size()) {
                m_seen.resize(position + 1);
            }
            m_seen[position] = {key, field};
            return field;
        }

        bool readRow(dom::element element, MemTableRow& row)
        {
            row = m_shape.empty;
            QVariant* cells = row.data();
            switch (element.type()) {
            case dom::element_type::OBJECT: {
                std::size_t position = 0;
                for (const dom::key_value_pair member : dom::object(element)) {
                    const int field = fieldOf(member.key, position++);
                    if (field < 0) {
                        if (holdsZero(member.value)) {
                            return false;
                        }
                    } else if (!readCell(field, member.value, cells[field])) {
                        return false;
                    }
                }
                return true;
            }
            case dom::element_type::STRING:
                if (m_shape.jsonStringField >= 0) {
                    cells[m_shape.jsonStringField].setValue(textForField(
                        element.get_string().value_unsafe(), m_shape.fields.at(m_shape.jsonStringField).width));
                }
                return true;
            default:
                return !holdsZero(element);
            }
        }

        bool readCell(int fieldIndex, dom::element value, QVariant& cell) const
        {
            const MemTableField& field = m_shape.fields.at(fieldIndex);
            QString text;
            switch (value.type()) {
            case dom::element_type::STRING: {
                const std::string_view utf8 = value.get_string().value_unsafe();
                if (field.type == MemTableField::Type::Text) {
                    cell.setValue(textForField(utf8, field.width));
                    return true;
                }
                text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
                break;
            }
            case dom::element_type::INT64:
                text = QString::number(value.get_int64().value_unsafe());
                break;
            case dom::element_type::UINT64:
                text = numberText(double(value.get_uint64().value_unsafe()));
                break;
            case dom::element_type::DOUBLE: {
                const double number = value.get_double().value_unsafe();
                if (number == 0) {
                    return false;
                }
                text = numberText(number);
                break;
            }
            case dom::element_type::BOOL:
                text = value.get_bool().value_unsafe() ? QStringLiteral("true") : QStringLiteral("false");
                break;
            case dom::element_type::NULL_VALUE:
            case dom::element_type::ARRAY:
            case dom::element_type::OBJECT:
                // Also where an earlier member of the same name gave a value: the last one counts.
                cell = m_shape.empty.at(fieldIndex);
                return !holdsZero(value);
            }
            cell = MemTable::normalised(field, text);
            return true;
        }

        struct Seen
        {
            std::string_view key;
            int field = -1;
        };

        const RowShape& m_shape;
        std::vector<std::string> m_names;
        bool m_usable = true;
        // By a member's position in its object: the name last found there and its field.
        std::vector<Seen> m_seen;
    };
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
    const RowShape shape(fields);
    {
        dom::parser parser;
        // parse() copies the text into a buffer of its own with the padding simdjson reads past the end.
        if (parser.allocate(std::size_t(text.size()), kMaxDepth) == simdjson::SUCCESS) {
            const auto top = parser.parse(text.data(), std::size_t(text.size()));
            MemTableRows rows;
            if (!top.error() && FastReader(shape).read(top.value_unsafe(), rootElement, rows)) {
                return rows;
            }
        }
    }
    // What simdjson refuses, Qt's reader may still take (raw control characters in strings, unknown
    // escapes, lone surrogates, "1." and ".5"), and its texts say what is wrong.
    return parseWithQt(text, body.size() - text.size(), shape, rootElement);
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
