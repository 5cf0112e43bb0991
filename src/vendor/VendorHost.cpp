#include "vendor/VendorHost.h"

QUrl VendorHost::fileUrl(const QString& site, const QString& folder, const QString& name)
{
    // The sub-delimiters, ":" and "@" may stand in a path; "/" separates its parts.
    const QByteArray encoded = QUrl::toPercentEncoding(name, QByteArrayLiteral("/!$&'()*+,;=:@"));
    return QUrl(site + folder + QString::fromLatin1(encoded));
}
