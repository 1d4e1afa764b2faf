// The Windows API of the Linux stand-in: the areas the driver uses, under their real names.
#pragma once

#include <string.h>
#include "windef.h"
#include "winerror.h"
#include "winbase.h"
#include "winnt.h"
#include "securitybaseapi.h"
#include "libloaderapi.h"
#include "winreg.h"
#include "winnls.h"
#include "wingdi.h"
#include "winuser.h"
#include "winver.h"
