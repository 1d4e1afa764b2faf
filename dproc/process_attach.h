// The user-interface library's process attach and detach.
#pragma once

#include <windows.h>

// The whole attach and detach, in their order; the attach succeeds whatever is missing.
void UiProcessAttach(HINSTANCE module);
void UiProcessDetach(void);

// The model's tables from the description file beside `module`, and their release.
void LoadModelTables(HMODULE module);
void ReleaseModelData(void);
