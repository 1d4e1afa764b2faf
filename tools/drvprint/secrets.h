// The passwords of the job's settings record, which the driver keeps enciphered with the
// printer's cipher: set from the command line as the driver keeps them, and checked before a
// job carries them.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

// Reads the cipher settings of the printer description in the driver directory `driverDir`
// (Linux path); false when it cannot be read.
bool LoadCipher(const std::string &driverDir);

// Whether `key` names a password field of the settings record ("szSecretPrintPass" ...).
bool IsSecretField(const std::string &key);

// Enciphers `value` (UTF-8, taken in the ANSI code page) with the printer's cipher into the
// password field `key` and sets its stored length; an empty value clears the field. False with a
// message.
bool SetSecret(HANDLE hPrinter, std::vector<BYTE> &dm, const std::string &key, const std::string &value,
               std::string *error);

// Every password the settings record keeps deciphers with the printer's cipher; false with a
// message naming the first that does not.
bool CheckSecrets(HANDLE hPrinter, const std::vector<BYTE> &dm, std::string *error);
