/*
 * Decides at start-up whether the process is an engine sub-process or the program itself, and
 * prepares the engine in the second case. StartMainProcess looks at the arguments, runs the checks
 * of engineStartProblem, sets the environment that the engine reads when it starts, and only then
 * publishes the object through running(). It must run before the program's QApplication is made,
 * because Qt takes the shared OpenGL contexts attribute into account only until then.
 */
#include "platform/engine/CefApplication.h"

#include <cstdio>
#include <cstring>

#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QVersionNumber>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <QtWebEngineCore/qtwebenginecoreversion.h>

// Exported by libQt6WebEngineCore: the entry of the engine's sub-processes.
namespace QtWebEngineCore
{
    int processMain(int argc, const char** argv);
}

namespace
{
    TCefApplication* s_running = nullptr;
    std::function<void(const QString&)> s_reporter;

    bool isSubProcess(int argc, char** argv)
    {
        for (int i = 1; i < argc; ++i) {
            if (std::strncmp(argv[i], "--type=", 7) == 0) {
                return true;
            }
        }
        return false;
    }

    QString runningExecutable()
    {
        // Resolves the link to the real path; the result is empty when the target no longer
        // exists, which engineStartProblem tests for.
        return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    }

    void showStartError(const QString& reason, int argc, char** argv)
    {
        if (s_reporter) {
            s_reporter(reason);
            return;
        }
        // Making a QApplication without a usable display aborts the process, so the text goes to
        // stderr then. QT_QPA_PLATFORM counts too, as it can name a platform that needs no
        // display.
        const bool canShowWindow = QCoreApplication::instance() || qEnvironmentVariableIsSet("DISPLAY")
                                   || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
                                   || qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
        if (!canShowWindow) {
            std::fprintf(stderr, "%s\n", reason.toLocal8Bit().constData());
            return;
        }
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QMessageBox::critical(nullptr, QStringLiteral("Meltora"), reason);
            return;
        }
        // A message box needs a QApplication; this one lasts only until the box is closed.
        QApplication app(argc, argv);
        QMessageBox::critical(nullptr, QStringLiteral("Meltora"), reason);
    }
} // namespace

TCefApplication::TCefApplication() = default;

TCefApplication::~TCefApplication()
{
    // An object that never started must not clear the entry of the one that did.
    if (s_running == this) {
        s_running = nullptr;
    }
}

TCefApplication* TCefApplication::running()
{
    return s_running;
}

void TCefApplication::setStartErrorReporter(std::function<void(const QString&)> reporter)
{
    s_reporter = std::move(reporter);
}

QByteArray TCefApplication::chromiumFlags()
{
    QByteArray flags("--disable-background-networking --disable-component-update --disable-sync --no-first-run");
    // Chromium refuses to run as root with its sandbox on; everyone else keeps it.
    if (::geteuid() == 0) {
        flags += " --no-sandbox";
    }
    return flags;
}

QString TCefApplication::engineStartProblem()
{
    const auto built = QVersionNumber::fromString(QStringLiteral(QTWEBENGINECORE_VERSION_STR));
    const auto found = QVersionNumber::fromString(QString::fromLatin1(qWebEngineVersion()));
    // A newer minor version is accepted, an older one or another major is not: built with 6.5.2, a
    // found 6.6.0 passes, while 6.5.1 and 7.0.0 are refused.
    if (built.majorVersion() != found.majorVersion() || found < built) {
        return QStringLiteral("The browser engine's library has the wrong version (%1, expected %2).")
            .arg(found.toString(), built.toString());
    }
    QString resources = qEnvironmentVariable("QTWEBENGINE_RESOURCES_PATH");
    if (resources.isEmpty()) {
        resources = QLibraryInfo::path(QLibraryInfo::DataPath) + QStringLiteral("/resources");
    }
    for (const auto* name : {"qtwebengine_resources.pak"}) {
        const QString file = QDir(resources).filePath(QString::fromLatin1(name));
        if (!QFileInfo(file).isReadable()) {
            return QStringLiteral("The browser engine's file %1 is missing.").arg(file);
        }
    }
    if (runningExecutable().isEmpty()) {
        return QStringLiteral("The program's own executable cannot be found for the browser engine.");
    }
    return {};
}

bool TCefApplication::StartMainProcess(int argc, char** argv)
{
    // This test comes first because sub-processes run this same executable, through
    // QTWEBENGINEPROCESS_PATH below.
    if (isSubProcess(argc, argv)) {
        // The engine's own process: its arguments decide the work; nothing of the program runs here.
        QCoreApplication engineApp(argc, argv);
        m_exitCode = QtWebEngineCore::processMain(argc, const_cast<const char**>(argv));
        return false;
    }
    const QString problem = engineStartProblem();
    if (!problem.isEmpty()) {
        showStartError(problem, argc, argv);
        m_exitCode = 1;
        return false;
    }
    qputenv("QTWEBENGINEPROCESS_PATH", runningExecutable().toLocal8Bit());
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", chromiumFlags());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Set after the checks, so running() stays null after a failed start and CreateBrowser then
    // refuses.
    s_running = this;
    return true;
}
