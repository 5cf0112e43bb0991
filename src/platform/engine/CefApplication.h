#pragma once

#include <functional>

#include <QString>

/**
 * The browser engine's process-wide application object over Qt WebEngine.
 *
 * StartMainProcess decides the role of the process. A process that the engine started for its own
 * work (its arguments carry "--type=") hands them to the engine, runs that work to its end and answers
 * false with the work's exit code in exitCode(); it creates no window and reads no file of the
 * program. In the program's main process it points the engine at the running executable for its
 * sub-processes, sets the engine's command-line flags, checks that the engine's files are present
 * and answers true; when they are not, it shows the reason in an error box and answers false.
 */
class TCefApplication final
{
public:
    TCefApplication();
    ~TCefApplication();
    TCefApplication(const TCefApplication&) = delete;
    TCefApplication& operator=(const TCefApplication&) = delete;

    bool StartMainProcess(int argc, char** argv);

    /** The exit code of a sub-process's work, or of a failed start. */
    int exitCode() const { return m_exitCode; }

    /** Raised once for each page the engine sets up (a page stands for a renderer process). */
    std::function<void()> OnWebKitInitialized;

    /**
     * Set while a menu loop of the window system runs. Qt WebEngine follows its windows by itself,
     * so the value is only kept.
     */
    bool OsmodalLoop = false;

    /** The application object whose main process has started, or null (no engine in this process). */
    static TCefApplication* running();

    /** Shows a failed start's reason; tests replace it to read the text without a modal box. */
    static void setStartErrorReporter(std::function<void(const QString&)> reporter);

    /** The reason the engine cannot start in this process, or an empty text; used by StartMainProcess. */
    static QString engineStartProblem();

    /** The command-line flags the engine is given ("--no-sandbox" only for a process running as root). */
    static QByteArray chromiumFlags();

private:
    int m_exitCode = 0;
};
