#pragma once

class TCefApplication;

/** The engine's application object of this process; created first thing at entry. */
extern TCefApplication* GlobalCEFApp;

/** Creates GlobalCEFApp with its one handled event, OnWebKitInitialized → RegisterScriptExtension. */
void CreateGlobalCEFApp();
/** Frees GlobalCEFApp, which shuts the engine down. */
void DestroyGlobalCEFApp();

/** Registers the "v8/test" extension (empty script text, a new TMyV8Handler) for the page being set up. */
void RegisterScriptExtension();
