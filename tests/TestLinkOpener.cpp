/*
 * Follows a web address from TFMAIN to a started browser: the default program is looked up through
 * its desktop file, the Exec line is parsed, the address is checked and the program is launched.
 * Launches reach the log with a delay, so the cases open a marker address last, wait for it and
 * then look at what else was logged. The cases share the default program, the PATH, the list of
 * message boxes and the probe file. init() resets the boxes, the log and the default program
 * before each row, and failedProbe puts the PATH back itself.
 */
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/PlainMessageBox.h"
#include "app/UMAIN.h"
#include "platform/os/DefaultBrowser.h"
#include "platform/os/DesktopEntry.h"
#include "platform/os/FileVersion.h"
#include "platform/os/Paths.h"
#include "support/TestDesktop.h"
#include "support/TestSupport.h"

namespace
{
    // Makes missing folders and replaces an existing file. A failed check ends only this helper:
    // the test is marked as failed, but its caller goes on. The file is closed on return, so other
    // programs can read the content at once.
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
} // namespace

/**
 * The link opener in a desktop of its own: XDG folders in a temporary folder whose default program for
 * web pages is a script that appends its arguments, one line per start, to a log.
 */
class TestLinkOpener final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Built in initTestCase, since it needs the path of m_dir.
    std::optional<TestSupport::TestDesktop> m_desktop;
    QString m_bin; // holds the fake browser, and is on PATH
    QString m_browser;
    QStringList m_boxes; // plain message boxes seen, "title|text"
    // Created at the end of initTestCase, once the desktop, the PATH and the observer are in
    // place, and deleted in cleanupTestCase.
    TFMAIN* m_main = nullptr;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Rewrites the whole list, so one default remains. The id need not belong to an existing
    // desktop file; some cases rely on that.
    void setDefaultProgram(const QString& desktopId)
    {
        writeFile(path(QStringLiteral("config/mimeapps.list")),
                  "[Default Applications]\ntext/html=" + desktopId.toUtf8() + "\n");
    }

    // The file that GetDefaultBrowser works with; the cases check that none is left behind. The
    // name is appended directly, so tempFolder() has to end with a separator.
    QString probeFile() const { return tempFolder() + QStringLiteral("htmpl.htm"); }

    /** The launches logged so far, after a start on a web address that marks the end. */
    QStringList launchesUntilMark()
    {
        // Goes through the same opener as the case itself, so a working default program and PATH
        // must be in place when this is called.
        m_main->OpenLink(QStringLiteral("https://mark.example/"));
        const QString mark = QStringLiteral("[--new-window][https://mark.example/]");
        // On a timeout the text returned matches no expected list, so the caller's comparison
        // fails instead of passing on an empty log.
        if (!TestSupport::waitFor([this, &mark] { return m_desktop->launches().contains(mark); })) {
            return {QStringLiteral("no mark")};
        }
        QStringList launches = m_desktop->launches();
        launches.removeAll(mark);
        // Leaves an empty log, so the next call sees only its own launches.
        m_desktop->clearLaunches();
        return launches;
    }

