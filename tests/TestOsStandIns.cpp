/*
 * Checks the functions that pick folders, create files, write the autostart entry, make
 * identifiers and load service addresses, against a real file system. The environment steers them:
 * each test points variables such as TMPDIR or XDG_CONFIG_HOME into one temporary folder and
 * compares what the functions return and leave on disk. That folder is shared by the whole run,
 * while init() empties a subfolder of it before each test or data row. Environment changes last
 * for the whole process, so a test that needs a variable sets or clears it itself.
 */
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/ServiceAddresses.h"
#include "platform/os/Autostart.h"
#include "platform/os/DesktopEntry.h"
#include "platform/os/Guid.h"
#include "platform/os/Paths.h"
#include "support/FileSizeLimit.h"

namespace
{
    // The checks return only from this helper: a failed write marks the test as failed, but the
    // caller goes on with its next line.
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // An unreadable or missing file gives the same empty array as an empty one, so callers compare
    // with content that is not empty.
    QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    mode_t modeOf(const QString& path)
    {
        struct stat st
        {
        };
        // lstat describes a link itself, not its target, when the path has no trailing slash. The
        // mask keeps the permission bits plus set-id and sticky; a failed call gives 0, which
        // matches no mode expected here.
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }
} // namespace

class TestOsStandIns final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_tmp;

