// Serves the fake services until killed and prints the "Meltora.ini" lines that point the program at them.
#include <csignal>
#include <cstdio>
#include <ctime>

#include <QCoreApplication>
#include <QTextStream>

#include "FakeServices.h"

namespace
{
    // A signal handler may portably write only a few kinds of object, this type among them, so it
    // just sets the flag and main() does the stopping.
    volatile std::sig_atomic_t s_stop = 0;
    void onSignal(int)
    {
        s_stop = 1;
    }
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FakeServices services;
    if (!services.start()) {
        std::fprintf(stderr, "fake-services: %s\n", qPrintable(services.error()));
        return 1;
    }
    QTextStream out(stdout);
    out << "; Meltora.ini for the local fake services\n";
    const auto lines = services.iniLines();
    for (const auto& line : lines) {
        out << line << '\n';
    }
    // The loop below can run indefinitely, and a reader on a pipe would otherwise wait for lines
    // still in the buffer.
    out.flush();
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Also ends when the servers stop by themselves.
    while (!s_stop && services.isRunning()) {
        struct timespec pause
        {
            0, 200 * 1000 * 1000
        };
        nanosleep(&pause, nullptr);
    }
    services.stop();
    return 0;
}
