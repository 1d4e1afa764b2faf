// The user's credentials block that the configuration library hands to the renderer with a
// private escape: user, department and secure-print values in the settings record's encodings.
#pragma once

#include <stddef.h>
#include <windows.h>

#define AUTH_CREDENTIALS_SIZE 426

#pragma pack(push, 1)
typedef struct tagAuthCredentials {
    BYTE byUserType;
    BYTE reserved1;
    WCHAR szUserName[81];
    CHAR szUserPass[81];
    BYTE reserved245;
    WORD nUserPassLen;
    CHAR szDepartmentName[9];
    CHAR szDepartmentPass[73];
    WORD nDepartmentPassLen;
    WORD nServerSetting;
    CHAR szSecretPrintID[17];
    CHAR szSecretPrintPass[73];
    WORD nSecretPrintPassLen;
} AuthCredentials;
#pragma pack(pop)

static_assert(sizeof(AuthCredentials) == AUTH_CREDENTIALS_SIZE && offsetof(AuthCredentials, szUserPass) == 164 &&
                  offsetof(AuthCredentials, nUserPassLen) == 246 &&
                  offsetof(AuthCredentials, szDepartmentPass) == 257 &&
                  offsetof(AuthCredentials, nServerSetting) == 332 &&
                  offsetof(AuthCredentials, szSecretPrintPass) == 351,
              "AuthCredentials layout");
