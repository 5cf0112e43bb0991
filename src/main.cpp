#include "app/AppWindows.h"
#include "app/PlainMessageBox.h"
#include "app/ServiceAddresses.h"
#include "app/USPLASH.h"
#include "browser/CefStart.h"
#include "platform/engine/CefApplication.h"
#include "platform/net/TrustedCertificates.h"
#include "platform/os/Paths.h"
#include "platform/ui/MeltoraApplication.h"

namespace
{
    int ProgramMain(int argc, char** argv)
    {
        CreateGlobalCEFApp();
        int exitCode = 0;
        if (GlobalCEFApp->StartMainProcess(argc, argv)) {
            MeltoraApplication app(argc, argv);
            MeltoraApplication::setApplicationName(QStringLiteral("Meltora"));
            MeltoraApplication::setOrganizationName(QStringLiteral("Norvane"));
            // A program folder that cannot be made is refused, not traded for another one.
            if (const Result<QString> folder = locateProgramFolder(); !folder) {
                showPlainMessageBox(folder.error());
                DestroyGlobalCEFApp();
                return 1;
            }
            // Before the splash's requests: a request keeps the TLS setup it connected with. An
            // unreadable file leaves the system's authorities, so its requests fail as they would.
            TrustedCertificates::addFromPemFile(ServiceAddresses::load(programFolder()).GuvenilirSertifikalar);
            {
                AppWindows windows;
                exitCode = RunSplashAndMessageLoop();
            }
            // The browser's pages go with the windows above, before the engine's object and the application.
            DestroyGlobalCEFApp();
            return exitCode;
        }
        exitCode = GlobalCEFApp->exitCode();
        DestroyGlobalCEFApp();
        return exitCode;
    }
} // namespace

int main(int argc, char** argv)
{
    return ProgramMain(argc, argv);
}
