/*
 * Merges a PEM file's certificates with the current default authorities and the system's, then
 * installs the result as the process-wide default. Each failure returns before that last step, so
 * the defaults stay as they were.
 */
#include "platform/net/TrustedCertificates.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace TrustedCertificates
{
    Result<int> addFromPemFile(const QString& path)
    {
        if (path.isEmpty()) {
            return 0;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return Result<int>::failure(
                QStringLiteral("Cannot read the certificate file %1: %2").arg(path, file.errorString()));
        }
        const QList<QSslCertificate> added = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
        // Parsing gives an empty list for a file without readable certificates, so this covers an
        // empty file and one in another format.
        if (added.isEmpty()) {
            return Result<int>::failure(QStringLiteral("No PEM certificate in %1").arg(path));
        }
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        // Setting the list explicitly turns Qt's on-demand loading of the system's roots off, so they go in too.
        QList<QSslCertificate> authorities = config.caCertificates();
        const auto system = QSslConfiguration::systemCaCertificates();
        for (const auto& certificate : system) {
            if (!authorities.contains(certificate)) {
                authorities.append(certificate);
            }
        }
        for (const auto& certificate : added) {
            if (!authorities.contains(certificate)) {
                authorities.append(certificate);
            }
        }
        // The configuration is a copy, so nothing takes effect until it is set as the default.
        config.setCaCertificates(authorities);
        QSslConfiguration::setDefaultConfiguration(config);
        return static_cast<int>(added.size());
    }
} // namespace TrustedCertificates
