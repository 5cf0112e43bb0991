/*
 * Readies the fake services for a test process. Once they have started, their CA file joins the
 * trusted certificates, and the lines they report become the ini file.
 */
#include "support/FakeServicesSupport.h"

#include <QDir>
#include <QFile>

#include "FakeServices.h"
#include "platform/net/TrustedCertificates.h"

namespace TestSupport
{
    bool startTrusted(FakeServices& services, QString* error)
    {
        if (!services.start()) {
            if (error) {
                *error = services.error();
            }
            return false;
        }
        // Runs only after a successful start. A failure here answers false while the services stay
        // started.
        const auto added = TrustedCertificates::addFromPemFile(services.caPemPath());
        if (!added.ok() && error) {
            *error = added.error();
        }
        return added.ok();
    }

    QString writeMeltoraIni(const FakeServices& services, const QString& folder)
    {
        const QString path = QDir(folder).filePath(QStringLiteral("Meltora.ini"));
        // Truncate lets a second call into the same folder replace the earlier settings.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            const auto lines = services.iniLines();
            for (const auto& line : lines) {
                file.write(line.toUtf8() + "\r\n");
            }
        }
        return path;
    }
} // namespace TestSupport
