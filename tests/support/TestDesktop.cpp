/*
 * Builds a private desktop under one root folder, so that xdg-open and xdg-mime find the test's
 * handlers and not those of the machine. The constructor redirects the environment, setHandler()
 * installs a script with its desktop file and default entry, and each run of a script adds a line
 * to a shared log. launches() reads that log back.
 */
#include "support/TestDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TestSupport
{
    namespace
    {
        bool writeFile(const QString& path, const QByteArray& bytes)
        {
            // The parent folders are made first, and a short write counts as failure.
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
        }
    } // namespace

    TestDesktop::TestDesktop(const QString& root)
        : m_root(root)
        , m_log(QDir(root).filePath(QStringLiteral("launches.log")))
    {
        // The desktop variables would lead xdg-open to a desktop's own opener, and BROWSER would
        // name a program for it to try.
        for (const char* name : {"XDG_CURRENT_DESKTOP",
                                 "DESKTOP_SESSION",
                                 "KDE_FULL_SESSION",
                                 "KDE_SESSION_VERSION",
                                 "GNOME_DESKTOP_SESSION_ID",
                                 "XDG_SESSION_DESKTOP",
                                 "BROWSER"}) {
            qunsetenv(name);
        }
        const QDir dir(root);
        qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
        // The system-wide search paths point at folders of the test's own too; otherwise the
        // machine's installed handlers could be picked.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(dir.filePath(QStringLiteral("shared"))));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath(QStringLiteral("shared-config"))));
        // xdg-open hands a file to a program only where it sees a display; none is opened.
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            qputenv("DISPLAY", ":0");
        }
        for (const char* folder :
             {"home", "data/applications", "config", "shared", "shared-config", "bin", "tmp", "program"}) {
            dir.mkpath(QString::fromLatin1(folder));
        }
        qputenv("TMPDIR", QFile::encodeName(dir.filePath(QStringLiteral("tmp"))));
        qputenv("MELTORA_HOME", QFile::encodeName(programFolder()));
    }

    QString TestDesktop::programFolder() const
    {
        return QDir(m_root).filePath(QStringLiteral("program"));
    }

    void TestDesktop::setHandler(const QString& mimeType, const QByteArray& tail)
    {
        // A slash cannot stand in a file name: "application/pdf" becomes "application-pdf", which
        // names the script, the desktop file and the default entry alike.
        const QString name = QString(mimeType).replace(u'/', u'-');
        const QString script = addLoggingProgram(name, tail);
        // Unquoted: xdg-mime passes over a desktop file whose program is quoted.
        writeFile(QDir(m_root).filePath(QStringLiteral("data/applications/%1.desktop").arg(name)),
                  "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=" + QFile::encodeName(script)
                      + " %u\n");

        // Every handler set so far stays the default of its type; a script set anew keeps its line.
        const QString lists = QDir(m_root).filePath(QStringLiteral("config/mimeapps.list"));
        // The whole list is read and closed before it is rewritten, as writeFile() truncates it.
        QFile existing(lists);
        QByteArray content = existing.open(QIODevice::ReadOnly) ? existing.readAll() : QByteArray();
        existing.close();
        if (content.isEmpty()) {
            content = "[Default Applications]\n";
        }
        // For PDF this gives "application/pdf=application-pdf.desktop". The check below keeps a
        // repeated call from adding the line twice.
        const QByteArray line = mimeType.toUtf8() + '=' + name.toUtf8() + ".desktop\n";
        if (!content.contains(line)) {
            writeFile(lists, content + line);
        }
    }

    QString TestDesktop::addLoggingProgram(const QString& name, const QByteArray& tail)
    {
        const QString script = QDir(m_root).filePath(QStringLiteral("bin/") + name);
        // The braces gather the output under one appending redirection: the arguments "a b" and
        // "c" give the line "[a b][c]". The tail runs after the logging, so a launch is recorded
        // even when the tail fails or sleeps.
        writeFile(script,
                  "#!/bin/sh\n{ for a in \"$@\"; do printf '[%s]' \"$a\"; done; printf '\\n'; } >> '"
                      + QFile::encodeName(m_log) + "'\n" + tail + '\n');
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }

    QStringList TestDesktop::launches() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        // Skipping empty parts drops the piece behind the last line break.
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    void TestDesktop::clearLaunches()
    {
        // Removing the log is enough, since the scripts' ">>" creates it again.
        QFile::remove(m_log);
    }
} // namespace TestSupport
