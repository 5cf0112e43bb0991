#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class QObject;

/**
 * Starts `program` with `arguments`, detached, never through a shell: each argument reaches the
 * program as it is. False when the program could not be started.
 */
bool launchDetached(const QString& program, const QStringList& arguments);

/** How a launch with a status went. */
struct LaunchStatus
{
    enum class State
    {
        /** The program could not be started. */
        NotStarted,
        /** It was still running when the wait ended; it is left running. */
        Running,
        /** It ended within the wait, with `exitCode`. */
        Exited,
    };

    State state = State::NotStarted;
    /** The exit status; 128 + the signal's number for a program that a signal ended. */
    int exitCode = 0;
};

/**
 * Starts `program` (looked up on PATH) with `arguments`, never through a shell, and waits at most
 * `waitMs` for it to end, without blocking the event loop. `done` then gets how it went, always later,
 * never inside this call; it is dropped when `context` goes first. A program still running at the end
 * of the wait is not stopped: it goes on, also after this process has ended.
 */
void launchWithStatus(const QString& program,
                      const QStringList& arguments,
                      int waitMs,
                      QObject* context,
                      std::function<void(const LaunchStatus&)> done);
