#include "platform/os/Paths.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{
    QString ensured(const QString& folder)
    {
        QDir().mkpath(folder);
        return QDir(folder).absolutePath();
    }

    bool writableFolder(const QString& folder)
    {
        return !folder.isEmpty() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
    }
} // namespace

QString executablePath()
{
    if (QCoreApplication::instance()) {
        return QCoreApplication::applicationFilePath();
    }
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString programFolder()
{
    const QString home = qEnvironmentVariable("MELTORA_HOME");
    if (!home.isEmpty()) {
        return ensured(home);
    }
    const QString exeFolder = QFileInfo(executablePath()).absolutePath();
    if (writableFolder(exeFolder)) {
        return exeFolder;
    }
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString programFile(const QString& name)
{
    return QDir(programFolder()).filePath(name);
}

QString tempFolder()
{
    const QByteArray folder =
        QFile::encodeName(QDir(QDir::tempPath()).filePath(QStringLiteral("meltora-%1").arg(::getuid())));
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
        return QString();
    }
    struct stat st
    {
    };
    if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        return QString();
    }
    if ((st.st_mode & 0777) != 0700 && ::chmod(folder.constData(), 0700) != 0) {
        return QString();
    }
    return QFile::decodeName(folder) + u'/';
}

bool createFreshFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::unlink(name.constData()) != 0 && errno != ENOENT) {
        return false;
    }
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

QString installedDataFile(const QString& name)
{
    for (const char* folder : {MELTORA_DATA_DIR, MELTORA_SOURCE_DATA_DIR}) {
        const QString candidate = QDir(QString::fromUtf8(folder)).filePath(name);
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
    return QString();
}
