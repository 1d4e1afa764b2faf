// The document and page hooks: where the job starts and ends in the output, and the fixed
// sequences that begin and end a page.
#include "hooks.h"

#include "pdev.h"

using namespace hookutil;

namespace drvhook {

BOOL APIENTRY DrvStartDoc(SURFOBJ *pso, LPWSTR, DWORD)
{
    return PdevOf(pso) ? NotBuilt(FALSE) : Invalid(FALSE);
}

BOOL APIENTRY DrvStartPage(SURFOBJ *pso)
{
    return PdevOf(pso) ? NotBuilt(FALSE) : Invalid(FALSE);
}

BOOL APIENTRY DrvSendPage(SURFOBJ *pso)
{
    return PdevOf(pso) ? NotBuilt(FALSE) : Invalid(FALSE);
}

BOOL APIENTRY DrvEndDoc(SURFOBJ *pso, FLONG)
{
    return PdevOf(pso) ? NotBuilt(FALSE) : Invalid(FALSE);
}

}  // namespace drvhook
