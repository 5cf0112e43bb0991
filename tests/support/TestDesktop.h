#pragma once

#include <QString>
#include <QStringList>

namespace TestSupport
{
    /**
     * A desktop of the test's own for xdg-open and xdg-mime: the XDG folders under `root`, no desktop
     * environment detected (so xdg-open runs a handler itself), and handler programs that log their
     * arguments; the temporary folder ($TMPDIR) and the program folder ($MELTORA_HOME) are under
     * `root` too. Set up before the program's windows are made; the environment stays for the process.
     */
    class TestDesktop final
    {
    public:
        explicit TestDesktop(const QString& root);

        /**
         * Makes a shell script the default program for `mimeType`: it appends its arguments as one line
         * "[a][b]" to launches(), then runs `tail` (e.g. "exit 4", "sleep 5").
         */
        void setHandler(const QString& mimeType, const QByteArray& tail = QByteArrayLiteral("exit 0"));

        /** Writes such a script as "bin/`name`", for a desktop file of the test's own; answers its path. */
        QString addLoggingProgram(const QString& name, const QByteArray& tail = QByteArrayLiteral("exit 0"));

        /** $MELTORA_HOME: where "Meltora.ini" goes. */
        QString programFolder() const;

        /** The handlers' launches so far, one line each. */
        QStringList launches() const;
        void clearLaunches();

    private:
        QString m_root;
        QString m_log;
    };
} // namespace TestSupport
