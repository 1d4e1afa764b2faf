// The record of the user's credentials that the job start keeps under the job owner's key
// ("UserAuth") and the renderer reads back into the job's settings.
#pragma once

#include <stddef.h>
#include <string.h>
#include <windows.h>

// At most cb - 1 bytes of an ANSI field up to its terminator, the rest of the field zero: the
// record's ANSI fields are copied so in both directions.
inline void CopyAnsiField(CHAR *dest, const CHAR *src, size_t cb)
{
    size_t n = strnlen(src, cb - 1);
    memset(dest, 0, cb);
    memcpy(dest, src, n);
}

#pragma pack(push, 1)
typedef struct tagUserAuthRecord {
    BYTE byUserType;
    WCHAR szUserName[81];
    CHAR szUserPass[81];
    SHORT nUserPassLen;
    CHAR szDepartmentName[9];
    CHAR szDepartmentPass[73];
    SHORT nDepartmentPassLen;
    SHORT nServerSetting;
    CHAR szTreeDomainName[81];
    CHAR szExpenseCode[9];
    CHAR szExpensePass[73];
    SHORT nExpensePassLen;
} UserAuthRecord;
#pragma pack(pop)
static_assert(sizeof(UserAuthRecord) == 497 && offsetof(UserAuthRecord, szUserPass) == 163 &&
                  offsetof(UserAuthRecord, nUserPassLen) == 244 && offsetof(UserAuthRecord, szDepartmentName) == 246 &&
                  offsetof(UserAuthRecord, nDepartmentPassLen) == 328 && offsetof(UserAuthRecord, nServerSetting) == 330 &&
                  offsetof(UserAuthRecord, szTreeDomainName) == 332 && offsetof(UserAuthRecord, szExpenseCode) == 413 &&
                  offsetof(UserAuthRecord, nExpensePassLen) == 495,
              "UserAuthRecord layout");
