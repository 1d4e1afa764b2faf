// The user identity of the stand-in: one current user whose name (WINPLAT_USER) and SID
// (WINPLAT_USER_SID) come from the configuration; process tokens carry that SID, threads never
// impersonate; SID text conversion and account lookup.
#include <stdlib.h>
#include <string.h>
#include "identity.h"
#include "../../include/sddl.h"

namespace {

struct Token : plat::HandleObject {
    plat::SidBytes sid;
    DWORD access;
};

const HANDLE kCurrentProcess = (HANDLE)(LONG_PTR)-1;
const HANDLE kCurrentThread = (HANDLE)(LONG_PTR)-2;

void DestroyToken(plat::HandleObject *obj) { delete static_cast<Token *>(obj); }

// "S-1-<authority>-<sub>..." with a decimal (or 0x hex) authority of up to 48 bits.
bool ParseSid(const char *text, plat::SidBytes &sid)
{
    if ((text[0] != 'S' && text[0] != 's') || text[1] != '-')
        return false;
    const char *p = text + 2;
    char *end;
    unsigned long long revision = strtoull(p, &end, 10);
    if (end == p || revision != SID_REVISION || *end != '-')
        return false;
    p = end + 1;
    unsigned long long authority = strtoull(p, &end, (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) ? 16 : 10);
    if (end == p || authority >> 48)
        return false;
    DWORD subs[SID_MAX_SUB_AUTHORITIES];
    size_t count = 0;
    while (*end == '-') {
        p = end + 1;
        unsigned long long v = strtoull(p, &end, 10);
        if (end == p || v > 0xFFFFFFFFull || count == SID_MAX_SUB_AUTHORITIES)
            return false;
        subs[count++] = (DWORD)v;
    }
    if (*end)
        return false;
    sid.size = 8 + count * 4;
    sid.bytes[0] = SID_REVISION;
    sid.bytes[1] = (BYTE)count;
    for (int i = 0; i < 6; i++)
        sid.bytes[2 + i] = (BYTE)(authority >> (8 * (5 - i)));   // big-endian, as the SID layout has it
    memcpy(&sid.bytes[8], subs, count * 4);
    return true;
}

bool SameSid(PSID a, const plat::SidBytes &b) { return GetLengthSid(a) == b.size && !memcmp(a, b.bytes, b.size); }

// Copies both names with the size protocol: any short buffer fails and reports both sizes.
BOOL PutNames(const std::u16string &name, LPWSTR nameBuf, LPDWORD cchName, const std::u16string &domain,
              LPWSTR domainBuf, LPDWORD cchDomain)
{
    if (*cchName <= name.size() || *cchDomain <= domain.size() || !nameBuf || !domainBuf) {
        *cchName = (DWORD)name.size() + 1;
        *cchDomain = (DWORD)domain.size() + 1;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(nameBuf, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    memcpy(domainBuf, domain.c_str(), (domain.size() + 1) * sizeof(WCHAR));
    *cchName = (DWORD)name.size();
    *cchDomain = (DWORD)domain.size();
    return TRUE;
}

}  // namespace

bool plat::CurrentUserSid(SidBytes &sid) { return ParseSid(PlatGetConfig("WINPLAT_USER_SID"), sid); }

namespace {

void PutDecimal(plat::SidText &out, unsigned long long v)
{
    char16_t digits[20];
    int n = 0;
    do {
        digits[n++] = (char16_t)(u'0' + v % 10);
        v /= 10;
    } while (v);
    while (n)
        out.text[out.size++] = digits[--n];
}

}  // namespace

void plat::SidToText(const BYTE *sid, SidText &out)
{
    ULONGLONG authority = 0;
    for (int i = 0; i < 6; i++)
        authority = (authority << 8) | sid[2 + i];
    out.size = 0;
    for (char16_t c : u"S-1-")
        if (c)
            out.text[out.size++] = c;
    if (authority >> 32) {   // "0x" and 12 hexadecimal digits
        out.text[out.size++] = u'0';
        out.text[out.size++] = u'x';
        for (int shift = 44; shift >= 0; shift -= 4)
            out.text[out.size++] = u"0123456789ABCDEF"[(authority >> shift) & 15];
    } else {
        PutDecimal(out, authority);
    }
    for (BYTE i = 0; i < sid[1]; i++) {
        DWORD sub;
        memcpy(&sub, sid + 8 + 4 * i, 4);
        out.text[out.size++] = u'-';
        PutDecimal(out, sub);
    }
    out.text[out.size] = 0;
}

extern "C" {

HANDLE WINAPI GetCurrentProcess(void) { return kCurrentProcess; }
HANDLE WINAPI GetCurrentThread(void) { return kCurrentThread; }

BOOL WINAPI OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle)
{
    if (ProcessHandle != kCurrentProcess) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!TokenHandle) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Token *t = new Token;
    t->kind = plat::HK_TOKEN;
    t->destroy = DestroyToken;
    t->access = (DesiredAccess & (GENERIC_ALL | MAXIMUM_ALLOWED)) ? (DWORD)TOKEN_ALL_ACCESS
                : (DesiredAccess & (GENERIC_READ | GENERIC_EXECUTE)) ? DesiredAccess | TOKEN_READ
                                                                      : DesiredAccess;
    if (!plat::CurrentUserSid(t->sid)) {
        delete t;
        SetLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    HANDLE h = plat::HandleAlloc(t);
    if (!h) {
        delete t;
        return FALSE;
    }
    *TokenHandle = h;
    return TRUE;
}

// Threads of the stand-in never impersonate, so they have no token of their own.
BOOL WINAPI OpenThreadToken(HANDLE ThreadHandle, DWORD DesiredAccess, BOOL OpenAsSelf, PHANDLE TokenHandle)
{
    (void)DesiredAccess;
    (void)OpenAsSelf;
    if (ThreadHandle != kCurrentThread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!TokenHandle) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SetLastError(ERROR_NO_TOKEN);
    return FALSE;
}

BOOL WINAPI GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass,
                                LPVOID TokenInformation, DWORD TokenInformationLength, PDWORD ReturnLength)
{
    Token *t = static_cast<Token *>(plat::HandleGet(TokenHandle, plat::HK_TOKEN));
    if (!t)
        return FALSE;
    if (!(t->access & TOKEN_QUERY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (TokenInformationClass != TokenUser) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!ReturnLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // TOKEN_USER, with the SID it points to placed right behind it.
    DWORD need = (DWORD)(sizeof(TOKEN_USER) + t->sid.size);
    *ReturnLength = need;
    if (!TokenInformation || TokenInformationLength < need) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    TOKEN_USER *user = (TOKEN_USER *)TokenInformation;
    BYTE *sid = (BYTE *)TokenInformation + sizeof(TOKEN_USER);
    memcpy(sid, t->sid.bytes, t->sid.size);
    user->User.Sid = sid;
    user->User.Attributes = 0;
    return TRUE;
}

BOOL WINAPI IsValidSid(PSID pSid)
{
    const BYTE *s = (const BYTE *)pSid;
    return s && s[0] == SID_REVISION && s[1] <= SID_MAX_SUB_AUTHORITIES;
}

DWORD WINAPI GetLengthSid(PSID pSid) { return IsValidSid(pSid) ? 8 + 4 * (DWORD)((const BYTE *)pSid)[1] : 0; }

BOOL WINAPI ConvertSidToStringSidW(PSID Sid, LPWSTR *StringSid)
{
    if (!StringSid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsValidSid(Sid)) {
        SetLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    plat::SidText text;
    plat::SidToText((const BYTE *)Sid, text);
    LPWSTR out = (LPWSTR)LocalAlloc(LMEM_FIXED, (text.size + 1) * sizeof(WCHAR));
    if (!out) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    memcpy(out, text.text, (text.size + 1) * sizeof(WCHAR));
    *StringSid = out;
    return TRUE;
}

// Knows the current user's SID on this computer (lpSystemName NULL or the computer's name).
BOOL WINAPI LookupAccountSidW(LPCWSTR lpSystemName, PSID Sid, LPWSTR Name, LPDWORD cchName,
                              LPWSTR ReferencedDomainName, LPDWORD cchReferencedDomainName, PSID_NAME_USE peUse)
{
    if (!cchName || !cchReferencedDomainName || !peUse) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsValidSid(Sid)) {
        SetLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    std::u16string computer = plat::Utf8ToUtf16(PlatGetConfig("WINPLAT_COMPUTER"));
    if (lpSystemName) {
        while (*lpSystemName == L'\\')
            lpSystemName++;
        if (lstrcmpiW(lpSystemName, (LPCWSTR)computer.c_str()) != 0) {
            SetLastError(ERROR_NONE_MAPPED);
            return FALSE;
        }
    }
    plat::SidBytes current;
    if (!plat::CurrentUserSid(current) || !SameSid(Sid, current)) {
        SetLastError(ERROR_NONE_MAPPED);
        return FALSE;
    }
    if (!PutNames(plat::Utf8ToUtf16(PlatGetConfig("WINPLAT_USER")), Name, cchName, computer, ReferencedDomainName,
                  cchReferencedDomainName))
        return FALSE;
    *peUse = SidTypeUser;
    return TRUE;
}

}  // extern "C"
