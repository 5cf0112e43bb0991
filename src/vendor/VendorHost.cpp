#include "vendor/VendorHost.h"

#include <QStringList>

QUrl VendorHost::fileUrl(const QString& site, const QString& folder, const QString& name)
{
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.contains(QLatin1String(".")) || parts.contains(QLatin1String(".."))) {
        return QUrl();
    }
    // The sub-delimiters, ":" and "@" may stand in a path; "/" separates its parts.
    const QByteArray encoded = QUrl::toPercentEncoding(name, QByteArrayLiteral("/!$&'()*+,;=:@"));
    return QUrl(site + folder + QString::fromLatin1(encoded));
}
