// The registry stand-in's test interface (not Windows names).
#pragma once

#include "../windef.h"

#ifdef __cplusplus
extern "C" {
#endif

// Empties the registry in memory and invalidates every open key handle (their calls then fail
// with ERROR_KEY_DELETED). The next registry call loads the file named by WINPLAT_REGISTRY_FILE
// again, when it is set. Changes not yet flushed are written to the file first.
void PlatRegistryReset(void);

#ifdef __cplusplus
}
#endif
