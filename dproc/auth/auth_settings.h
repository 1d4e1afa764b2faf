// The window-free rules of the authentication dialogs, the user setting dialog and the Initialize
// page: which authentication the device or its options ask for, which fields that enables, how a
// password field is stored, the access number, the e-mail field's byte limit, the device's server
// names on the model's server rows and the missing-credentials warning.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "device_option_defs.h"
#include "model_info.h"
#include "option_tables.h"
#include "web_service_api.h"

// User-authentication kinds.
#define USER_AUTH_OFF 0
#define USER_AUTH_DEVICE 1
#define USER_AUTH_SERVER 2
#define USER_AUTH_MIDDLE_SERVER 3

// What a session with the device told, or reached 0 when none could be made.
typedef struct AuthDeviceAnswer {
    BOOL reached;
    WORD authType;    // WebServiceAuthType
    WORD trackType;   // AccountTrackType
} AuthDeviceAnswer;

// The device's answer counts when the options acquire automatically and the device was reached;
// otherwise the device options decide.
INT GetUserAuthKind(const ModelInfo *model, const DeviceOption *options, const DeviceOptionDef *defs,
                    const AuthDeviceAnswer *device);
INT GetAccountTrackKind(const DeviceOption *options, const DeviceOptionDef *defs, const AuthDeviceAnswer *device);

// The controls of the authentication and department dialog that follow the kinds.
typedef struct UserAuthStates {
    BOOL userAuthOn;
    BOOL radios;          // public / registered user
    BOOL userFields;      // user name and password
    BOOL serverShown;     // the authentication-server button
    BOOL server;
    BOOL department;      // department name and password
    BOOL verifyShown;
    BOOL verify;
} UserAuthStates;
void GetUserAuthStates(const ModelInfo *model, INT userKind, INT trackKind, INT userType, BOOL reached,
                       UserAuthStates *states);

// A password typed in a dialog into its settings field: enciphered with the printer's cipher into
// the cleared field and its length set. An empty text, or one that cannot be enciphered or does not
// fit, leaves the field zero and the length 0, so that no earlier password stays behind a zero
// length. The clear copy is wiped. Returns the stored length.
INT32 StoreDialogPassword(HANDLE hPrinter, LPCSTR text, CHAR *field, INT32 size, SHORT *length);
// The field's password deciphered into `text` (`capacity` bytes, cleared first; empty when it
// cannot be deciphered).
void ShowDialogPassword(HANDLE hPrinter, const CHAR *field, INT32 size, SHORT length, LPSTR text, INT32 capacity);

// The byte length an e-mail address typed into its field is cut to: at most `limit` bytes, one
// less when the byte before the cut is the lead byte of a double-byte character. `length` when the
// text fits.
INT EmailCutLength(LPCSTR text, INT length, INT limit);

// The settings' credentials under the device options: TRUE when user authentication is asked for
// and no usable user is set (a registered user without a name). A middle-server choice counts as
// satisfied when the model offers middle-server authentication, and as off when it does not.
BOOL IsAuthCredentialMissing(const ModelInfo *model, const DeviceOption *options, const DeviceOptionDef *defs,
                             const OEMDEV *oem);

// The server rows of the authentication-server list (145-byte option rows: id the server value,
// the display name, the reported flag in the last byte).
#define SERVER_ROW_REPORTED_AT 144
BOOL IsServerRowReported(const BYTE *row);
// The device's servers (ascending numbers) marked on the rows: the row whose position + 1 is the
// next entry's number takes the flag and the entry's name; the count is held to 0..WS_SERVERS_MAX.
void ApplyDeviceServerNames(OptionTable *rows, const AuthCapability *capability);
// A row's text in the server list: "*name" for a reported row with a name, its display name for a
// row not reported (at most 47 characters); FALSE for a reported row without a name (left out).
BOOL ServerRowText(const BYTE *row, LPWSTR text, INT cch);
