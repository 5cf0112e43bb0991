/*
 * Creates and destroys the global browser application object, whose OnWebKitInitialized hook
 * registers a script extension served by a TMyV8Handler.
 */
#include "browser/CefStart.h"

#include <memory>

#include "browser/uMyV8Handler.h"
#include "platform/engine/CefApplication.h"
#include "platform/engine/ScriptExtension.h"

TCefApplication* GlobalCEFApp = nullptr;

void CreateGlobalCEFApp()
{
    auto onWebKitInitialized = [] { RegisterScriptExtension(); };
    GlobalCEFApp = new TCefApplication();
    GlobalCEFApp->OnWebKitInitialized = onWebKitInitialized;
}

void DestroyGlobalCEFApp()
{
    delete GlobalCEFApp;
    // Cleared so that a repeated call deletes null, which does nothing.
    GlobalCEFApp = nullptr;
}

void RegisterScriptExtension()
{
    auto handler = std::make_shared<TMyV8Handler>();
    (void)CefRegisterExtension(QStringLiteral("v8/test"), QString(), handler);
}
