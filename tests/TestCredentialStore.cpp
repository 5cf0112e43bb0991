/*
 * Checks that a login saved through CredentialStore or the main window comes back from a real
 * keyring, in this process and in a new one. main() picks the role: without "--child" the program
 * runs the tests, and with it runChild() does one read or store and prints the result as JSON,
 * which child() in the parent parses. runJob() turns QtKeychain's asynchronous jobs into blocking
 * calls, so tests can plant or delete an entry behind the store's back. All tests share the one
 * entry under kService and kKey, so cleanup() deletes it after each.
 */
#include <cstring>

#include <qt6keychain/keychain.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/UMAIN.h"
#include "platform/os/CredentialStore.h"

// Runs in the test session's own Secret Service (an unlocked gnome-keyring whose files lie in
// $XDG_DATA_HOME/keyrings). A new process, this program started with "--child", reads or stores on
// its own, as a later run of the program would.

namespace
{
    // Put into both texts before a read, so that a text left alone can be told from one set to
    // empty. Parent and child are the same program and thus agree on it.
    const QString kBefore = QStringLiteral("önceki");

    /** The child's work: "read" prints what reading gives; "store U P" prints whether it stored. */
    int runChild(const QStringList& arguments)
    {
        QJsonObject out;
        if (arguments.value(0) == QLatin1String("read")) {
            QString user = kBefore;
            QString password = kBefore;
            out.insert(QStringLiteral("found"), CredentialStore::read(user, password));
            out.insert(QStringLiteral("U"), user);
            out.insert(QStringLiteral("P"), password);
        } else if (arguments.value(0) == QLatin1String("store")) {
            // value() gives an empty string for a missing argument, so a short command line stores
            // empty texts and does not crash.
            out.insert(QStringLiteral("stored"), CredentialStore::store(arguments.value(1), arguments.value(2)));
        }
        QFile stdoutFile;
        if (!stdoutFile.open(stdout, QIODevice::WriteOnly)) {
            return 1;
        }
        // Nothing else may be printed to stdout in this role, since the parent parses all of it as
        // one JSON document.
        stdoutFile.write(QJsonDocument(out).toJson(QJsonDocument::Compact));
        return 0;
    }

    /** Runs the child with `arguments` in `environment`; its answer, or {"failed": why}. */
    QJsonObject child(const QStringList& arguments,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + arguments);
        // A wait that fails, by the time limit of 30 s or because the program did not start, skips
        // the exit code, which would mean nothing then.
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            process.kill();
            return {{QStringLiteral("failed"), QString::fromUtf8(process.readAllStandardError())}};
        }
        // Output that is no JSON gives an empty object, so each value the test then looks up is
        // missing.
        return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    }

    /** Runs a QtKeychain job to its end; its error. */
    QKeychain::Error runJob(QKeychain::Job* job)
    {
        QKeychain::Error error = QKeychain::OtherError;
        QEventLoop loop;
        // Connected before the start, so the signal cannot be missed. The error is copied inside
        // the handler because a QtKeychain job deletes itself after finishing by default, and
        // `job` may not be used after the loop.
        QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* finished) {
            error = finished->error();
            loop.quit();
        });
        job->setKey(QString::fromLatin1(CredentialStore::kKey));
        job->start();
        loop.exec();
        return error;
    }

    // Goes round CredentialStore::store() to plant contents of any form, under the same service
    // and key that the store reads.
    QKeychain::Error writeRawEntry(const QByteArray& data)
    {
        auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(CredentialStore::kService));
        job->setBinaryData(data);
        return runJob(job);
    }

    // With no entry there the job ends in an error, which the callers ignore: they only want the
    // entry gone.
    QKeychain::Error deleteEntry()
    {
        return runJob(new QKeychain::DeletePasswordJob(QString::fromLatin1(CredentialStore::kService)));
    }

    /** The session keyring's files, each with its bytes. */
    QList<QPair<QString, QByteArray>> keyringFiles()
    {
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/keyrings");
        QList<QPair<QString, QByteArray>> files;
        // Looks at the folder itself and not below it. A missing folder gives an empty list, which
        // the caller has to treat as a failure.
        QDirIterator it(folder, QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly)) {
                files.append({file.fileName(), file.readAll()});
            }
        }
        return files;
    }
} // namespace

class TestCredentialStore final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

