/*
 * Turns the desktop's answer for text/html into a program that can be launched, and checks
 * addresses before they reach it. findDefaultBrowser() is a chain in which each step feeds the
 * next: the id from xdg-mime, the desktop file found for it, the entry read from that file, then
 * its parsed Exec line. The first step that fails ends the chain with its own message. The address
 * checks start no process and read no file: browserAddress() cleans and escapes the text, then
 * lets isWebAddress() decide.
 */
#include "platform/os/DefaultBrowser.h"

#include <string_view>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "common/TextUtils.h"

namespace
{
    // In milliseconds. The wait blocks the calling thread, so this bounds how long a hung xdg-mime
    // can hold it.
    constexpr int kQueryBoundMs = 5000;

    bool isAsciiHexDigit(QChar c)
    {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    }

    // The user's folder comes first, so a desktop file there overrides a system one of the same
    // id. Relative paths are ignored. The defaults replace only an empty XDG_DATA_DIRS, so one
    // holding nothing but relative paths adds no folder.
    QStringList applicationFolders()
    {
        QStringList folders;
        QString home = qEnvironmentVariable("XDG_DATA_HOME");
        if (home.isEmpty() || !QDir::isAbsolutePath(home)) {
            home = QDir::homePath() + QStringLiteral("/.local/share");
        }
        folders.append(home + QStringLiteral("/applications"));
        QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
        if (dirs.isEmpty()) {
            dirs = QStringLiteral("/usr/local/share/:/usr/share/");
        }
        for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts)) {
            if (QDir::isAbsolutePath(dir)) {
                folders.append(QDir(dir).filePath(QStringLiteral("applications")));
            }
        }
        return folders;
    }
} // namespace

bool isWebAddress(const QString& address)
{
    const QString text = address.trimmed();
    const QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty() && text.startsWith(scheme + QStringLiteral("://"), Qt::CaseInsensitive);
}

QString browserAddress(const QString& address)
{
    QString text = TextUtils::trimControl(address);
    // Must follow the trim, or blanks around the address would become "%20" as well.
    text.replace(u' ', QStringLiteral("%20"));
    // Unreserved, reserved and "%": the characters an address may hold.
    constexpr std::string_view allowed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                         "0123456789-._~:/?#[]@!$&'()*+,;=%";
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // The range test comes before the cast, which would cut U+0141 down to 0x41 and let it
        // pass as "A".
        if (c > 0x7f || allowed.find(static_cast<char>(c)) == std::string_view::npos) {
            return QString();
        }
        // In "a%2" the "%" is at 1 and 1 + 2 reaches the size 3, so the cut-off escape is refused
        // before text[i + 2] is read.
        if (c == u'%' && (i + 2 >= text.size() || !isAsciiHexDigit(text[i + 1]) || !isAsciiHexDigit(text[i + 2]))) {
            return QString();
        }
    }
    return isWebAddress(text) ? text : QString();
}

QString findDesktopFile(const QString& desktopId)
{
    // A "/" could lead the lookup out of the applications folders.
    if (!desktopId.endsWith(QLatin1String(".desktop")) || desktopId.contains(u'/') || desktopId.startsWith(u'.')) {
        return QString();
    }
    for (const QString& folder : applicationFolders()) {
        const QString direct = QDir(folder).filePath(desktopId);
        if (QFileInfo(direct).isFile()) {
            return direct;
        }
        // An id names a file in a subfolder with "-" in place of "/".
        if (!desktopId.contains(u'-') || !QFileInfo(folder).isDir()) {
            continue;
        }
        // Comparing ids made from the paths settles which "-" stands for a folder: "a-b-c.desktop"
        // matches a/b-c.desktop as well as a/b/c.desktop.
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = QDir(folder).relativeFilePath(path);
            id.replace(u'/', u'-');
            if (id == desktopId) {
                return path;
            }
        }
    }
    return QString();
}

Result<DefaultBrowser> findDefaultBrowser()
{
    using R = Result<DefaultBrowser>;
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty()) {
        return R::failure(QStringLiteral("xdg-mime is not installed"));
    }
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    // A child that reads its input then sees the end of it instead of waiting for text.
    query.closeWriteChannel();
    // Also false when the process could not be started, which ends in the same message.
    if (!query.waitForFinished(kQueryBoundMs)) {
        query.kill();
        // Collects the killed process before the QProcess object is destroyed.
        query.waitForFinished(1000);
        return R::failure(QStringLiteral("xdg-mime gave no answer"));
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        return R::failure(QStringLiteral("xdg-mime failed"));
    }
    // The answer is one desktop id on the first line; some desktops answer a ";" list of them.
    const QString desktopId =
        QString::fromUtf8(query.readAllStandardOutput()).section(u'\n', 0, 0).section(u';', 0, 0).trimmed();
    if (desktopId.isEmpty()) {
        return R::failure(QStringLiteral("no default program for text/html"));
    }
    const QString file = findDesktopFile(desktopId);
    if (file.isEmpty()) {
        return R::failure(QStringLiteral("desktop file %1 not found").arg(desktopId));
    }
    const Result<DesktopEntry> entry = DesktopEntry::read(file);
    if (!entry) {
        return R::failure(entry.error());
    }
    Result<DesktopExec> exec = parseDesktopExec(entry->exec, *entry);
    if (!exec) {
        return R::failure(exec.error());
    }
    // Needed for a full path in the Exec line, which parseDesktopExec() accepts without looking
    // whether the file exists.
    const QFileInfo program(exec->program);
    if (!program.isFile() || !program.isExecutable()) {
        return R::failure(QStringLiteral("%1 cannot be run").arg(exec->program));
    }
    return DefaultBrowser{file, std::move(exec.value())};
}
