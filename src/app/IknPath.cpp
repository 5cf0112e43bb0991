/*
 * Splits a registration number at its first slash, encodes each part on its own and joins them
 * with a plain slash.
 */
#include "app/IknPath.h"

#include <QUrl>

namespace IknPath
{
    Result<QString> encode(const QString& number)
    {
        const qsizetype slash = number.indexOf(QLatin1Char('/'));
        // "2024/12/3" splits into "2024" and "12/3" and ends as "2024/12%2F3"; a number without a
        // slash stays one segment.
        const QStringList segments =
            slash < 0 ? QStringList{number} : QStringList{number.left(slash), number.mid(slash + 1)};
        QStringList encoded;
        for (const QString& segment : segments) {
            if (segment == QLatin1String(".") || segment == QLatin1String("..")) {
                return Result<QString>::failure(QStringLiteral("%1 is not a registration number").arg(number));
            }
            encoded.append(QString::fromLatin1(QUrl::toPercentEncoding(segment)));
        }
        return encoded.join(QLatin1Char('/'));
    }
} // namespace IknPath