private slots:
    void init()
    {
        m_tmp = m_dir.filePath(QStringLiteral("tmp%1").arg(QTest::currentTestFunction()));
        // init() also runs before every data row, and the rows of one function share this path, so
        // leftovers of the previous row must go first.
        QDir(m_tmp).removeRecursively();
        QVERIFY(QDir().mkpath(m_tmp));
        qputenv("TMPDIR", QFile::encodeName(m_tmp));
    }

    void programFolderFollowsMeltoraHome()
    {
        // Two levels that do not exist yet: programFolder() has to create the whole path, not just
        // name it.
        const QString home = m_dir.filePath(QStringLiteral("home/nested"));
        qputenv("MELTORA_HOME", QFile::encodeName(home));
        QCOMPARE(programFolder(), home);
        QVERIFY(QFileInfo(home).isDir());
        QCOMPARE(programFile(QStringLiteral("Ayarlar.ini")), home + QStringLiteral("/Ayarlar.ini"));

        // Without it the program keeps its files beside the executable, when nobody else may write there.
        qunsetenv("MELTORA_HOME");
        // Which answer is right depends on the permissions of the build folder, so the expected
        // value is worked out with the same predicate; programFolderTrust tests that predicate on
        // its own.
        const QString exeFolder = QCoreApplication::applicationDirPath();
        QCOMPARE(programFolder(),
                 isTrustedProgramFolder(exeFolder, ::getuid())
                     ? exeFolder
                     : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        QCOMPARE(executablePath(), QCoreApplication::applicationFilePath());
    }

    // A $MELTORA_HOME that cannot be made is refused, and no other folder is offered in its place.
    void meltoraHomeThatCannotBeMade()
    {
        const QString blocker = m_dir.filePath(QStringLiteral("a-file"));
        writeFile(blocker, "x");
        // A path below a plain file cannot be created by anyone, root included, so this fails
        // whichever user runs the tests.
        const QString home = blocker + QStringLiteral("/home");
        qputenv("MELTORA_HOME", QFile::encodeName(home));
        const Result<QString> folder = locateProgramFolder();
        QVERIFY(!folder.ok());
        QVERIFY2(folder.error().contains(QStringLiteral("MELTORA_HOME")) && folder.error().contains(home),
                 qPrintable(folder.error()));
        // programFolder() has no way to report an error and still returns the requested path; only
        // locateProgramFolder() tells that it is unusable.
        QCOMPARE(programFolder(), home);
        qunsetenv("MELTORA_HOME");
    }

    // The executable's folder holds the program's files only when nobody but its owner, the user, may
    // write there. The other user is a uid that does not own the folder, so the rows hold under root too.
    void programFolderTrust_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherUser");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("own, 0755") << 0755 << false << true;
        QTest::newRow("own, 0700") << 0700 << false << true;
        QTest::newRow("group may write") << 0775 << false << false;
        QTest::newRow("anyone may write") << 0777 << false << false;
        // The sticky bit only limits deleting and renaming; others could still add files, so the
        // folder is refused like a plain 0777 one.
        QTest::newRow("anyone may write, sticky") << 01777 << false << false;
        QTest::newRow("another user's") << 0755 << true << false;
    }

    void programFolderTrust()
    {
        QFETCH(int, mode);
        QFETCH(bool, otherUser);
        QFETCH(bool, trusted);
        const QString folder = m_tmp + QStringLiteral("/program");
        QVERIFY(QDir().mkpath(folder));
        // Set explicitly, because the mode that mkpath gives depends on the umask of whoever runs
        // the tests.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)) == 0);
        // Instead of changing the folder's owner, which needs root, the test asks on behalf of a
        // different uid: the current one plus 1.
        const uint uid = ::getuid() + (otherUser ? 1 : 0);
        QCOMPARE(isTrustedProgramFolder(folder, uid), trusted);
        QVERIFY(!isTrustedProgramFolder(m_tmp + QStringLiteral("/no-such-folder"), ::getuid()));
    }

    void installedDataFileFindsNothingMissing()
    {
        // A missing data file is reported as an empty path, not as the place where it would have
        // been.
        QCOMPARE(installedDataFile(QStringLiteral("no-such-file.txt")), QString());
    }

    void tempFolderIsPrivate()
    {
        // The user id in the name keeps users who share a temporary folder apart. The trailing
        // slash is part of the result, so callers such as freshFileNeverGoesThroughALink append a
        // file name directly.
        const QString expected = m_tmp + QStringLiteral("/meltora-%1/").arg(::getuid());
        QCOMPARE(tempFolder(), expected);
        QCOMPARE(modeOf(expected), mode_t(0700));

        // A folder that someone made readable for others is made private again.
        QVERIFY(::chmod(QFile::encodeName(expected).constData(), 0755) == 0);
        QCOMPARE(tempFolder(), expected);
        QCOMPARE(modeOf(expected), mode_t(0700));
    }

    // When the usual name is held by someone else, a private folder of a name nobody can guess takes
    // its place, the same one on every call; what holds the usual name is left alone.
    void tempFolderTakenByAnother_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a folder") << "link";
        QTest::newRow("plain file") << "file";
        QTest::newRow("another user's folder") << "foreign";
        QTest::newRow("another user's folder of the fallback's form too") << "foreign fallback";
    }

    void tempFolderTakenByAnother()
    {
        QFETCH(QString, kind);
        const QString name = m_tmp + QStringLiteral("/meltora-%1").arg(::getuid());
        const QString target = m_dir.filePath(QStringLiteral("elsewhere"));
        if (kind == QLatin1String("link")) {
            QVERIFY(QDir().mkpath(target));
            // 0755 serves as a marker: tightening the folder through the link would turn it into
            // 0700, which the check at the end would notice.
            QVERIFY(::chmod(QFile::encodeName(target).constData(), 0755) == 0);
            QVERIFY(QFile::link(target, name));
        } else if (kind == QLatin1String("file")) {
            writeFile(name, "x");
        } else {
            // Only root may give a folder away, so the two "foreign" rows are skipped for ordinary
            // users.
            if (::getuid() != 0) {
                QSKIP("giving a folder to another user needs root");
            }
            QStringList names{name};
            if (kind == QLatin1String("foreign fallback")) {
                // A folder shaped like a fallback name, a dash and six characters, but owned by
                // someone else, must not be taken over merely because its name fits.
                names << name + QStringLiteral("-AAAAAA");
            }
            for (const QString& folder : names) {
                QVERIFY(QDir().mkdir(folder));
                QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
            }
        }

        const QString folder = tempFolder();
        QVERIFY2(folder.startsWith(name + u'-') && folder.endsWith(u'/'), qPrintable(folder));
        // The 8 extra characters are the dash, six characters that vary and the closing slash.
        QCOMPARE(folder.size(), name.size() + 8);
        const QFileInfo info(folder);
        QVERIFY(info.isDir() && !info.isSymLink());
        QCOMPARE(info.ownerId(), ::getuid());
        QCOMPARE(modeOf(folder), mode_t(0700));
        // A second call must find the folder already chosen; a new one each time would scatter the
        // program's files.
        QCOMPARE(tempFolder(), folder);

        if (kind == QLatin1String("link")) {
            QCOMPARE(modeOf(target), mode_t(0755));
        } else if (kind == QLatin1String("file")) {
            QCOMPARE(readFile(name), QByteArray("x"));
        } else {
            QCOMPARE(QFileInfo(name).ownerId(), 65534u);
        }
    }

    void tempFolderMissingWhenNothingCanBeMade()
    {
        // The parent is missing as well, and tempFolder() does not create it: the empty string is
        // its sign of failure, which callers have to check before appending a name.
        qputenv("TMPDIR", QFile::encodeName(m_tmp + QStringLiteral("/no/such/folder")));
        QCOMPARE(tempFolder(), QString());
    }

    void freshFileNeverGoesThroughALink()
    {
        const QString folder = tempFolder();
        QVERIFY(!folder.isEmpty());
        const QString name = folder + QStringLiteral("htmpl.htm");

        writeFile(name, "old content");
        // An ordinary file that already exists is no error: it comes back empty, its old content
        // gone.
        QVERIFY(createFreshFile(name));
        QCOMPARE(QFileInfo(name).size(), 0);

        const QString target = m_dir.filePath(QStringLiteral("victim.txt"));
        writeFile(target, "keep me");
        QVERIFY(QFile::remove(name));
        // Puts a link where the file is about to be created. Opening the name for writing would
        // follow it and empty the target; the checks below require a new regular file in its place
        // and an unchanged target.
        QVERIFY(QFile::link(target, name));
        QVERIFY(createFreshFile(name));
        QVERIFY(!QFileInfo(name).isSymLink());
        QCOMPARE(readFile(target), QByteArray("keep me"));
        QCOMPARE(modeOf(name), mode_t(0600));
    }

    void guidHasTheWindowsForm()
    {
        // Braces around upper-case hex digits in groups of 8-4-4-4-12, 38 characters in all;
        // lower-case digits or missing braces fail.
        const QRegularExpression form(
            QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
        const QString first = createGuidString();
        QVERIFY2(form.match(first).hasMatch(), qPrintable(first));
        QVERIFY(first != createGuidString());
    }

    void autostartEntry_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QByteArray>("execLine");
        QTest::newRow("plain") << "/opt/meltora/meltora" << QByteArray("Exec=\"/opt/meltora/meltora\"\n");
        QTest::newRow("blank in the path") << "/home/a b/meltora" << QByteArray("Exec=\"/home/a b/meltora\"\n");
        // Two layers of escaping add up. Quoting puts one backslash before $, a quote, a backtick
        // or a backslash, then the file format doubles every backslash: $ ends up behind two, and
        // a single backslash becomes four. The percent sign is doubled instead, since a lone one
        // starts a field code.
        QTest::newRow("reserved characters")
            << "/x/$HOME \"q\" `c` 100%/a\\b"
            << QByteArray("Exec=\"/x/\\\\$HOME \\\\\"q\\\\\" \\\\`c\\\\` 100%%/a\\\\\\\\b\"\n");
    }

    void autostartEntry()
    {
        QFETCH(QString, executable);
        QFETCH(QByteArray, execLine);
        const QString config = m_dir.filePath(QStringLiteral("config"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        const QString path = config + QStringLiteral("/autostart/Meltora.desktop");
        QCOMPARE(autostartEntryPath(), path);

        // Nothing in this test creates the autostart folder, so writing the entry has to do it
        // when it is missing.
        QVERIFY(writeAutostartEntry(executable));
        QVERIFY(autostartEntryExists());
        const QByteArray text = readFile(path);
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        // The leading newline ties the match to the start of a line and execLine brings its own
        // end, so the whole line must agree, not just a part of it.
        QVERIFY2(text.contains("\n" + execLine), text.constData());

        // A desktop reading the entry back starts exactly that program, without arguments.
        const Result<DesktopEntry> entry = DesktopEntry::read(path);
        QVERIFY2(entry.ok(), qPrintable(entry.error()));
        const Result<DesktopExec> exec = parseDesktopExec(entry->exec, *entry);
        QVERIFY2(exec.ok(), qPrintable(exec.error()));
        // Reading has to undo both layers of escaping, so even the path with quotes, backslashes
        // and a percent sign must come back character for character.
        QCOMPARE(exec->program, executable);
        QCOMPARE(exec->arguments, QStringList());

        QVERIFY(deleteAutostartEntry());
        QVERIFY(!autostartEntryExists());
        QVERIFY(deleteAutostartEntry()); // deleting a missing entry is no failure
    }

    void autostartEntryDefaultsToTheRunningProgramAndHome()
    {
        qunsetenv("XDG_CONFIG_HOME");
        // Kept so that it can be put back at the end; later code in the same process would
        // otherwise take the test folder for the user's home.
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("user"))));
        const QString path = m_dir.filePath(QStringLiteral("user/.config/autostart/Meltora.desktop"));
        QCOMPARE(autostartEntryPath(), path);
        // Without an argument the entry names the running executable, which here is the test
        // program itself.
        QVERIFY(writeAutostartEntry());
        const Result<DesktopEntry> entry = DesktopEntry::read(path);
        QVERIFY(entry.ok());
        QCOMPARE(parseDesktopExec(entry->exec)->program, QCoreApplication::applicationFilePath());
        QVERIFY(deleteAutostartEntry());
        qputenv("HOME", oldHome);
    }

    void autostartEntryFailsWhereItCannotBeWritten_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("a file where the folder should be") << false;
        QTest::newRow("full disk") << true;
    }

    void autostartEntryFailsWhereItCannotBeWritten()
    {
        QFETCH(bool, fullDisk);
        // The two rows fail at different points: with a plain file as the configuration folder,
        // the autostart folder cannot be made; with the size limit, the folder can exist but no
        // content can be written.
        const QString config = m_dir.filePath(fullDisk ? QStringLiteral("config") : QStringLiteral("blocker"));
        if (!fullDisk) {
            writeFile(config, "a file where the folder should be");
        }
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        // Optional so that the limit exists in one row only and can be lifted at a chosen moment:
        // right after the write attempt, before anything else needs to write.
        std::optional<TestSupport::FileSizeLimit> limit;
        if (fullDisk) {
            limit.emplace(0);
        }
        QVERIFY(!writeAutostartEntry(QStringLiteral("/opt/meltora/meltora")));
        limit.reset();
        QVERIFY(!autostartEntryExists());
        if (fullDisk) {
            // A failed write must not leave a partial file behind under any name, so hidden files
            // are listed too.
            QCOMPARE(QDir(config + QStringLiteral("/autostart")).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
    }

    void serviceAddresses()
    {
        const QString folder = m_dir.filePath(QStringLiteral("addresses"));
        QVERIFY(QDir().mkpath(folder));
        // The folder has no settings file yet, so this shows the built-in values: three addresses
        // are preset and the other fields start empty.
        ServiceAddresses a = ServiceAddresses::load(folder);
        QCOMPARE(a.EkapServis, QStringLiteral("https://tsrcekapws.kik.gov.tr"));
        QCOMPARE(a.EkapDetay, QStringLiteral("http://tsrcekapws.kik.gov.tr"));
        QCOMPARE(a.EkapSite, QStringLiteral("https://ekap.kik.gov.tr"));
        QVERIFY(a.UreticiSite.isEmpty() && a.HesapServis.isEmpty() && a.GuncellemeAnahtari.isEmpty()
                && a.GuvenilirSertifikalar.isEmpty());

        writeFile(folder + QStringLiteral("/Meltora.ini"),
                  "[sunucular]\r\n"
                  "EkapServis = https://127.0.0.1:8443/ \r\n"
                  "ekapdetay=http://127.0.0.1:8080//\r\n"
                  "EkapSite=\r\n"
                  "UreticiSite=\"https://127.0.0.1:8443\"\r\n"
                  "GuvenilirSertifikalar=/etc/meltora/ca.pem\r\n");
        a = ServiceAddresses::load(folder);
        QCOMPARE(a.EkapServis, QStringLiteral("https://127.0.0.1:8443"));
        QCOMPARE(a.EkapDetay, QStringLiteral("http://127.0.0.1:8080"));
        QCOMPARE(a.EkapSite, QString()); // an empty value is a choice, not a missing key
        QCOMPARE(a.UreticiSite, QStringLiteral("https://127.0.0.1:8443"));
        // This key is not in the file, so it keeps its built-in value, which is empty.
        QCOMPARE(a.HesapServis, QString());
        QCOMPARE(a.GuvenilirSertifikalar, QStringLiteral("/etc/meltora/ca.pem"));
    }
};

// Starts a QCoreApplication without a display, enough here since no widgets are used; the checks
// on the executable's path need it to exist.
QTEST_GUILESS_MAIN(TestOsStandIns)
#include "TestOsStandIns.moc"
