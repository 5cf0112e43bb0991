// The real program, started as the user starts it, against the fake services on the test's X display.
#include <csignal>
#include <optional>

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "FakeServices.h"
#include "platform/ini/ProfileIni.h"
#include "support/FakeServicesSupport.h"
#include "support/TestSupport.h"

namespace
{
    constexpr QSize kSplashSize(654, 461);

    /** A top-level window of the program as the X server shows it. */
    struct XWindow
    {
        QString id;
        QString name;
        QSize size;
        bool dialog = false;
        /** Asked to go without the window manager's frame (the splash, the tray's icon). */
        bool frameless = false;

        QString describe() const
        {
            return QStringLiteral("%1 \"%2\" %3x%4%5")
                .arg(id, name)
                .arg(size.width())
                .arg(size.height())
                .arg(dialog ? QStringLiteral(" (dialog)") : QString());
        }
    };

    /** The program's viewable windows: those whose _NET_WM_PID is `pid` and whose map state is viewable. */
    QList<XWindow> viewableWindows(qint64 pid)
    {
        // 0x200018 "Meltora": ("meltora" "Meltora")  654x461+633+369  +633+369
        static const QRegularExpression line(
            QString::fromLatin1(
                R"re(^\s*(0x[0-9a-fA-F]+) (?:"(.*)"|\(has no name\)): \("meltora" [^)]*\)\s+(\d+)x(\d+)[+-])re"),
            QRegularExpression::MultilineOption);
        static const QRegularExpression pidLine(QString::fromLatin1(R"re(_NET_WM_PID\(CARDINAL\) = (\d+))re"));
        QList<XWindow> windows;
        const QString tree =
            TestSupport::commandOutput(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
        for (auto match = line.globalMatch(tree); match.hasNext();) {
            const auto found = match.next();
            const QString id = found.captured(1);
            const QString properties = TestSupport::commandOutput(
                QStringLiteral("xprop"),
                {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_PID"), QStringLiteral("_NET_WM_WINDOW_TYPE")});
            const auto owner = pidLine.match(properties);
            if (!owner.hasMatch() || owner.captured(1).toLongLong() != pid) {
                continue;
            }
            const QString info = TestSupport::commandOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
            if (!info.contains(QLatin1String("Map State: IsViewable"))) {
                continue;
            }
            windows.append({id,
                            found.captured(2),
                            QSize(found.captured(3).toInt(), found.captured(4).toInt()),
                            properties.contains(QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG")),
                            properties.contains(QLatin1String("_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"))});
        }
        return windows;
    }

    /**
     * The processes whose environment holds `entry`; with `executable`, only those running it (the program
     * and the browser engine's copies of it, not a bus daemon that a library started on the way).
     */
    QList<qint64> processesWithEnvironment(const QByteArray& entry, const QString& executable = QString())
    {
        QList<qint64> found;
        const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            bool number = false;
            const qint64 pid = name.toLongLong(&number);
            QFile environ(QStringLiteral("/proc/%1/environ").arg(name));
            if (!number || !environ.open(QIODevice::ReadOnly)) {
                continue;
            }
            const bool running =
                executable.isEmpty()
                || QFileInfo(QStringLiteral("/proc/%1/exe").arg(name)).canonicalFilePath() == executable;
            if (running && environ.readAll().split('\0').contains(entry)) {
                found.append(pid);
            }
        }
        return found;
    }

    /** "pid state command line" of a process, for a failure message. */
    QString describeProcess(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        const QByteArray state =
            stat.open(QIODevice::ReadOnly) ? stat.readAll().split(')').value(1).trimmed().left(1) : "?";
        const QByteArray command =
            commandLine.open(QIODevice::ReadOnly) ? commandLine.readAll().replace('\0', ' ').left(200) : "";
        return QStringLiteral("%1 %2 %3").arg(pid).arg(QString::fromLatin1(state), QString::fromLocal8Bit(command));
    }

    bool writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    QString tail(const QByteArray& text)
    {
        return QString::fromUtf8(text.right(4000));
    }

    /** The filter document that the settings file below gives for `today`. */
    QByteArray expectedFilter(const QDate& today)
    {
        const QByteArray day = today.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        return "{\r\n"
               "\"iknYili\": \"0\",\r\n"
               "\"iknSayi\": \"0\",\r\n"
               "\"ihaleTuru\": \"3\",\r\n"
               "\"ihaleTarihiBaslangic\": \""
               + day
               + " 00:00:00\",\r\n"
                 "\"ihaleTarihiBitis\": \""
               + day
               + " 23:59:59\",\r\n"
                 "\"ilanTarihiBaslangic\": \"\",\r\n"
                 "\"ilanTarihiBitis\": \"\",\r\n"
                 "\"ilKod\": \"6\",\r\n"
                 "\"icerik\": \"\",\r\n"
                 "\"ihaleBilgiSecim\": \"0\",\r\n"
                 "\"ihaleBilgiOpsiyon\": \"2\",\r\n"
                 "\"aramaTuru\": \"1\",\r\n"
                 "\"ihaleUsulu\": \"0\",\r\n"
                 "\"ihaleDurumu\": \"0\",\r\n"
                 "\"orderBy\": \"ihaleTarih Desc\",\r\n"
                 "\"yasaKapsam\": \"1\"\r\n"
                 "}";
    }
} // namespace

class TestX11Program : public QObject
{
    Q_OBJECT

private slots:
    void searchesDuringTheSplashShowsTheMainWindowAndEnds();
};

void TestX11Program::searchesDuringTheSplashShowsTheMainWindowAndEnds()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X display");
    for (const char* tool : {"xwininfo", "xprop"}) {
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing (Debian package x11-utils)").arg(QLatin1String(tool))));
    }

    FakeServices services;
    QVERIFY2(services.start(), qPrintable(services.error()));
    const QString searchPath = FakeServices::kMobileBase + QStringLiteral("IhaleArama");
    const QJsonArray tenders = FakeServices::makeTenders(3);
    services.setResponse(searchPath, 200, QJsonDocument(tenders).toJson(QJsonDocument::Compact));
    // The maker's host offers no update and no announcements here: their windows would come first.
    services.setResponse(QStringLiteral("/Upd/mlt/upd.json"), 404, QByteArray());
    services.setResponse(QStringLiteral("/Upd/mlt/slider.json"), 404, QByteArray());

    // Everything the program writes stays in here: its folder, the desktop's settings, the engine's data.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    for (const char* folder : {"program", "home", "config", "data", "cache"}) {
        QVERIFY(root.mkpath(QString::fromLatin1(folder)));
    }
    const QString home = root.filePath(QStringLiteral("program"));
    TestSupport::writeMeltoraIni(services, home);
    // The program folder's own province list, its second province coded with a leading zero.
    QVERIFY(writeFile(QDir(home).filePath(QStringLiteral("iller.txt")), "Adana=01\r\nAnkara=06\r\n"));
    // Service tenders (type 3) held today, in Ankara (position 2), sorted by tender date.
    QVERIFY(writeFile(QDir(home).filePath(QStringLiteral("Ayarlar.ini")),
                      "[F]\r\nedFiltre_ihaleTuru=3\r\nedFiltre_Tarih=1\r\nedFiltre_Sehir=2\r\nedFiltre_OrderBy=4\r\n"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MELTORA_HOME"), home);
    environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QByteArray runMark = "MELTORA_HOME=" + QFile::encodeName(home);

    const QString binary = QFileInfo(QStringLiteral(MELTORA_BINARY)).canonicalFilePath();
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    const QDate startDay = QDate::currentDate();
    program.start(binary, {});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    const auto cleanup = qScopeGuard([&] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        const auto left = processesWithEnvironment(runMark);
        for (qint64 pid : left) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
    });

    std::optional<RecordedRequest> search;
    bool splashSeen = false;
    bool mainSeen = false;
    QStringList others;
    const QDeadlineTimer deadline(120000);
    // Another dialog here is a message over the splash (the search failed): no need to wait on. The
    // tray's icon is a window of the program too: no dialog, but frameless.
    while (!mainSeen && others.isEmpty() && !deadline.hasExpired() && program.state() == QProcess::Running) {
        if (!search) {
            const auto requests = services.requests(searchPath);
            if (!requests.isEmpty()) {
                search = requests.first();
            }
        }
        const auto windows = viewableWindows(program.processId());
        for (const XWindow& window : windows) {
            if (window.dialog && window.size == kSplashSize) {
                splashSeen = true;
            } else if (!window.dialog && !window.frameless && window.name == QLatin1String("Meltora")) {
                mainSeen = true;
            } else if (window.dialog && !others.contains(window.describe())) {
                others << window.describe();
            }
        }
        QTest::qWait(100);
    }
    const QString seen = QStringLiteral("other dialogs: [%1]; program output:\n%2")
                             .arg(others.join(QStringLiteral(", ")), tail(program.readAll()));
    QVERIFY2(program.state() == QProcess::Running, qPrintable(QStringLiteral("the program ended; ") + seen));
    QVERIFY2(splashSeen, qPrintable(QStringLiteral("no splash; ") + seen));
    QVERIFY2(mainSeen, qPrintable(QStringLiteral("no main window; ") + seen));
    QVERIFY2(search.has_value(), qPrintable(QStringLiteral("no search before the main window showed; ") + seen));

    // Over HTTPS, trusted only through the program's setting.
    QCOMPARE(search->scheme, QStringLiteral("https"));
    QCOMPARE(search->method, QByteArray("POST"));
    QCOMPARE(search->path, searchPath);
    QCOMPARE(search->header("Accept"), QByteArray("application/json"));
    QCOMPARE(search->header("Accept-Charset"), QByteArray("utf-8, *;q=0.8"));
    QVERIFY2(search->header("Content-Type").startsWith("application/json"), search->header("Content-Type").constData());
    const QDate endDay = QDate::currentDate();
    if (search->body != expectedFilter(endDay)) {
        QCOMPARE(search->body, expectedFilter(startDay));
    }

    // The reply reached the tender table: the first show's new-tender check, with no tender recorded
    // yet, records the list's first one.
    const QString firstIkn = tenders.first().toObject().value(QStringLiteral("IKN")).toString();
    const ProfileIni alertState(QDir(home).filePath(QStringLiteral("LR.ini")));
    const auto recorded = [&] { return alertState.readString(QStringLiteral("R"), QStringLiteral("D"), QString()); };
    QVERIFY2(TestSupport::waitFor([&] { return recorded() == firstIkn; }, 60000),
             qPrintable(QStringLiteral("recorded \"%1\", not %2").arg(recorded(), firstIkn)));

    // Ended from outside as the desktop ends it: the program and every copy the engine started go.
    program.terminate();
    QVERIFY2(program.waitForFinished(60000), "the program did not end on SIGTERM");
    QVERIFY2(
        (program.exitStatus() == QProcess::NormalExit ? program.exitCode() == 0 : program.exitCode() == SIGTERM),
        qPrintable(QStringLiteral("ended with status %1:\n%2").arg(program.exitCode()).arg(tail(program.readAll()))));
    QList<qint64> left;
    const QDeadlineTimer settle(30000);
    do {
        left = processesWithEnvironment(runMark, binary);
        if (!left.isEmpty()) {
            QTest::qWait(200);
        }
    } while (!left.isEmpty() && !settle.hasExpired());
    QStringList described;
    for (qint64 pid : left) {
        described << describeProcess(pid);
    }
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("processes left: ") + described.join(QStringLiteral("; "))));
}

QTEST_GUILESS_MAIN(TestX11Program)
#include "TestX11Program.moc"
