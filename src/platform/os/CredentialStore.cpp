#include "platform/os/CredentialStore.h"

#include <memory>

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace CredentialStore
{
    namespace
    {
        const QString kUser = QStringLiteral("U");
        const QString kPassword = QStringLiteral("P");

        struct Outcome
        {
            bool done = false;
            QKeychain::Error error = QKeychain::NoError;
            QByteArray data;
        };

        /**
         * Starts `job` and waits for it in a local event loop (which also ends with the program). The
         * job deletes itself when it finishes; the outcome is shared, so a job that outlives the wait
         * writes into nothing that is gone.
         */
        std::shared_ptr<const Outcome> run(QKeychain::Job* job)
        {
            job->setInsecureFallback(false);
            auto outcome = std::make_shared<Outcome>();
            QEventLoop loop;
            const QPointer<QEventLoop> wait(&loop);
            QObject::connect(job, &QKeychain::Job::finished, job, [outcome, wait](QKeychain::Job* finished) {
                outcome->done = true;
                outcome->error = finished->error();
                if (const auto* reader = qobject_cast<const QKeychain::ReadPasswordJob*>(finished)) {
                    outcome->data = reader->binaryData();
                }
                if (wait) {
                    wait->quit();
                }
            });
            job->start();
            if (!outcome->done) {
                loop.exec();
            }
            return outcome;
        }
    } // namespace

    bool store(const QString& user, const QString& password)
    {
        auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(kService));
        job->setKey(QString::fromLatin1(kKey));
        const QJsonObject entry{{kUser, user}, {kPassword, password}};
        job->setBinaryData(QJsonDocument(entry).toJson(QJsonDocument::Compact));
        const auto outcome = run(job);
        return outcome->done && outcome->error == QKeychain::NoError;
    }

    bool read(QString& user, QString& password)
    {
        auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kService));
        job->setKey(QString::fromLatin1(kKey));
        const auto outcome = run(job);
        if (!outcome->done || outcome->error != QKeychain::NoError) {
            return false;
        }
        // Members of another type than text count as missing, as does an entry that is no object.
        const QJsonObject entry = QJsonDocument::fromJson(outcome->data).object();
        user = entry.value(kUser).toString();
        password = entry.value(kPassword).toString();
        return true;
    }
} // namespace CredentialStore
