/*
 * Manages the desktop entry that starts the program at login. Writing, deleting and testing share
 * one path function, so they act on the same file under the user's configuration directory.
 */
#include "platform/os/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/SaveFile.h"
#include "platform/os/DesktopEntry.h"
#include "platform/os/Paths.h"

QString autostartEntryPath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is ignored like an unset one: "conf" leads to .config in the home
    // directory.
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    return QDir(config).filePath(QStringLiteral("autostart/Meltora.desktop"));
}

bool writeAutostartEntry(const QString& executable)
{
    // An empty argument means the running program's own path.
    const QString program = executable.isEmpty() ? executablePath() : executable;
    if (program.isEmpty()) {
        return false;
    }
    const QString path = autostartEntryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Meltora\n"
                                        "Exec=%1\n"
                                        "Terminal=false\n")
                             .arg(quotedDesktopExec(QFileInfo(program).absoluteFilePath()));
    return SaveFile::write(path, text.toUtf8()).ok();
}

bool deleteAutostartEntry()
{
    const QString path = autostartEntryPath();
    // An entry that is already absent counts as deleted.
    return !QFileInfo::exists(path) || QFile::remove(path);
}

bool autostartEntryExists()
{
    return QFileInfo::exists(autostartEntryPath());
}
