#include "app/IknPath.h"

#include <QUrl>

namespace IknPath
{
    QString encode(const QString& number)
    {
        const qsizetype slash = number.indexOf(QLatin1Char('/'));
        if (slash < 0) {
            return QString::fromLatin1(QUrl::toPercentEncoding(number));
        }
        return QString::fromLatin1(QUrl::toPercentEncoding(number.left(slash))) + QLatin1Char('/')
               + QString::fromLatin1(QUrl::toPercentEncoding(number.mid(slash + 1)));
    }
} // namespace IknPath
