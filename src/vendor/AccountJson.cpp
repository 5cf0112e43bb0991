/*
 * Writes the two request bodies as text and reads an answer back into a Reply. The bodies are put
 * together by hand from quote(), which fixes the order of the members and keeps the output ASCII.
 * Reading uses two sources side by side: the raw body shows which members exist, and the table
 * gives their text. Both must therefore come from the same answer. Failures come back as a Result
 * with a message.
 */
#include "vendor/AccountJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "common/TextUtils.h"
#include "platform/net/MemTable.h"

namespace AccountJson
{
    namespace
    {
        const QString kKod = QStringLiteral("kod");
        const QString kResult = QStringLiteral("result");

        QString member(const char* name, const QString& value)
        {
            return quote(QString::fromLatin1(name)) + u':' + quote(value);
        }

        /** The answer's first element when it is an object, read as the adapter reads the body. */
        QJsonObject firstObject(const QByteArray& body)
        {
            // The added brackets make any body an array, so a bare object and an array of objects
            // are handled alike: {"kod":1} becomes [{"kod":1}], whose element 0 is the object, and
            // [{"kod":1}] becomes [[{"kod":1}]], which is unpacked once more below. An empty or
            // malformed body gives an empty array and so an empty object, in which readReply()
            // finds no "kod".
            const QJsonArray outer = QJsonDocument::fromJson('[' + body + ']').array();
            QJsonValue first = outer.isEmpty() ? QJsonValue() : outer.at(0);
            if (first.isArray()) {
                const QJsonArray elements = first.toArray();
                first = elements.isEmpty() ? QJsonValue() : elements.at(0);
            }
            return first.toObject();
        }

        std::optional<int> decimalInteger(const QString& text)
        {
            // Digits only (a sign allowed): no blanks, no hexadecimal, no fraction or exponent.
            const qsizetype start = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
            // Catches the empty text and a sign standing alone.
            if (text.size() <= start) {
                return std::nullopt;
            }
            for (qsizetype i = start; i < text.size(); ++i) {
                if (text.at(i) < u'0' || text.at(i) > u'9') {
                    return std::nullopt;
                }
            }
            bool ok = false;
            // The range check is left to toInt(): "2147483647" converts, "2147483648" gives no
            // value. The loop above is still needed, as toInt() would accept surrounding blanks.
            const int value = text.toInt(&ok);
            return ok ? std::optional<int>(value) : std::nullopt;
        }
    } // namespace

    QString quote(const QString& text)
    {
        QString out;
        out.reserve(text.size() + 2);
        out += u'"';
        for (const QChar c : text) {
            switch (c.unicode()) {
            case u'"':
                out += QStringLiteral("\\\"");
                break;
            case u'\\':
                out += QStringLiteral("\\\\");
                break;
            case u'/':
                out += QStringLiteral("\\/");
                break;
            case u'\b':
                out += QStringLiteral("\\b");
                break;
            case u'\t':
                out += QStringLiteral("\\t");
                break;
            case u'\n':
                out += QStringLiteral("\\n");
                break;
            case u'\f':
                out += QStringLiteral("\\f");
                break;
            case u'\r':
                out += QStringLiteral("\\r");
                break;
            default:
                if (c.unicode() < 32 || c.unicode() >= 128) {
                    out += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
                } else {
                    out += c;
                }
            }
        }
        out += u'"';
        return out;
    }

    QString registrationBody(const Registration& entries, const QString& refkod)
    {
        using TextUtils::trimControl;
        // The reference code goes in as given; only what the user entered is trimmed.
        return u'{' + member("adi", trimControl(entries.adi)) + u',' + member("refkod", refkod) + u','
               + member("firma", trimControl(entries.firma)) + u',' + member("sifre", trimControl(entries.sifre)) + u','
               + member("mail", trimControl(entries.mail)) + u',' + member("telefon", trimControl(entries.telefon))
               + u'}';
    }

    QString loginBody(const QString& mail, const QString& sifre)
    {
        using TextUtils::trimControl;
        return u'{' + member("refkod", QString()) + u',' + member("sifre", trimControl(sifre)) + u','
               + member("mail", trimControl(mail)) + u'}';
    }

    Result<QString> Reply::resultText() const
    {
        if (!result) {
            return Result<QString>::failure(QStringLiteral("The reply has no member \"result\""));
        }
        return *result;
    }

    Result<Reply> readReply(const MemTable& table, const QByteArray& body)
    {
        const QJsonObject first = firstObject(body);
        const int row = table.currentRow();
        // Both sources have to agree that there is a record: the table needs a current row and the
        // body's first object a "kod". Without this check a missing member would be reported as a
        // bad integer.
        if (row < 0 || !first.contains(kKod)) {
            return Result<Reply>::failure(QStringLiteral("The reply has no member \"kod\""));
        }
        const QString kodText = table.fieldText(row, kKod);
        const std::optional<int> kod = decimalInteger(kodText);
        if (!kod) {
            return Result<Reply>::failure(QStringLiteral("The reply's \"kod\" is not an integer: \"%1\"").arg(kodText));
        }
        Reply reply;
        reply.kod = *kod;
        // Presence is taken from the body, so "result":"" yields a present, empty text, while a
        // missing member leaves the optional unset and makes resultText() fail.
        if (first.contains(kResult)) {
            reply.result = table.fieldText(row, kResult);
        }
        return reply;
    }
} // namespace AccountJson
