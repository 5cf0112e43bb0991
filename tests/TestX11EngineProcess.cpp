/*
 * Starts the built program as a child process and judges it from outside, through /proc and the X
 * command-line tools. One test waits until the browser engine has forked a process below the
 * program's direct children, then compares the executables and window owners of that process tree.
 * The other starts the program with an empty resources folder and no display, and expects it to
 * end by itself with an error. The helpers return snapshots of a changing system, so the first
 * test polls them with waitFor before it checks details.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "FakeServices.h"
#include "support/TestSupport.h"

using TestSupport::waitFor;

namespace
{
    struct ProcessInfo
    {
        qint64 pid;
        QString exe;
        QString commandLine;
    };

    // Gives -1 when the process is already gone. For "42 (my app) S 7 ..." the text kept starts
    // two characters after the last parenthesis, at "S 7 ...", so field 0 is the state and field 1
    // the parent, 7.
    qint64 parentOf(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) {
            return -1;
        }
        const QByteArray text = stat.readAll();
        // "pid (name) state ppid ...": the name may hold blanks, so read after its closing parenthesis.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 1 ? fields.at(1).toLongLong() : -1;
    }

    /** Every process that descends from `root`. */
    QList<ProcessInfo> descendants(qint64 root)
    {
        // The whole parent table is read first, so the climb below needs no further file access.
        QHash<qint64, qint64> parents;
        const auto entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
        for (const QString& entry : entries) {
            bool ok = false;
            const qint64 pid = entry.toLongLong(&ok);
            // /proc also holds folders such as "sys" that are no process; their names fail the
            // number conversion.
            if (ok) {
                parents.insert(pid, parentOf(pid));
            }
        }
        QList<ProcessInfo> found;
        for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
            // Climbs from the parent, so `root` itself is not listed. With 30 under 20 under 10
            // and root 10, p goes 20, then 10, and 30 is found. Init (1), the kernel (0) and an
            // unknown parent (-1) end the climb.
            for (qint64 p = it.value(); p > 1; p = parents.value(p, -1)) {
                if (p == root) {
                    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(it.key()));
                    if (!cmdline.open(QIODevice::ReadOnly)) {
                        break; // gone meanwhile
                    }
                    found.append({it.key(),
                                  QFileInfo(QStringLiteral("/proc/%1/exe").arg(it.key())).canonicalFilePath(),
                                  QString::fromLocal8Bit(cmdline.readAll().replace('\0', ' '))});
                    break;
                }
            }
        }
        return found;
    }

    // A tool that is missing or fails gives an empty or partial text, not an error; the callers
    // then simply find no match.
    QString run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(20000);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

    /** The processes that own a window on the display (by the windows' _NET_WM_PID). */
    QSet<qint64> windowOwners()
    {
        QSet<qint64> owners;
        const QString tree = run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
        static const QRegularExpression windowId(QStringLiteral("^\\s*(0x[0-9a-f]+) "),
                                                 QRegularExpression::MultilineOption);
        // A window without the property yields no "= number" in xprop's answer and is left out.
        static const QRegularExpression pidValue(QStringLiteral("= (\\d+)"));
        auto it = windowId.globalMatch(tree);
        while (it.hasNext()) {
            const QString id = it.next().captured(1);
            const auto pid = pidValue.match(
                run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_PID")}));
            if (pid.hasMatch()) {
                owners.insert(pid.captured(1).toLongLong());
            }
        }
        return owners;
    }
} // namespace

class TestX11EngineProcess final : public QObject
{
    Q_OBJECT

private slots:
    void subProcessesAreCopiesOfTheProgram()
    {
        FakeServices services;
        QVERIFY2(services.start(), qPrintable(services.error()));
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QFile ini(home.filePath(QStringLiteral("Meltora.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(services.iniLines().join(QStringLiteral("\r\n")).toUtf8());
        // Closing flushes the buffered text, so the program finds the complete file when it
        // starts.
        ini.close();

        QProcess program;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MELTORA_HOME"), home.path());
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(MELTORA_BINARY), {});
        QVERIFY(program.waitForStarted());
        // A failed QVERIFY returns from the test at once; the guard still ends the program then,
        // and does so before `home` is deleted and the services go.
        const auto stopProgram = qScopeGuard([&] {
            program.kill();
            program.waitForFinished();
        });
        const QString binary = QFileInfo(QStringLiteral(MELTORA_BINARY)).canonicalFilePath();

        QList<ProcessInfo> engine;
        QVERIFY(waitFor(
            [&] {
                // Overwritten at each poll, so the list kept after the wait is the snapshot that
                // met the condition.
                engine = descendants(program.processId());
                // A page's renderer is forked by the engine's zygote, a child of the program.
                return std::any_of(engine.cbegin(), engine.cend(), [&](const ProcessInfo& p) {
                    return p.commandLine.contains(QLatin1String("--type=")) && parentOf(p.pid) != program.processId();
                });
            },
            60000));
        // The engine's processes (the program also starts short-lived helpers of the desktop).
        engine.removeIf([](const ProcessInfo& p) { return !p.commandLine.contains(QLatin1String("--type=")); });
        QVERIFY(!engine.isEmpty());
        for (const ProcessInfo& p : std::as_const(engine)) {
            QCOMPARE(p.exe, binary);
        }

        // The program's own windows belong to the main process only.
        QVERIFY(waitFor([&] { return windowOwners().contains(program.processId()); }, 30000));
        const QSet<qint64> owners = windowOwners();
        for (const ProcessInfo& p : std::as_const(engine)) {
            QVERIFY2(!owners.contains(p.pid), qPrintable(p.commandLine));
        }
    }

    void engineThatCannotStartEndsWithItsReason()
    {
        QTemporaryDir home;
        QTemporaryDir noResources;
        QVERIFY(home.isValid() && noResources.isValid());
        QProcess program;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MELTORA_HOME"), home.path());
        // The empty folder takes the place of the engine's resources, so its .pak file cannot be
        // found.
        env.insert(QStringLiteral("QTWEBENGINE_RESOURCES_PATH"), noResources.path());
        // Without a display the reason goes to the error output instead of a box.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(MELTORA_BINARY), {});
        // Also false when the program could not be started, so no separate wait for the start is
        // needed.
        QVERIFY(program.waitForFinished(30000));
        // Checked before the exit code, which is only meaningful after a normal exit.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY(program.exitCode() != 0);
        QVERIFY(QString::fromLocal8Bit(program.readAllStandardError())
                    .contains(QLatin1String("qtwebengine_resources.pak")));
        QVERIFY(QDir(home.path()).isEmpty()); // nothing of the program ran
    }
};

// The test needs no GUI application of its own, since the window queries run in separate tools.
QTEST_GUILESS_MAIN(TestX11EngineProcess)
#include "TestX11EngineProcess.moc"
