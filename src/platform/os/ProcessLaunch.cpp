/*
 * Starts programs without a shell, either to be forgotten at once or to be watched for a short
 * time. The watched way spawns the child itself, keeps its pid and asks for its status from a
 * timer on the event loop, so the caller is not blocked. Every outcome, a failed start included,
 * reaches the callback from that timer, and the timer belongs to the context object, whose end
 * silences it.
 */
#include "platform/os/ProcessLaunch.h"

#include <csignal>
#include <memory>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

extern char** environ;

bool launchDetached(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty()) {
        return false;
    }
    return QProcess::startDetached(program, arguments);
}

namespace
{
    /** posix_spawnp: QProcess kills the child it holds when it goes, and startDetached gives no status. */
    pid_t spawn(const QString& program, const QStringList& arguments)
    {
        std::vector<QByteArray> texts;
        texts.push_back(QFile::encodeName(program));
        for (const QString& argument : arguments) {
            texts.push_back(QFile::encodeName(argument));
        }
        std::vector<char*> argv;
        // argv only borrows the buffers in texts, so texts must stay alive and unchanged until
        // posix_spawnp has returned.
        for (QByteArray& text : texts) {
            argv.push_back(text.data());
        }
        argv.push_back(nullptr);

        // The child starts with every signal at its default and none blocked, whatever this process set.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = -1;
        const int failed = posix_spawnp(&pid, argv.front(), nullptr, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        return failed == 0 ? pid : -1;
    }

    /** The child's status once it has ended (and is reaped); false while it runs. */
    bool ended(pid_t pid, LaunchStatus& status)
    {
        int raw = 0;
        // WNOHANG gives 0 while the child runs and -1 on an error; both count as not ended, so the
        // caller's deadline bounds the wait.
        if (::waitpid(pid, &raw, WNOHANG) != pid) {
            return false;
        }
        status.state = LaunchStatus::State::Exited;
        // A program that returns 3 gives 3; one ended by SIGKILL (9) gives 137.
        status.exitCode = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return true;
    }
} // namespace

void launchWithStatus(const QString& program,
                      const QStringList& arguments,
                      int waitMs,
                      QObject* context,
                      std::function<void(const LaunchStatus&)> done)
{
    const pid_t pid = program.isEmpty() ? -1 : spawn(program, arguments);
    auto* poll = new QTimer(context);
    if (pid < 0) {
        poll->setSingleShot(true);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, done = std::move(done)] {
            poll->deleteLater();
            done(LaunchStatus{});
        });
        poll->start(0);
        return;
    }
    const auto deadline = std::make_shared<QDeadlineTimer>(waitMs);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, pid, deadline, done = std::move(done)] {
        LaunchStatus status;
        if (!ended(pid, status)) {
            if (!deadline->hasExpired()) {
                return;
            }
            status.state = LaunchStatus::State::Running;
        }
        poll->stop();
        // Deleted later, since the timer's connection owns the lambda that is still running here.
        poll->deleteLater();
        done(status);
    });
    // The child is asked before the deadline, so even a wait of 0 gets one check.
    poll->start(10);
}
