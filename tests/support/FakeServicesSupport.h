#pragma once

#include <QString>

class FakeServices;

namespace TestSupport
{
    /**
     * Starts the fake services and has this process trust their test authority (for every request made
     * afterwards). Answers false, with the reason in `error`, when either step fails.
     */
    bool startTrusted(FakeServices& services, QString* error = nullptr);

    /** Writes the "Meltora.ini" that points the program at `services` into `folder`; answers its path. */
    QString writeMeltoraIni(const FakeServices& services, const QString& folder);
} // namespace TestSupport