private slots:
    // Set in this process's own environment, from which child() takes its default at each call, so
    // the children get the same folder.
    void initTestCase() { qputenv("MELTORA_HOME", QFile::encodeName(m_home.path())); }

    void cleanup() { deleteEntry(); }

    void storedLoginReadsBackInANewProcess()
    {
        const QString password = QStringLiteral("gizli/Şifre 1");
        TFMAIN main;
        // Both texts are padded to show that saving trims them at the ends only: the blank inside
        // the password has to survive.
        main.kullaniciBilgileriniKaydet(QStringLiteral(" \tuye@meltora.test \r\n"),
                                        QStringLiteral("  ") + password + '\n');

        // A new process has nothing in memory from the save, so its answer can only come from the
        // keyring.
        const QJsonObject read = child({QStringLiteral("read")});
        // Compared first, so that a child that failed shows its own error output in the test's
        // message.
        QCOMPARE(read.value(QStringLiteral("failed")).toString(), QString());
        QCOMPARE(read.value(QStringLiteral("found")).toBool(), true);
        QCOMPARE(read.value(QStringLiteral("U")).toString(), QStringLiteral("uye@meltora.test"));
        QCOMPARE(read.value(QStringLiteral("P")).toString(), password);

        // The same through the main window, here.
        QString user;
        QString readPassword;
        QVERIFY(main.kullaniciBilgileriniGetir(user, readPassword));
        QCOMPARE(user, QStringLiteral("uye@meltora.test"));
        QCOMPARE(readPassword, password);

        // On disk the entry lies encrypted: no form of the password is readable in the keyring's files.
        const auto files = keyringFiles();
        // Without files the loop below would check nothing and pass.
        QVERIFY2(!files.isEmpty(), "the session keyring keeps no files");
        const QByteArray utf8 = password.toUtf8();
        // The same 13 characters take 14 bytes in UTF-8, where Ş needs two, and 26 in UTF-16, so
        // each form needs a search of its own.
        const QByteArray utf16(reinterpret_cast<const char*>(password.utf16()), password.size() * 2);
        // The JSON text holds the password readably, but its Base64 form would slip past a search
        // for the plain one, so that form is looked for too.
        const QByteArray entry =
            QJsonDocument(QJsonObject{{QStringLiteral("U"), user}, {QStringLiteral("P"), password}})
                .toJson(QJsonDocument::Compact);
        for (const auto& [name, bytes] : files) {
            for (const QByteArray& form : {utf8, utf16, entry.toBase64()}) {
                QVERIFY2(!bytes.contains(form), qPrintable(name));
            }
        }
    }

    void readingWithoutAnEntryLeavesTheTexts()
    {
        // Makes the test independent of what an earlier run may have left in the keyring.
        deleteEntry();
        QString user = kBefore;
        QString password = kBefore;
        QVERIFY(!CredentialStore::read(user, password));
        QCOMPARE(user, kBefore);
        QCOMPARE(password, kBefore);
    }

    void anEntryLackingAValueReadsItEmpty_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");

        QTest::newRow("no password") << QByteArray(R"({"U":"uye@meltora.test"})") << QStringLiteral("uye@meltora.test")
                                     << QString();
        QTest::newRow("no name") << QByteArray(R"({"P":"gizli"})") << QString() << QStringLiteral("gizli");
        QTest::newRow("a name that is no text")
            << QByteArray(R"({"U":5,"P":"gizli"})") << QString() << QStringLiteral("gizli");
        QTest::newRow("neither") << QByteArray("{}") << QString() << QString();
        QTest::newRow("not JSON") << QByteArray("U=uye P=gizli") << QString() << QString();
    }

    // An entry that exists counts as found whatever it holds: read() returns true even for "not
    // JSON", and a value it cannot get becomes empty. This differs from a missing entry, where it
    // returns false and leaves both texts as they were.
    void anEntryLackingAValueReadsItEmpty()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QCOMPARE(writeRawEntry(entry), QKeychain::NoError);
        QString readUser = kBefore;
        QString readPassword = kBefore;
        QVERIFY(CredentialStore::read(readUser, readPassword));
        QCOMPARE(readUser, user);
        QCOMPARE(readPassword, password);
    }

    void withoutASecretServiceNothingIsStoredOrFound()
    {
        // Stored through the working service first: this is the entry that the failed store must
        // leave untouched.
        QVERIFY(CredentialStore::store(QStringLiteral("uye@meltora.test"), QStringLiteral("gizli")));
        // A session bus that leads nowhere: any real one could start a keyring on demand.
        QTemporaryDir nowhere;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The folder is new and empty, so no socket exists at this path. Only the child gets this
        // environment; the test itself stays on the real bus.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + nowhere.filePath(QStringLiteral("bus")));

        // The default for a missing value is true, the opposite of what is expected, so a child
        // that gave no answer fails the test and cannot pass as "not stored".
        QCOMPARE(
            child({QStringLiteral("store"), QStringLiteral("baska@meltora.test"), QStringLiteral("baska")}, environment)
                .value(QStringLiteral("stored"))
                .toBool(true),
            false);
        const QJsonObject read = child({QStringLiteral("read")}, environment);
        QCOMPARE(read.value(QStringLiteral("failed")).toString(), QString());
        QCOMPARE(read.value(QStringLiteral("found")).toBool(true), false);
        QCOMPARE(read.value(QStringLiteral("U")).toString(), kBefore);
        QCOMPARE(read.value(QStringLiteral("P")).toString(), kBefore);

        // The entry in the real service is the earlier one still.
        QString user;
        QString password;
        QVERIFY(CredentialStore::read(user, password));
        QCOMPARE(user, QStringLiteral("uye@meltora.test"));
    }
};

int main(int argc, char** argv)
{
    // Decided before QTest::qExec() sees the arguments, as "--child" is none of its options. At
    // least one word must follow, the command for runChild().
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        // mid(2) drops the program's name and "--child", so the command is at index 0 and a store
        // finds its name and password at 1 and 2.
        return runChild(QCoreApplication::arguments().mid(2));
    }
    // The tests create the main window, which needs a QApplication; the child shows nothing and
    // does with a QCoreApplication.
    QApplication app(argc, argv);
    TestCredentialStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "TestCredentialStore.moc"