private slots:
    void initTestCase()
    {
        m_desktop.emplace(m_dir.path());
        QVERIFY(QDir(path(QStringLiteral("tmp"))).exists());
        QVERIFY(QDir().mkpath(path(QStringLiteral("shared/applications"))));

        m_browser = m_desktop->addLoggingProgram(QStringLiteral("fake-browser"));
        m_bin = QFileInfo(m_browser).path();
        QVERIFY(QFileInfo(m_browser).isExecutable());
        // The script's folder goes in front, so the bare name "fake-browser" is found. The rest of
        // the PATH stays, because xdg-mime and env are needed from there.
        qputenv("PATH", QFile::encodeName(m_bin) + ':' + qgetenv("PATH"));

        // Unquoted: xdg-mime itself passes over a desktop file whose program is quoted.
        writeFile(path(QStringLiteral("data/applications/fake.desktop")),
                  "[Desktop Entry]\nType=Application\nName=Fake\nExec=" + m_browser.toUtf8() + " --new-window %u\n");
        setDefaultProgram(QStringLiteral("fake.desktop"));

        // While an observer is set, the boxes arrive here as texts. plainBoxHasNoIconAndOneButton
        // takes it off to meet the real window.
        setPlainMessageBoxObserver(
            [this](const QString& title, const QString& text) { m_boxes.append(title + u'|' + text); });
        m_main = new TFMAIN;
    }

    void cleanupTestCase()
    {
        // The observer holds a pointer to this object, so it is removed before the object goes
        // away.
        setPlainMessageBoxObserver({});
        delete m_main;
    }

    void init()
    {
        m_boxes.clear();
        m_desktop->clearLaunches();
        setDefaultProgram(QStringLiteral("fake.desktop"));
    }

    void versionText()
    {
        quint16 major = 0;
        quint16 minor = 0;
        quint16 release = 0;
        quint16 build = 0;
        m_main->GetBuildInfo(major, minor, release, build);
        // The extra brackets keep the macro from splitting the braced lists at their commas.
        QCOMPARE((QList<int>{major, minor, release, build}), (QList<int>{4, 0, 0, 3}));
        QCOMPARE(m_main->GetBuildInfoAsString(), QStringLiteral("4.0.0.3"));
        // 65535 is the largest value of a quint16; it must not come out negative or shortened.
        QCOMPARE(formatFileVersion(10, 2, 0, 65535), QStringLiteral("10.2.0.65535"));
    }

    // BROWSER and ENV in the program column are words of this table. execLines replaces them with
    // full paths that are known only at run time.
    void execLines_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QString>("program"); // empty: the line is refused
        QTest::addColumn<QStringList>("launch"); // the arguments of a launch on "https://a.example/x"

        const QString a = QStringLiteral("https://a.example/x");
        QTest::newRow("bare name on PATH") << "fake-browser %u"
                                           << "BROWSER" << QStringList{a};
        QTest::newRow("bare name quoted") << "\"fake-browser\" %u"
                                          << "BROWSER" << QStringList{a};
        QTest::newRow("single quotes are no quotes") << "'fake-browser' %u" << QString() << QStringList();
        QTest::newRow("own arguments around %U") << "/opt/b/run --new-window %U --flag"
                                                 << "/opt/b/run" << QStringList{"--new-window", a, "--flag"};
        // A line without a field code still gets the address, as its last argument.
        QTest::newRow("no field code: address last") << "/opt/b/run -x"
                                                     << "/opt/b/run" << QStringList{"-x", a};
        QTest::newRow("%f takes the address too") << "/opt/b/run %f"
                                                  << "/opt/b/run" << QStringList{a};
        QTest::newRow("quoted program and argument") << "\"/opt/my b/run\" \"a b\" %u"
                                                     << "/opt/my b/run" << QStringList{"a b", a};
        // Two rounds of unescaping apply. After the C++ literal the line holds "\\$HOME"; the
        // desktop file's string rule makes that "\$HOME", and the quoting rule makes it $HOME. The
        // variable is not expanded, because no shell is involved.
        QTest::newRow("escapes inside quotes") << "/opt/b/run \"\\\\$HOME\" \"say \\\"hi\\\"\" \"\\\\`x\\\\`\" %u"
                                               << "/opt/b/run" << QStringList{"$HOME", "say \"hi\"", "`x`", a};
        // Four backslashes stand in the line: the string rule leaves two, the quoting rule one, so
        // the argument is a\b.
        QTest::newRow("doubled backslash") << "/opt/b/run \"a\\\\\\\\b\""
                                           << "/opt/b/run" << QStringList{"a\\b", a};
        // The escape becomes a blank before the line is split, so it separates two arguments
        // instead of joining them.
        QTest::newRow("string escape \\s separates") << "/opt/b/run a\\sb"
                                                     << "/opt/b/run" << QStringList{"a", "b", a};
        QTest::newRow("per cent") << "/opt/b/run --zoom=100%% %u"
                                  << "/opt/b/run" << QStringList{"--zoom=100%", a};
        QTest::newRow("address inside an argument") << "/opt/b/run --app=%u"
                                                    << "/opt/b/run" << QStringList{"--app=" + a};
        // The first address code is filled in and the second disappears, so the browser does not
        // open the page twice.
        QTest::newRow("one address only") << "/opt/b/run %u %U"
                                          << "/opt/b/run" << QStringList{a};
        // %i becomes two arguments, --icon and the icon's name. %c puts in "Fake Web" without
        // splitting it at the blank, and %k gives the path of the desktop file.
        QTest::newRow("icon, name and file")
            << "/opt/b/run %i --class=%c --from %k %u"
            << "/opt/b/run" << QStringList{"--icon", "web-icon", "--class=Fake Web", "--from", "/apps/fake.desktop", a};
        // The codes vanish whole and leave no empty arguments behind.
        QTest::newRow("deprecated and unknown codes dropped") << "/opt/b/run %d %D %n %N %v %m %z %u"
                                                              << "/opt/b/run" << QStringList{a};
        // The program is env, and the rest of the line is handed to it as arguments. The browser's
        // name stays as written and only loses its quotes.
        QTest::newRow("launcher with its own arguments") << "env MOZ_X=1 \"fake-browser\" %u"
                                                         << "ENV" << QStringList{"MOZ_X=1", "fake-browser", a};
        QTest::newRow("tabs and repeated blanks") << "/opt/b/run \t  -x  \t%u  "
                                                  << "/opt/b/run" << QStringList{"-x", a};
        // Of the codes, a doubled per cent sign may stand in quotes; the rows below show that %u
        // and %c in a quoted argument make the line refused.
        QTest::newRow("per cent inside quotes") << "/opt/b/run \"100%%\" %u"
                                                << "/opt/b/run" << QStringList{"100%", a};
        // Filled in here, the address would become part of a command that sh reads, so the whole
        // line is refused.
        QTest::newRow("address inside a shell command") << "sh -c \"fake-browser %u\"" << QString() << QStringList();
        QTest::newRow("field code in a quoted argument") << "/opt/b/run \"--app=%u\"" << QString() << QStringList();
        QTest::newRow("name in a quoted argument") << "/opt/b/run \"%c\" %u" << QString() << QStringList();
        QTest::newRow("unterminated quote") << "\"/opt/b/run %u" << QString() << QStringList();
        QTest::newRow("empty") << "  " << QString() << QStringList();
        QTest::newRow("field code as program") << "%u" << QString() << QStringList();
        // A program is either an absolute path or a bare name looked up on the PATH; a path
        // relative to some folder is neither.
        QTest::newRow("relative program") << "bin/run %u" << QString() << QStringList();
        QTest::newRow("name not on PATH") << "no-such-browser-here %u" << QString() << QStringList();
    }

    void execLines()
    {
        QFETCH(QString, exec);
        QFETCH(QString, program);
        QFETCH(QStringList, launch);
        // These three values are what %c, %i and %k put into the arguments.
        DesktopEntry entry;
        entry.name = QStringLiteral("Fake Web");
        entry.icon = QStringLiteral("web-icon");
        entry.file = QStringLiteral("/apps/fake.desktop");
        const Result<DesktopExec> parsed = parseDesktopExec(exec, entry);
        if (program.isEmpty()) {
            QVERIFY2(!parsed.ok(), qPrintable(parsed.ok() ? parsed->program : QString()));
            return;
        }
        QVERIFY2(parsed.ok(), qPrintable(parsed.error()));
        if (program == QLatin1String("BROWSER")) {
            program = m_browser;
        } else if (program == QLatin1String("ENV")) {
            program = QStandardPaths::findExecutable(QStringLiteral("env"));
        }
        QCOMPARE(parsed->program, program);
        QCOMPARE(parsed->launchArguments(QStringLiteral("https://a.example/x")), launch);
    }

    void probeFindsTheDefaultBrowser()
    {
        // Removes a leftover first, so the last check speaks of this probe alone.
        QFile::remove(probeFile());
        const TBrowserInformation info = m_main->GetDefaultBrowser();
        QCOMPARE(info.Name, QStringLiteral("fake-browser"));
        // The reported folder has its links resolved, so the expected one is resolved too; the
        // temporary folder may itself lie behind a link.
        QCOMPARE(info.Path, QFileInfo(m_bin).canonicalFilePath());
        // The browser here is a script that carries no version, and the field then stays empty
        // without an error.
        QCOMPARE(info.Version, QString());
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(!QFileInfo::exists(probeFile()));
    }

    void desktopFileInASubfolder()
    {
        writeFile(path(QStringLiteral("shared/applications/vendor/web.desktop")),
                  "[Desktop Entry]\nName=Vendor\nExec=/bin/true %U\n");
        // A dash in the id can stand for a subfolder: vendor-web.desktop is found as
        // vendor/web.desktop.
        QCOMPARE(findDesktopFile(QStringLiteral("vendor-web.desktop")),
                 path(QStringLiteral("shared/applications/vendor/web.desktop")));
        // An id that climbs out of the folder finds nothing.
        QCOMPARE(findDesktopFile(QStringLiteral("../fake.desktop")), QString());
        // The user's own folder comes before the shared ones.
        writeFile(path(QStringLiteral("shared/applications/fake.desktop")), "[Desktop Entry]\nExec=/bin/false\n");
        QCOMPARE(findDesktopFile(QStringLiteral("fake.desktop")),
                 path(QStringLiteral("data/applications/fake.desktop")));
        // Cleared away so that a single fake.desktop is left for the cases that follow.
        QVERIFY(QFile::remove(path(QStringLiteral("shared/applications/fake.desktop"))));
    }

    // Each word selects a branch in failedProbe that spoils one step of the lookup; all of them
    // must end in the same message.
    void failedProbe_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("no default program") << "none";
        QTest::newRow("desktop file without Exec") << "noexec";
        QTest::newRow("program missing") << "missing";
        QTest::newRow("probe file cannot be made") << "blocked";
        QTest::newRow("no xdg-mime") << "noxdgmime";
        QTest::newRow("address inside a shell command") << "shell";
    }

    void failedProbe()
    {
        QFETCH(QString, setup);
        if (setup == QLatin1String("none")) {
            setDefaultProgram(QStringLiteral("missing.desktop"));
        } else if (setup == QLatin1String("noexec")) {
            writeFile(path(QStringLiteral("data/applications/noexec.desktop")), "[Desktop Entry]\nName=X\n");
            setDefaultProgram(QStringLiteral("noexec.desktop"));
        } else if (setup == QLatin1String("missing")) {
            writeFile(path(QStringLiteral("data/applications/gone.desktop")),
                      "[Desktop Entry]\nExec=/no/such/browser %u\n");
            setDefaultProgram(QStringLiteral("gone.desktop"));
        } else if (setup == QLatin1String("shell")) {
            writeFile(path(QStringLiteral("data/applications/shell.desktop")),
                      "[Desktop Entry]\nExec=sh -c \"" + m_browser.toUtf8() + " %u\"\n");
            setDefaultProgram(QStringLiteral("shell.desktop"));
        } else if (setup == QLatin1String("blocked")) {
            // The inner folder matters: a folder that is not empty cannot be cleared away as a
            // simple file could.
            QVERIFY(QDir().mkpath(probeFile() + QStringLiteral("/inside"))); // a folder where the file goes
        }
        const QByteArray pathVariable = qgetenv("PATH");
        // Restores the PATH on every way out, including the return inside a failed check.
        const auto restorePath = qScopeGuard([&pathVariable] { qputenv("PATH", pathVariable); });
        if (setup == QLatin1String("noxdgmime")) {
            // Only the script's folder is left, so xdg-mime cannot be found while the default
            // program is still set correctly.
            qputenv("PATH", QFile::encodeName(m_bin));
        }
        const TBrowserInformation info = m_main->GetDefaultBrowser();
        QVERIFY(info.Name.isEmpty() && info.Path.isEmpty() && info.Version.isEmpty());
        // Exactly one box, with the same text whatever the cause.
        QCOMPARE(m_boxes, QStringList{QGuiApplication::applicationDisplayName() + "|Can't determine the executable."});
        if (setup == QLatin1String("blocked")) {
            // The folder would block the probe in later cases, so it goes now. This row ends here
            // and skips the launch checks.
            QVERIFY(QDir(probeFile()).removeRecursively());
            return;
        }
        QVERIFY(!QFileInfo::exists(probeFile()));

        // After a failed probe nothing is started, even on a sound address; the probe still tells why.
        // The last address is a command for a shell that reads it (it holds only address characters).
        const QString marker = path(QStringLiteral("shell-ran"));
        const QString hostile = QStringLiteral("https://example.org/;touch$IFS") + marker + u';';
        // The address passes the check unchanged, so it is the failed probe, and not the address
        // check, that keeps it from being opened.
        QCOMPARE(browserAddress(hostile), hostile);
        m_boxes.clear();
        m_main->OpenLink(QStringLiteral("https://ekap.kik.gov.tr/"));
        m_main->OpenLink(QStringLiteral("   "));
        m_main->OpenLink(hostile);
        // One box for each call, the blank address included: the probe runs before the address is
        // looked at.
        QCOMPARE(m_boxes.size(), 3);
        // The marker launch needs a working lookup, and the guard would restore the PATH only at
        // the end of the function, which is too late.
        qputenv("PATH", pathVariable);
        setDefaultProgram(QStringLiteral("fake.desktop"));
        QCOMPARE(launchesUntilMark(), QStringList());
        // The file would exist if a shell had read the address: $IFS expands to blanks there,
        // which makes it a touch command with this path.
        QVERIFY(!QFileInfo::exists(marker));
    }

    void plainBoxHasNoIconAndOneButton()
    {
        // Without the observer the real message box opens, and its window can be examined.
        setPlainMessageBoxObserver({});
        setDefaultProgram(QStringLiteral("missing.desktop"));
        QString seen;
        // Has to be set up before the call, because the modal box holds GetDefaultBrowser until it
        // is closed.
        TestSupport::onNextModal([&seen](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box) {
                seen = box->windowTitle() + u'|' + box->text() + u'|' + QString::number(box->icon()) + u'|'
                       + QString::number(box->buttons().size()) + u'|' + box->buttons().front()->text();
            }
            // Closes a window of another kind too, so the test ends with an empty text instead of
            // hanging.
            modal->close();
        });
        m_main->GetDefaultBrowser();
        // Put back for the cases that follow, which read m_boxes.
        setPlainMessageBoxObserver(
            [this](const QString& title, const QString& text) { m_boxes.append(title + u'|' + text); });
        QCOMPARE(seen,
                 QGuiApplication::applicationDisplayName() + "|Can't determine the executable.|"
                     + QString::number(QMessageBox::NoIcon) + "|1|OK");
    }

    // A link left at the probe file's path must be removed and not written through, or the file it
    // points to would lose its content.
    void staleProbeLinkIsNotFollowed()
    {
        const QString victim = path(QStringLiteral("victim.html"));
        writeFile(victim, "keep");
        QFile::remove(probeFile());
        QVERIFY(QFile::link(victim, probeFile()));
        QCOMPARE(m_main->GetDefaultBrowser().Name, QStringLiteral("fake-browser"));
        // exists() follows links and is false for a dangling one, so the second check is needed to
        // see that the link itself is gone.
        QVERIFY(!QFileInfo::exists(probeFile()) && !QFileInfo(probeFile()).isSymLink());
        QFile file(victim);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep"));
    }

    // An empty launch list means that the address is refused. openLink then also expects no
    // message box, so a refusal is silent.
    void openLink_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("linkOpener"); // false: the about and privacy links' own launch
        QTest::addColumn<QStringList>("launches");

        // Gives the log line for one launch: each argument in its own brackets, with the option
        // from fake.desktop in front.
        const auto one = [](const QString& arg) { return QStringList{"[--new-window][" + arg + "]"}; };
        QTest::newRow("https") << "https://ekap.kik.gov.tr/EKAP/" << true << one("https://ekap.kik.gov.tr/EKAP/");
        // The scheme is recognised in either case, and the address is handed over as typed.
        QTest::newRow("http, scheme in capitals")
            << "HTTP://example.org/a?b=c" << true << one("HTTP://example.org/a?b=c");
        QTest::newRow("blanks around: dropped") << "  https://example.org/  " << true << one("https://example.org/");
        // With its blanks encoded as %20, "--x" stays part of the address and cannot arrive as an
        // option of its own.
        QTest::newRow("blanks inside: encoded, one argument")
            << "https://example.org/a b --x" << true << one("https://example.org/a%20b%20--x");
        QTest::newRow("shell characters reach no shell")
            << "https://example.org/a;$(id)&b='c'" << true << one("https://example.org/a;$(id)&b='c'");
        // Existing escapes are kept as they are: the per cent sign is not encoded again, and the
        // small letter in %2f stays small.
        QTest::newRow("percent-encoded") << "https://example.org/%C5%9F%2f" << true
                                         << one("https://example.org/%C5%9F%2f");
        QTest::newRow("backticks") << "https://example.org/`id`" << true << QStringList();
        QTest::newRow("double quote") << "https://example.org/\"x" << true << QStringList();
        QTest::newRow("braces and pipe") << "https://example.org/${IFS}|id" << true << QStringList();
        QTest::newRow("backslash") << "https://example.org\\@evil.example/" << true << QStringList();
        QTest::newRow("line break inside") << "https://example.org/a\nb" << true << QStringList();
        QTest::newRow("tab inside") << "https://example.org/a\tb" << true << QStringList();
        QTest::newRow("non-ASCII letter") << "https://example.org/ş" << true << QStringList();
        QTest::newRow("per cent without two hex digits") << "https://example.org/%zz" << true << QStringList();
        QTest::newRow("per cent at the end") << "https://example.org/%4" << true << QStringList();
        QTest::newRow("empty") << "" << true << QStringList();
        QTest::newRow("blanks only") << " \t " << true << QStringList();
        // A browser would take this text for an option and not for a page; the next row hides the
        // same thing behind blanks.
        QTest::newRow("browser option") << "--remote-debugging-port=9222" << true << QStringList();
        QTest::newRow("option after blanks") << "  -new-window" << true << QStringList();
        QTest::newRow("local file") << "file:///etc/passwd" << true << QStringList();
        QTest::newRow("script") << "javascript:alert(1)" << true << QStringList();
        QTest::newRow("no host") << "https://" << true << QStringList();
        QTest::newRow("no scheme") << "example.org" << true << QStringList();
        // OpenInDefaultBrowser is a separate way to launch, and these rows show that it refuses
        // such addresses too.
        QTest::newRow("own launch: https")
            << "https://example.org/kvkk.html" << false << one("https://example.org/kvkk.html");
        QTest::newRow("own launch: empty") << "" << false << QStringList();
        QTest::newRow("own launch: option") << "--incognito" << false << QStringList();
        QTest::newRow("own launch: backticks") << "https://example.org/`id`" << false << QStringList();
    }

    void openLink()
    {
        QFETCH(QString, address);
        QFETCH(bool, linkOpener);
        QFETCH(QStringList, launches);
        if (linkOpener) {
            m_main->OpenLink(address);
        } else {
            m_main->OpenInDefaultBrowser(address);
        }
        QVERIFY(!QFileInfo::exists(probeFile()));
        QVERIFY(m_boxes.isEmpty());
        if (!launches.isEmpty()) {
            // Waits for the case's own launch first, so the marker is not sent until that launch
            // has been logged.
            QVERIFY(TestSupport::waitFor([this] { return !m_desktop->launches().isEmpty(); }));
        }
        QCOMPARE(launchesUntilMark(), launches);
    }

    void normalizeFolderPath()
    {
        const QString real = path(QStringLiteral("real folder"));
        QVERIFY(QDir().mkpath(real + QStringLiteral("/sub")));
        QVERIFY(QFile::link(real, path(QStringLiteral("linked"))));
        // The expected path has its links resolved, so the comparison holds even when the
        // temporary folder lies behind a link.
        const QString canonical = QFileInfo(real).canonicalFilePath();
        // The step into "sub" and back and the last slash both disappear.
        QCOMPARE(TFMAIN::NormalizeFolderPath(real + QStringLiteral("/sub/../")), canonical);
        QCOMPARE(TFMAIN::NormalizeFolderPath(path(QStringLiteral("linked"))), canonical);
        // A folder that does not exist has no resolved form, so the text comes back unchanged,
        // with its last slash.
        QCOMPARE(TFMAIN::NormalizeFolderPath(QStringLiteral("/no/such/folder/")), QStringLiteral("/no/such/folder/"));
    }
};

// Unlike the two tests above, this one shows a real message box and needs an application object.
QTEST_MAIN(TestLinkOpener)
#include "TestLinkOpener.moc"
