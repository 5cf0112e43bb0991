#pragma once

/**
 * The browser engine's process-wide application object. StartMainProcess decides the role of the
 * process: true in the browser's main process with the engine ready; false in one of the engine's
 * sub-processes (after doing its work) or when the engine cannot start (after showing why).
 */
class TCefApplication
{
public:
    TCefApplication();
    ~TCefApplication();

    bool StartMainProcess(int argc, char** argv);

    /** The exit code of a sub-process's work, or of a failed start. */
    int exitCode() const { return m_exitCode; }

private:
    int m_exitCode = 0;
};
