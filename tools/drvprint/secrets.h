// The passwords of the job's settings record, which the driver keeps enciphered with the
// printer's cipher: set from the command line as the driver keeps them, and checked before a
// job carries them.
#pragma once

#include <windows.h>
#include <shared_mutex>
#include <string>
#include <vector>

class DriverModel;

// The cipher settings of the printer description in the driver directory `driverDir` (Linux
// path), in force while this lives: the cipher library keeps one set per process, which the
// routines below read. Jobs of one description share the set, from any thread, and it is read
// once; a job of another description (or of the file changed, or after another read of the set in
// the process) waits until no job uses the set, and reads it anew.
class CipherInUse {
public:
    explicit CipherInUse(const std::string &driverDir);
    // False when the description cannot be read: no set is in force.
    bool Loaded() const { return loaded_; }

private:
    std::shared_lock<std::shared_mutex> lock_;
    bool loaded_ = false;
};

// Whether `key` names a password field of the settings record ("szSecretPrintPass" ...).
bool IsSecretField(const std::string &key);
// The password field whose enciphered form's length the record field `key` keeps
// ("szSecretPrintPass" for "nSecretPrintPassLen"), or "".
std::string PasswordOfLength(const std::string &key);

// Enciphers `value` (UTF-8, taken in the ANSI code page) with the printer's cipher into the
// password field `key` and sets its stored length; an empty value clears the field. A password
// too long for its field is told the input rule of the model in force. False with a message.
bool SetSecret(const DriverModel &model, HANDLE hPrinter, std::vector<BYTE> &dm, const std::string &key,
               const std::string &value, std::string *error);

// Every password the settings record keeps deciphers with the printer's cipher; false with a
// message naming the first that does not.
bool CheckSecrets(HANDLE hPrinter, const std::vector<BYTE> &dm, std::string *error);
