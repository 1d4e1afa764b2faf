// The activation context of this module's manifest (version 6 of the common controls), active
// while the libraries it loads are loaded and while its property pages are created.
#pragma once

#include <windows.h>

// Activates the module's context (made on first need); FALSE when it has none, and then there is
// nothing to leave.
BOOL EnterModuleContext(ULONG_PTR *cookie);
void LeaveModuleContext(ULONG_PTR cookie);
// LoadLibraryW within the module's context; the load is tried without it when there is none.
HMODULE LoadLibraryInModuleContext(LPCWSTR path);
// Releases the context at process detach.
void ReleaseModuleContext(void);
