/*
 * Decides where the program reads and writes, from the environment, the executable's place and the
 * ownership of folders. programFile() goes through programFolder() to locateProgramFolder(), which
 * looks afresh on each call, so the answer follows the environment and the disk. tempFolder() and
 * createFreshFile() use system calls directly, as they depend on exclusive creation and on
 * refusing links. A caller takes the folder from the first, stops if it is empty, and creates its
 * file with the second.
 */
#include "platform/os/Paths.h"

#include <cerrno>
#include <cstdlib>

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

    /** A folder (no link) of the user's own, made private (0700) when it was not. */
    bool isOwnPrivateFolder(const QByteArray& folder)
    {
        struct stat st
        {
        };
        // lstat() judges the name itself, so even a link to one of the user's own folders is
        // refused.
        if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
            return false;
        }
        return (st.st_mode & 0777) == 0700 || ::chmod(folder.constData(), 0700) == 0;
    }
} // namespace

QString executablePath()
{
    // Qt's answer needs an application object; before there is one, the kernel's link to the
    // running program is resolved instead.
    if (QCoreApplication::instance()) {
        return QCoreApplication::applicationFilePath();
    }
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

Result<QString> locateProgramFolder()
{
    const QString home = qEnvironmentVariable("MELTORA_HOME");
    if (!home.isEmpty()) {
        const QString folder = QDir(home).absolutePath();
        if (!QDir().mkpath(folder)) {
            return Result<QString>::failure(QStringLiteral("MELTORA_HOME klasörü oluşturulamıyor:\n%1").arg(folder));
        }
        return folder;
    }
    const QString exeFolder = QFileInfo(executablePath()).absolutePath();
    if (isTrustedProgramFolder(exeFolder, ::getuid())) {
        return exeFolder;
    }
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString programFolder()
{
    const Result<QString> folder = locateProgramFolder();
    // locateProgramFolder() fails only over MELTORA_HOME, so the variable was set when it was
    // asked.
    return folder ? *folder : QDir(qEnvironmentVariable("MELTORA_HOME")).absolutePath();
}

bool isTrustedProgramFolder(const QString& folder, uint uid)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat st
    {
    };
    // stat() follows links, so a linked folder is judged by its target. Mode 0755 passes for its
    // owner, while 0775 fails on the group's write bit.
    return !folder.isEmpty() && ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid
           && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 && ::access(name.constData(), W_OK | X_OK) == 0;
}

QString programFile(const QString& name)
{
    return QDir(programFolder()).filePath(name);
}

QString tempFolder()
{
    // Qt answers no path for a $TMPDIR that does not exist; a relative one would land in the working folder.
    const QString systemPath = QDir::tempPath();
    if (!QDir::isAbsolutePath(systemPath)) {
        return QString();
    }
    const QDir system(systemPath);
    const QString usual = QStringLiteral("meltora-%1").arg(::getuid());
    const QByteArray folder = QFile::encodeName(system.filePath(usual));
    // An existing name is no failure yet: isOwnPrivateFolder() decides whether it can be used.
    // Another mkdir() error goes on to the fallback.
    if ((::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST) && isOwnPrivateFolder(folder)) {
        return QFile::decodeName(folder) + u'/';
    }
    // Someone else holds the usual name. Only this user can own a folder of the fallback's form, so
    // one made in an earlier call or run is found again instead of making another each time.
    const QString prefix = usual + u'-';
    const QStringList earlier =
        system.entryList({prefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // Sorted by name, so repeated calls settle on the same folder when several qualify.
    for (const QString& name : earlier) {
        const QByteArray candidate = QFile::encodeName(system.filePath(name));
        if (isOwnPrivateFolder(candidate)) {
            return QFile::decodeName(candidate) + u'/';
        }
    }
    QByteArray fresh = QFile::encodeName(system.filePath(prefix + QStringLiteral("XXXXXX")));
    // mkdtemp() writes the chosen name over the X's in this buffer, so it must be writable and
    // holds the real path afterwards.
    if (::mkdtemp(fresh.data()) == nullptr) {
        return QString();
    }
    return QFile::decodeName(fresh) + u'/';
}

bool createFreshFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // ENOENT only means there was no earlier file to remove.
    if (::unlink(name.constData()) != 0 && errno != ENOENT) {
        return false;
    }
    // If the name is taken again after the unlink(), O_EXCL makes this fail rather than open what
    // someone else put there.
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
        // A folder of that name does not count, and the search goes on.
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
    return QString();
}
