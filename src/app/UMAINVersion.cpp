/*
 * Reads the program's compiled version numbers and turns them into text, and finds the desktop's
 * default browser to open web addresses in it. Each browser request runs a new probe, whose result
 * carries both the name and folder for callers and the command needed to start it. launch() starts
 * that program when the probe found one and browserAddress() accepted the address; otherwise it
 * returns without a word.
 */
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/PlainMessageBox.h"
#include "app/UMAIN.h"
#include "common/TextUtils.h"
#include "platform/os/DefaultBrowser.h"
#include "platform/os/FileVersion.h"
#include "platform/os/Paths.h"
#include "platform/os/ProcessLaunch.h"

namespace
{
    struct Probe
    {
        TBrowserInformation info;
        std::optional<DefaultBrowser> browser;
    };

    /** One probe: the probe file made anew, the desktop asked, the file removed again. */
    Probe probeDefaultBrowser()
    {
        Probe probe;
        const QString folder = tempFolder();
        const QString probeFile = folder.isEmpty() ? QString() : folder + QStringLiteral("htmpl.htm");
        // A probe file that cannot be made fails the probe, as the desktop would find nothing for it.
        if (!probeFile.isEmpty() && createFreshFile(probeFile)) {
            Result<DefaultBrowser> found = findDefaultBrowser();
            if (found) {
                probe.browser = std::move(found.value());
            }
        }
        // Runs even when createFreshFile() failed, and before the message box below, so the file
        // does not linger while the user reads it.
        if (!probeFile.isEmpty()) {
            QFile::remove(probeFile);
        }
        // Three cases end here: no temp folder, no probe file, no browser found. The info then
        // keeps its default values.
        if (!probe.browser) {
            showPlainMessageBox(QStringLiteral("Can't determine the executable."));
            return probe;
        }
        const QFileInfo program(probe.browser->exec.program);
        // The name is taken as it stands while the folder is resolved, so a program that is itself
        // a symbolic link keeps the link's name.
        probe.info.Name = program.fileName();
        probe.info.Path = TFMAIN::NormalizeFolderPath(program.path());
        return probe;
    }

    void launch(const Probe& probe, const QString& address)
    {
        // Only a web address reaches the browser, so that no text can pass as one of its options.
        const QString target = browserAddress(address);
        if (!probe.browser || target.isEmpty()) {
            return;
        }
        const QString program = QDir(probe.info.Path).filePath(probe.info.Name);
        launchDetached(program, probe.browser->exec.launchArguments(target));
    }
} // namespace

void TFMAIN::GetBuildInfo(quint16& major, quint16& minor, quint16& release, quint16& build)
{
    const FileVersion version = compiledFileVersion();
    major = version.major;
    minor = version.minor;
    release = version.release;
    build = version.build;
}

QString TFMAIN::GetBuildInfoAsString()
{
    quint16 major = 0;
    quint16 minor = 0;
    quint16 release = 0;
    quint16 build = 0;
    GetBuildInfo(major, minor, release, build);
    return formatFileVersion(major, minor, release, build);
}

TBrowserInformation TFMAIN::GetDefaultBrowser()
{
    return probeDefaultBrowser().info;
}

QString TFMAIN::NormalizeFolderPath(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist; the folder then comes back
    // unchanged.
    return canonical.isEmpty() ? folder : canonical;
}

void TFMAIN::OpenLink(const QString& ALink)
{
    const Probe probe = probeDefaultBrowser();
    if (TextUtils::trimControl(ALink).isEmpty()) {
        return;
    }
    launch(probe, ALink);
}

void TFMAIN::OpenInDefaultBrowser(const QString& address)
{
    launch(probeDefaultBrowser(), address);
}
