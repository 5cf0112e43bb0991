#pragma once

class TCefApplication;

/** The engine's application object of this process; created first thing at entry. */
extern TCefApplication* GlobalCEFApp;

void CreateGlobalCEFApp();
void DestroyGlobalCEFApp();
