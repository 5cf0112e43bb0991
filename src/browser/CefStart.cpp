#include "browser/CefStart.h"

#include "platform/engine/CefApplication.h"

TCefApplication* GlobalCEFApp = nullptr;

void CreateGlobalCEFApp()
{
    GlobalCEFApp = new TCefApplication();
}

void DestroyGlobalCEFApp()
{
    delete GlobalCEFApp;
    GlobalCEFApp = nullptr;
}
