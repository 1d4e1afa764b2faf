// NetBIOS (netapi32's Netbios) for the job identifier's adapter address: one adapter, on LANA 0,
// whose address a test sets (WINPLAT_ADAPTER_ADDRESS, six hexadecimal bytes separated by '-' or
// ':'); without it the machine has no adapter. Enumeration, reset and adapter status only, and
// only synchronously.
#include <mutex>
#include "internal.h"
#include "../../include/nb30.h"

namespace {

std::mutex g_lock;
bool g_reset;   // LANA 0 has been reset: its status may be asked

bool AdapterAddress(UCHAR address[6])
{
    const char *text = PlatGetConfig("WINPLAT_ADAPTER_ADDRESS");
    if (!text || !*text)
        return false;
    unsigned v[6];
    char sep[5], end;
    int n = sscanf(text, "%2x%c%2x%c%2x%c%2x%c%2x%c%2x%c", &v[0], &sep[0], &v[1], &sep[1], &v[2], &sep[2], &v[3],
                   &sep[3], &v[4], &sep[4], &v[5], &end);
    if (n != 11)
        return false;
    for (char c : sep)
        if (c != '-' && c != ':')
            return false;
    for (int i = 0; i < 6; i++)
        address[i] = (UCHAR)v[i];
    return true;
}

// The status of the local adapter: the call name "*" padded with blanks (the last byte may be
// anything).
bool IsLocalName(const UCHAR *name)
{
    if (name[0] != '*')
        return false;
    for (int i = 1; i < NCBNAMSZ - 1; i++)
        if (name[i] != ' ' && name[i] != 0)
            return false;
    return true;
}

UCHAR Run(NCB &ncb)
{
    UCHAR address[6];
    bool adapter = AdapterAddress(address);
    std::lock_guard<std::mutex> guard(g_lock);
    switch (ncb.ncb_command) {
    case NCBENUM: {
        if (!ncb.ncb_buffer || ncb.ncb_length < (adapter ? 2 : 1))
            return NRC_BUFLEN;
        ncb.ncb_buffer[0] = adapter ? 1 : 0;
        if (adapter)
            ncb.ncb_buffer[1] = 0;
        return NRC_GOODRET;
    }
    case NCBRESET:
        if (!adapter || ncb.ncb_lana_num != 0)
            return NRC_BRIDGE;
        g_reset = true;
        return NRC_GOODRET;
    case NCBASTAT: {
        if (!adapter || ncb.ncb_lana_num != 0)
            return NRC_BRIDGE;
        if (!g_reset)
            return NRC_ENVNOTDEF;
        if (!IsLocalName(ncb.ncb_callname))
            return NRC_CMDTMO;   // no other station answers here
        if (!ncb.ncb_buffer || ncb.ncb_length == 0)
            return NRC_BUFLEN;
        ADAPTER_STATUS status = {};
        memcpy(status.adapter_address, address, 6);
        status.rev_major = 3;
        status.adapter_type = 0xFE;   // Ethernet
        status.max_dgram_size = 1472;
        WORD n = ncb.ncb_length < sizeof status ? ncb.ncb_length : (WORD)sizeof status;
        memcpy(ncb.ncb_buffer, &status, n);
        ncb.ncb_length = n;
        return n < sizeof status ? NRC_INCOMP : NRC_GOODRET;
    }
    default:
        return NRC_ILLCMD;
    }
}

}  // namespace

extern "C" UCHAR APIENTRY Netbios(PNCB pncb)
{
    if (!pncb)
        return NRC_BUFLEN;
    // Asynchronous commands (with a post routine or an event) are not offered.
    UCHAR rc = (pncb->ncb_command & ASYNCH) ? NRC_ILLCMD : Run(*pncb);
    pncb->ncb_retcode = rc;
    pncb->ncb_cmd_cplt = rc;
    return rc;
}
