// The spooler's printers: the printer table and its test interface, printer handles with their
// access rights, GetPrinter, SetPrinter and EnumPrinters. A printer's key lives in the registry where Windows
// keeps it, with its default DEVMODE and (below "PrinterDriverData") its printer data.
#include "spooler.h"
#include "../../include/plat/spooler.h"

namespace {

const char16_t kPrintersKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\";
// One key for the current user holds the per-user DEVMODEs, with the printer's name as the value
// name. The default DEVMODE instead sits under the printer's own key, as kDefaultDevModeValue.
const char16_t kUserDevModeKey[] = u"Printers\\DevModePerUser";
const WCHAR kDefaultDevModeValue[] = L"Default DevMode";

// Recursive because holders call functions that take it again: PlatSpoolerReset holds it around
// PlatDeletePrinter, and a driver asked for its DEVMODE calls back into GetPrinter.
std::recursive_mutex g_lock;
// Kept in the order of adding, with names unique regardless of case. Handles share ownership of
// their printer, so a Printer can outlive its entry here; its deleted flag then tells them so.
std::vector<plat::PrinterPtr> g_printers;

void DestroyHandle(plat::HandleObject *obj)
{
    plat::PrinterHandle *h = static_cast<plat::PrinterHandle *>(obj);
    // A document left open is abandoned, not printed.
    if (h->job) {
        // Set before the job is finished, because SpoolFinishJob deletes the bytes of a cancelled
        // job.
        h->job->deleting = true;
        plat::SpoolFinishJob(h->printer, h->job);
    }
    delete h;
}

// Copies an optional argument. The fallback replaces only a NULL pointer; an empty string stays
// empty.
std::u16string Str(LPCWSTR s, const char16_t *fallback = u"")
{
    return s ? std::u16string((const char16_t *)s) : std::u16string(fallback);
}

// Turns the access asked of OpenPrinter into the printer rights kept in the handle. GENERIC_ALL
// brings in PRINTER_ACCESS_ADMINISTER even on a printer that denies it, so OpenPrinterW then
// refuses the open, while MAXIMUM_ALLOWED settles for PRINTER_READ and succeeds.
// PRINTER_ACCESS_ADMINISTER alone (4) comes back as 0xC, with PRINTER_ACCESS_USE (8) added.
DWORD MapAccess(DWORD want, bool denyAdminister)
{
    if (want == 0)
        return PRINTER_ACCESS_USE;
    DWORD access = want & ~(DWORD)(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
    if (want & (GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE))
        access |= PRINTER_READ;
    if (want & GENERIC_ALL)
        access |= PRINTER_ALL_ACCESS;
    if (want & MAXIMUM_ALLOWED)
        access |= denyAdminister ? PRINTER_READ : PRINTER_ALL_ACCESS;
    if (access & PRINTER_ACCESS_ADMINISTER)
        access |= PRINTER_ACCESS_USE;   // an administrator may also print
    return access;
}

// Gives an empty vector for a missing key, a missing value, a value that is not REG_BINARY, or a
// failed read, so callers need only test for empty. The first query gets the length and type, the
// second the bytes.
std::vector<BYTE> ReadDevMode(HKEY root, const std::u16string &key, LPCWSTR value)
{
    std::vector<BYTE> dm;
    HKEY h;
    if (RegOpenKeyExW(root, (LPCWSTR)key.c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS)
        return dm;
    DWORD size = 0, type = 0;
    if (RegQueryValueExW(h, value, NULL, &type, NULL, &size) == ERROR_SUCCESS && type == REG_BINARY) {
        dm.resize(size);
        if (RegQueryValueExW(h, value, NULL, NULL, dm.data(), &size) != ERROR_SUCCESS)
            dm.clear();
    }
    RegCloseKey(h);
    // A stored DEVMODE whose own size fields disagree with its length is not handed out.
    if (dm.size() < FIELD_OFFSET(DEVMODEW, dmFields) + sizeof(DWORD) ||
        plat::SpoolDevModeSize((const DEVMODEW *)dm.data()) != dm.size())
        dm.clear();
    return dm;
}

// Stores dm as the value, or removes the value when dm is NULL. A non-NULL dm must already have
// passed SpoolDevModeSize, which also decides how many bytes are read from it.
BOOL WriteDevMode(HKEY root, const std::u16string &key, LPCWSTR value, const DEVMODEW *dm)
{
    HKEY h;
    LSTATUS rc = RegCreateKeyExW(root, (LPCWSTR)key.c_str(), 0, NULL, 0, KEY_SET_VALUE, NULL, &h, NULL);
    if (rc == ERROR_SUCCESS) {
        rc = dm ? RegSetValueExW(h, value, 0, REG_BINARY, (const BYTE *)dm, plat::SpoolDevModeSize(dm))
                : RegDeleteValueW(h, value);
        // Dropping a DEVMODE that was never stored counts as success, so a caller need not check
        // first.
        if (!dm && rc == ERROR_FILE_NOT_FOUND)
            rc = ERROR_SUCCESS;
        RegCloseKey(h);
    }
    // The registry functions return their error instead of setting it, so it is passed on as the
    // last error here.
    if (rc != ERROR_SUCCESS)
        SetLastError((DWORD)rc);
    return rc == ERROR_SUCCESS;
}

// The same "name,driver,location" text that Fill1 packs from its parts. The ANSI path needs it as
// one string, because PackStrA takes a whole std::u16string.
std::u16string Description(const plat::Printer &p)
{
    std::u16string d;
    d.reserve(p.name.size() + p.driverName.size() + p.location.size() + 2);
    d.append(p.name).append(u",").append(p.driverName).append(u",").append(p.location);
    return d;
}

// PackRecords runs this twice, once to measure and once to write. Both runs must pack the same
// strings, or the measured size would not match what is written.
void Fill1(plat::Pack &pk, const plat::Printer &p, PRINTER_INFO_1W &r)
{
    r.pDescription = plat::PackJoined(pk, {p.name, u",", p.driverName, u",", p.location});
    r.pName = plat::PackStr(pk, p.name);
    r.pComment = plat::PackStr(pk, p.comment);
}

// dm: the printer's default DEVMODE, read once for both passes of the packing.
void Fill2(plat::Pack &pk, const plat::Printer &p, const std::vector<BYTE> &dm, PRINTER_INFO_2W &r)
{
    r.pPrinterName = plat::PackStr(pk, p.name);
    r.pShareName = plat::PackStr(pk, p.share);
    r.pPortName = plat::PackStr(pk, p.port);
    r.pDriverName = plat::PackStr(pk, p.driverName);
    r.pComment = plat::PackStr(pk, p.comment);
    r.pLocation = plat::PackStr(pk, p.location);
    r.pSepFile = plat::PackStr(pk, u"");
    r.pPrintProcessor = plat::PackStr(pk, u"winprint");
    r.pDatatype = plat::PackStr(pk, u"RAW");
    r.pParameters = plat::PackStr(pk, u"");
    // PackRecords starts from a zeroed record, so a printer without a stored default reports a
    // NULL pDevMode.
    if (!dm.empty())
        r.pDevMode = (LPDEVMODEW)plat::PackBlob(pk, dm);
    r.Attributes = p.attributes;
    r.Priority = 1;
    r.Status = p.status;
    r.cJobs = (DWORD)p.queue.size();
}

BOOL BadLevel()
{
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
}

// Levels 1, 2, 4 and 5 of n printers (GetPrinter's one, EnumPrinters' many). stored: the default
// DEVMODE of a single printer when the caller has read it already.
BOOL GetInfoList(const plat::PrinterPtr *ps, DWORD n, DWORD level, LPBYTE out, DWORD cb, LPDWORD need,
                 const std::vector<BYTE> *stored = nullptr)
{
    using plat::Pack;
    switch (level) {
    case 1:
        return plat::PackRecords<PRINTER_INFO_1W>(n, out, cb, need,
                                                  [&](Pack &pk, DWORD i, PRINTER_INFO_1W &r) { Fill1(pk, *ps[i], r); });
    case 2: {
        // The DEVMODEs are read before packing, so that the measuring and the writing pass see the
        // same bytes. When the caller passes the one printer's DEVMODE, this vector stays empty
        // and the fill below uses stored instead. It is empty for n = 0 too, but then the fill
        // never runs.
        std::vector<std::vector<BYTE>> read(stored && n == 1 ? 0 : n);
        for (DWORD i = 0; i < read.size(); i++)
            read[i] = plat::SpoolDefaultDevMode(*ps[i]);
        return plat::PackRecords<PRINTER_INFO_2W>(n, out, cb, need, [&](Pack &pk, DWORD i, PRINTER_INFO_2W &r) {
            Fill2(pk, *ps[i], read.empty() ? *stored : read[i], r);
        });
    }
    case 4:
        return plat::PackRecords<PRINTER_INFO_4W>(n, out, cb, need, [&](Pack &pk, DWORD i, PRINTER_INFO_4W &r) {
            r.pPrinterName = plat::PackStr(pk, ps[i]->name);
            r.Attributes = ps[i]->attributes;
        });
    case 5:
        return plat::PackRecords<PRINTER_INFO_5W>(n, out, cb, need, [&](Pack &pk, DWORD i, PRINTER_INFO_5W &r) {
            r.pPrinterName = plat::PackStr(pk, ps[i]->name);
            r.pPortName = plat::PackStr(pk, ps[i]->port);
            r.Attributes = ps[i]->attributes;
            r.DeviceNotSelectedTimeout = 15000;
            r.TransmissionRetryTimeout = 45000;
        });
    default:
        return BadLevel();
    }
}

// Answers GetPrinter for one printer: levels 7, 8 and 9 here, the levels shared with EnumPrinters
// through GetInfoList, which also rejects unknown ones. The ANSI form knows level 1 only. stored
// spares a second registry read at levels 2 and 8.
BOOL GetInfo(const plat::PrinterPtr &p, DWORD level, bool ansi, LPBYTE out, DWORD cb, LPDWORD need,
             const std::vector<BYTE> *stored = nullptr)
{
    using plat::Pack;
    if (ansi) {
        if (level != 1)
            return BadLevel();
        std::u16string description = Description(*p);
        return plat::PackRecords<PRINTER_INFO_1A>(1, out, cb, need, [&](Pack &pk, DWORD, PRINTER_INFO_1A &r) {
            r.pDescription = plat::PackStrA(pk, description);
            r.pName = plat::PackStrA(pk, p->name);
            r.pComment = plat::PackStrA(pk, p->comment);
        });
    }
    switch (level) {
    case 7:
        return plat::PackRecords<PRINTER_INFO_7W>(1, out, cb, need, [&](Pack &, DWORD, PRINTER_INFO_7W &r) {
            r.dwAction = (p->attributes & PRINTER_ATTRIBUTE_PUBLISHED) ? DSPRINT_PUBLISH : DSPRINT_UNPUBLISH;
        });
    case 8:
    case 9: {
        // Level 9 reads the current user's DEVMODE and does not fall back to the printer's
        // default: a user without one gets a NULL pDevMode. Both levels share the PRINTER_INFO_8W
        // record, as each holds a single DEVMODE pointer.
        std::vector<BYTE> dm = level == 9 ? plat::SpoolUserDevMode(*p) : stored ? *stored : plat::SpoolDefaultDevMode(*p);
        return plat::PackRecords<PRINTER_INFO_8W>(1, out, cb, need, [&](Pack &pk, DWORD, PRINTER_INFO_8W &r) {
            if (!dm.empty())
                r.pDevMode = (LPDEVMODEW)plat::PackBlob(pk, dm);
        });
    }
    default:
        return GetInfoList(&p, 1, level, out, cb, need, stored);
    }
}

// The printers EnumPrinters lists for its flags and name, in the order they were added: this
// machine's own printers (local, or by its name) and the connections to network printers.
bool EnumTargets(DWORD flags, LPCWSTR name, std::vector<plat::PrinterPtr> &out)
{
    bool local = (flags & PRINTER_ENUM_LOCAL) != 0, connections = (flags & PRINTER_ENUM_CONNECTIONS) != 0;
    if ((flags & PRINTER_ENUM_NAME) && name && *name) {
        LPCWSTR server = name;
        // Leading backslashes are dropped before the comparison, so "\\PC1" and "PC1" both name
        // the machine PC1.
        while (*server == L'\\')
            server++;
        std::u16string computer = plat::Utf8ToUtf16(PlatGetConfig("WINPLAT_COMPUTER"));
        if (lstrcmpiW(server, (LPCWSTR)computer.c_str()) != 0) {
            SetLastError(ERROR_INVALID_NAME);
            return false;
        }
    }
    // With PRINTER_ENUM_NAME, a missing or empty name means this machine, and a name that got past
    // the check above is this machine as well.
    if (flags & PRINTER_ENUM_NAME)
        local = true;
    for (const plat::PrinterPtr &p : g_printers) {
        bool network = (p->attributes & PRINTER_ATTRIBUTE_NETWORK) != 0;
        bool isDefault = (flags & PRINTER_ENUM_DEFAULT) && (p->attributes & PRINTER_ATTRIBUTE_DEFAULT);
        // A network printer is listed for PRINTER_ENUM_CONNECTIONS, another one for the local
        // case. PRINTER_ENUM_DEFAULT adds the default printer whichever kind it is: connections
        // plus default lists the network printers and also a local default. One test covers both
        // reasons, so no printer appears twice.
        if ((network ? connections : local) || isDefault)
            out.push_back(p);
    }
    return true;
}

// A NULL name in a caller's record means "leave as it is" and matches; otherwise case is ignored.
bool SameName(LPCWSTR given, const std::u16string &have) { return !given || !lstrcmpiW(given, (LPCWSTR)have.c_str()); }

// Checks come first and the registry write precedes the changes to p, so a failure leaves the
// printer's fields as they were. Priority, status, separator file and the other members not used
// below are ignored.
BOOL SetInfo2(plat::Printer &p, const PRINTER_INFO_2W *info)
{
    if (!SameName(info->pPrinterName, p.name) || !SameName(info->pDriverName, p.driverName)) {
        SetLastError(ERROR_NOT_SUPPORTED);   // renaming a printer or changing its driver
        return FALSE;
    }
    if (info->pDevMode && !plat::SpoolDevModeSize(info->pDevMode)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A NULL pDevMode leaves the stored default alone; level 2 cannot remove it.
    if (info->pDevMode && !WriteDevMode(HKEY_LOCAL_MACHINE, plat::SpoolPrinterKey(p, NULL), kDefaultDevModeValue,
                                        info->pDevMode))
        return FALSE;
    // The attributes are replaced as a whole, so a caller that wants to keep the published or
    // default flag must send it back, usually in a record got from GetPrinter.
    p.attributes = info->Attributes;
    // A printer keeps its port when none is given, whereas a NULL share, comment or location below
    // clears that field.
    if (info->pPortName && *info->pPortName)
        p.port = Str(info->pPortName);
    p.share = Str(info->pShareName);
    p.comment = Str(info->pComment);
    p.location = Str(info->pLocation);
    return TRUE;
}

// Level 0: pause, resume, or a status the port monitor would report (as a DWORD at pPrinter).
BOOL ControlPrinter(plat::PrinterHandle &h, LPBYTE pPrinter, DWORD command)
{
    if (!(h.access & PRINTER_ACCESS_ADMINISTER)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    plat::Printer &p = *h.printer;
    switch (command) {
    case PRINTER_CONTROL_PAUSE:
        p.status |= PRINTER_STATUS_PAUSED;
        return TRUE;
    case PRINTER_CONTROL_RESUME:
        p.status &= ~(DWORD)PRINTER_STATUS_PAUSED;
        return TRUE;
    case PRINTER_CONTROL_SET_STATUS:
        // Without a status to read, this leaves the switch for the ERROR_INVALID_PARAMETER that
        // unknown commands get too.
        if (!pPrinter)
            break;
        // Overwrites the whole status word: a paused printer stays paused only if the new value
        // carries PRINTER_STATUS_PAUSED. Copied with memcpy because a byte pointer need not be
        // aligned for a DWORD.
        memcpy(&p.status, pPrinter, sizeof p.status);
        return TRUE;
    case PRINTER_CONTROL_PURGE:
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// Publishing is nothing more than the attribute bit, which GetInfo turns back into an action at
// level 7.
BOOL SetInfo7(plat::Printer &p, const PRINTER_INFO_7W *info)
{
    switch (info->dwAction) {
    case DSPRINT_PUBLISH:
    case DSPRINT_REPUBLISH:
        p.attributes |= PRINTER_ATTRIBUTE_PUBLISHED;
        return TRUE;
    case DSPRINT_UNPUBLISH:
        p.attributes &= ~(DWORD)PRINTER_ATTRIBUTE_PUBLISHED;
        return TRUE;
    case DSPRINT_UPDATE:
        return TRUE;   // no directory service here: nothing published to bring up to date
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

}  // namespace

std::recursive_mutex &plat::SpoolLock() { return g_lock; }

plat::PrinterHandle *plat::SpoolHandle(HANDLE h, bool serverOk)
{
    PrinterHandle *ph = static_cast<PrinterHandle *>(HandleGet(h, HK_PRINTER));
    if (!ph)
        return nullptr;
    // A transceive handle has no printer either, so it is told apart by its port and refused even
    // with serverOk.
    if (!ph->printer && (!serverOk || !ph->xcvPort.empty())) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A handle opened before PlatDeletePrinter still owns its Printer, which is why the flag can
    // be read after the printer has left the table.
    if (ph->printer && ph->printer->deleted) {
        SetLastError(ERROR_PRINTER_DELETED);
        return nullptr;
    }
    return ph;
}

plat::PrinterHandle *plat::SpoolQueryHandle(HANDLE h, LPDWORD pcbNeeded)
{
    PrinterHandle *ph = SpoolHandle(h, false);
    // PackRecords writes the needed size without a check, so a query must not get past here with a
    // NULL pointer.
    if (ph && !pcbNeeded) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return ph;
}

// A NULL name finds nothing. The result shares ownership, so it stays valid after the lock is
// released or the printer is deleted.
plat::PrinterPtr plat::SpoolFindPrinter(LPCWSTR name)
{
    for (const PrinterPtr &p : g_printers)
        if (name && !lstrcmpiW(name, (LPCWSTR)p->name.c_str()))
            return p;
    return nullptr;
}

bool plat::SpoolPortExists(const std::u16string &port)
{
    for (const PrinterPtr &p : g_printers)
        if (!lstrcmpiW((LPCWSTR)p->port.c_str(), (LPCWSTR)port.c_str()))
            return true;
    return SpoolPortIsMonitored(port) || !lstrcmpiW((LPCWSTR)port.c_str(), L"FILE:");
}

const std::u16string &plat::SpoolPrinterKey(const Printer &p, LPCWSTR subKey)
{
    // Without a sub-key the result refers to p.key itself, valid as long as the printer, and the
    // thread's buffer is left untouched.
    if (!subKey || !*subKey)
        return p.key;
    thread_local std::u16string path;
    // The buffer is overwritten before subKey is appended, so subKey must not point into an
    // earlier result of this function.
    path.assign(p.key).append(u"\\").append((const char16_t *)subKey);
    return path;
}

// The smallest accepted dmSize reaches to the end of dmFields, 76 bytes with the usual layout, so
// 75 gives 0. The sum with dmDriverExtra is what callers copy or store, and the memory at dm must
// really hold that many bytes.
DWORD plat::SpoolDevModeSize(const DEVMODEW *dm)
{
    if (!dm || dm->dmSize < FIELD_OFFSET(DEVMODEW, dmFields) + sizeof(DWORD))
        return 0;
    return (DWORD)dm->dmSize + dm->dmDriverExtra;
}

std::vector<BYTE> plat::SpoolDefaultDevMode(const Printer &p)
{
    return ReadDevMode(HKEY_LOCAL_MACHINE, SpoolPrinterKey(p, NULL), kDefaultDevModeValue);
}

std::vector<BYTE> plat::SpoolUserDevMode(const Printer &p)
{
    return ReadDevMode(HKEY_CURRENT_USER, kUserDevModeKey, (LPCWSTR)p.name.c_str());
}

// Asked once and kept, as on Windows, where the printer gets it when it is installed. While the
// driver is being asked, its own GetPrinter calls see no default, as during an installation; a
// driver that has none is not asked again.
void plat::SpoolEnsureDefaultDevMode(const PrinterPtr &printer)
{
    std::u16string name;
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        if (printer->deleted || printer->defaultAsked || !SpoolDefaultDevMode(*printer).empty())
            return;
        // Set before the lock is released, so that a GetPrinter call made by the driver during the
        // question does not ask again and recurse.
        printer->defaultAsked = true;
        name = printer->name;
    }
    // The driver and the write below may change the last error; it is put back at the end, as a
    // missing default is no failure of the caller's request.
    DWORD error = GetLastError();
    std::vector<BYTE> dm = SpoolDriverDefaultDevMode((LPCWSTR)name.c_str());
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    // The lock was free while the driver worked, so everything is tested again. Another thread may
    // have stored a default through SetPrinter, which must win, or deleted the printer, whose
    // registry key a write would create anew.
    if (!dm.empty() && !printer->deleted && SpoolDefaultDevMode(*printer).empty())
        WriteDevMode(HKEY_LOCAL_MACHINE, SpoolPrinterKey(*printer, NULL), kDefaultDevModeValue,
                     (const DEVMODEW *)dm.data());
    SetLastError(error);
}

extern "C" {

BOOL PlatAddPrinter(const PlatPrinterSetup *s)
{
    if (!s || !s->printerName || !*s->printerName || !s->driverName || !*s->driverName || !s->driverDirectory ||
        !*s->driverDirectory) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (plat::SpoolFindPrinter(s->printerName)) {
        SetLastError(ERROR_PRINTER_ALREADY_EXISTS);
        return FALSE;
    }
    plat::PrinterPtr p = std::make_shared<plat::Printer>();
    p->name = Str(s->printerName);
    p->key = kPrintersKey + p->name;
    // Starts behind the fixed prefix (the array length less its terminator), so only backslashes
    // in the name are changed: "\\srv\p1" becomes ",,srv,p1". Left in place, they would split the
    // name into nested keys.
    for (size_t i = sizeof kPrintersKey / sizeof kPrintersKey[0] - 1; i < p->key.size(); i++)
        if (p->key[i] == u'\\')
            p->key[i] = u',';
    p->driverName = Str(s->driverName);
    p->driverDir = Str(s->driverDirectory);
    while (!p->driverDir.empty() && (p->driverDir.back() == u'\\' || p->driverDir.back() == u'/'))
        p->driverDir.pop_back();
    p->driverFile = Str(s->driverFile, u"TQDRLAVX.DLL");
    p->configFile = Str(s->configFile, u"TQDRLAVC.DLL");
    // The configuration file is empty only if the caller passed an empty string, as NULL takes the
    // default name. The path then stays empty too.
    if (!p->configFile.empty())
        p->configPath = p->driverDir + u"\\" + p->configFile;
    p->dataFile = Str(s->dataFile, u"TQDRLAVD.ZPD");
    p->helpFile = Str(s->helpFile);
    p->port = Str(s->portName, u"FILE:");
    p->attributes = s->attributes;
    p->status = 0;
    p->denyAdminister = s->denyAdminister != FALSE;
    p->deleted = false;
    p->defaultAsked = false;
    HKEY key;
    // Creating the sub-key creates the printer's key above it as well. This comes before the
    // printer enters the table, so a failure adds no printer.
    LSTATUS rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, (LPCWSTR)plat::SpoolPrinterKey(*p, L"PrinterDriverData").c_str(),
                                 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL);
    if (rc != ERROR_SUCCESS) {
        SetLastError((DWORD)rc);
        return FALSE;
    }
    RegCloseKey(key);
    g_printers.push_back(p);
    return TRUE;
}

BOOL PlatDeletePrinter(LPCWSTR printerName)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    plat::PrinterPtr p = plat::SpoolFindPrinter(printerName);
    if (!p) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    // Ends because SpoolFinishJob takes the job off the queue. The local JobPtr keeps the job
    // alive while its queue entry goes.
    while (!p->queue.empty()) {
        plat::JobPtr job = p->queue.front();
        job->deleting = true;
        plat::SpoolFinishJob(p, job);
    }
    // Open handles and a running SpoolEnsureDefaultDevMode look at this flag, since they hold the
    // printer beyond its removal from the table.
    p->deleted = true;
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, (LPCWSTR)plat::SpoolPrinterKey(*p, NULL).c_str());
    // Drops the DEVMODE of the current user; those of other users are not reached through
    // HKEY_CURRENT_USER.
    WriteDevMode(HKEY_CURRENT_USER, kUserDevModeKey, (LPCWSTR)p->name.c_str(), NULL);
    // The local p keeps the printer alive past the erase. PlatSpoolerReset relies on that, as the
    // name it passes in belongs to this printer.
    for (size_t i = 0; i < g_printers.size(); i++)
        if (g_printers[i] == p)
            g_printers.erase(g_printers.begin() + (long)i);
    return TRUE;
}

void PlatSpoolerReset(void)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    // Each deletion removes the last entry, because names are unique, so the loop empties the
    // table.
    while (!g_printers.empty())
        PlatDeletePrinter((LPCWSTR)g_printers.back()->name.c_str());
    // Follows the deletions, since these finish the queued jobs and so add to the finished ones.
    plat::SpoolForgetFinishedJobs();
    plat::SpoolForgetXcvAnswers();
}

// A NULL or empty name opens the local print server (forms only).
BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault)
{
    if (!phPrinter) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *phPrinter = NULL;
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    plat::PrinterPtr printer;
    std::u16string xcvPort;
    // The transceive form is tried before the printer table. Its handle gets a port and no
    // printer, and the port must exist already.
    if (pPrinterName && plat::SpoolXcvPortName(pPrinterName, xcvPort)) {
        if (!plat::SpoolPortExists(xcvPort)) {
            SetLastError(ERROR_INVALID_PRINTER_NAME);
            return FALSE;
        }
    } else if (pPrinterName && *pPrinterName) {
        printer = plat::SpoolFindPrinter(pPrinterName);
        if (!printer) {
            SetLastError(ERROR_INVALID_PRINTER_NAME);
            return FALSE;
        }
    }
    bool deny = printer && printer->denyAdminister;
    // A printer handle defaults to the right to print. Server and transceive handles take the
    // requested bits unmapped, plus SERVER_ACCESS_ENUMERATE.
    DWORD access = printer ? MapAccess(pDefault ? pDefault->DesiredAccess : 0, deny)
                           : SERVER_ACCESS_ENUMERATE | (pDefault ? pDefault->DesiredAccess : 0);
    if (printer && deny && (access & PRINTER_ACCESS_ADMINISTER)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // RAW is the one datatype accepted as a default; a NULL datatype passes.
    if (pDefault && pDefault->pDatatype && lstrcmpiW(pDefault->pDatatype, L"RAW") != 0) {
        SetLastError(ERROR_INVALID_DATATYPE);
        return FALSE;
    }
    if (pDefault && pDefault->pDevMode && !plat::SpoolDevModeSize(pDefault->pDevMode)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    plat::PrinterHandle *h = new plat::PrinterHandle;
    h->kind = plat::HK_PRINTER;
    h->destroy = DestroyHandle;
    h->printer = printer;
    h->xcvPort = xcvPort;
    h->access = access;
    h->pageOpen = false;
    if (pDefault && pDefault->pDevMode) {
        const BYTE *dm = (const BYTE *)pDefault->pDevMode;
        // Copied into the handle, so the caller may free its DEVMODE once the call returns.
        h->devmode.assign(dm, dm + plat::SpoolDevModeSize(pDefault->pDevMode));
    }
    HANDLE handle = plat::HandleAlloc(h);
    if (!handle) {
        // Without a handle value nobody else can release the record. No document has been started
        // on it, so a plain delete is enough.
        delete h;
        return FALSE;
    }
    *phPrinter = handle;
    return TRUE;
}

BOOL WINAPI ClosePrinter(HANDLE hPrinter)
{
    // Closing can run DestroyHandle, which ends an open document and changes the printer's queue.
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    return plat::HandleClose(hPrinter, plat::HK_PRINTER);
}

BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded)
{
    // A unique_lock, because the lock has to be let go while the driver is asked below.
    std::unique_lock<std::recursive_mutex> guard(g_lock);
    plat::PrinterHandle *h = plat::SpoolQueryHandle(hPrinter, pcbNeeded);
    if (!h)
        return FALSE;
    if (Level != 2 && Level != 8)
        return GetInfo(h->printer, Level, false, pPrinter, cbBuf, pcbNeeded);
    // The stored default is read once for the answer; only a printer without one has the driver
    // asked (outside the lock, as the driver calls back).
    std::vector<BYTE> stored = plat::SpoolDefaultDevMode(*h->printer);
    if (stored.empty() && !h->printer->defaultAsked && !h->printer->deleted) {
        // Holds the printer by itself, as another thread may close the handle and free h while the
        // lock is released.
        plat::PrinterPtr printer = h->printer;
        guard.unlock();
        plat::SpoolEnsureDefaultDevMode(printer);
        guard.lock();
        // h may be stale by now, so the handle is looked up again; a printer deleted in the
        // meantime ends in ERROR_PRINTER_DELETED.
        h = plat::SpoolQueryHandle(hPrinter, pcbNeeded);
        if (!h)
            return FALSE;
        stored = plat::SpoolDefaultDevMode(*h->printer);
    }
    // stored may still be empty if the driver had no default; the caller then gets a record with a
    // NULL pDevMode.
    return GetInfo(h->printer, Level, false, pPrinter, cbBuf, pcbNeeded, &stored);
}

BOOL WINAPI GetPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    plat::PrinterHandle *h = plat::SpoolQueryHandle(hPrinter, pcbNeeded);
    return h && GetInfo(h->printer, Level, true, pPrinter, cbBuf, pcbNeeded);
}

// Levels 1, 2, 4 and 5; printers by EnumTargets. FALSE with ERROR_INSUFFICIENT_BUFFER (and
// *pcbNeeded, *pcReturned 0) when the buffer is short.
BOOL WINAPI EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                          LPDWORD pcReturned)
{
    if (!pcbNeeded || !pcReturned) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *pcReturned = 0;
    if (Level != 1 && Level != 2 && Level != 4 && Level != 5)
        return BadLevel();
    std::vector<plat::PrinterPtr> printers;
    {
        // This lock covers just the copying of the list. It must be released before the drivers
        // are asked, and the PrinterPtr copies keep the printers alive until then.
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        if (!EnumTargets(Flags, Name, printers))
            return FALSE;
    }
    // Level 2 is the only one here that reports a DEVMODE, so the other levels do not load
    // drivers.
    if (Level == 2)
        for (const plat::PrinterPtr &p : printers)
            plat::SpoolEnsureDefaultDevMode(p);
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    std::vector<plat::PrinterPtr> live;
    // Printers deleted while the lock was free are left out, so the count returned matches what is
    // packed.
    for (const plat::PrinterPtr &p : printers)
        if (!p->deleted)
            live.push_back(p);
    // With no printers the needed size is 0 and the call succeeds even with a NULL buffer. In a
    // 64-bit build, two printers at level 4 need 48 bytes of records (24 each) before their
    // strings.
    if (!GetInfoList(live.data(), (DWORD)live.size(), Level, pPrinterEnum, cbBuf, pcbNeeded))
        return FALSE;
    *pcReturned = (DWORD)live.size();
    return TRUE;
}

// Levels 2, 7 and 8 need PRINTER_ACCESS_ADMINISTER; level 9 (the user's own DEVMODE, NULL to drop
// it) needs only PRINTER_ACCESS_USE. The level-0 printer commands are not built.
BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    plat::PrinterHandle *h = plat::SpoolHandle(hPrinter, false);
    if (!h)
        return FALSE;
    plat::Printer &p = *h->printer;
    // Handled before the checks below, since level 0 is where a nonzero Command is valid;
    // ControlPrinter checks the access itself.
    if (Level == 0)
        return ControlPrinter(*h, pPrinter, Command);
    if (Level != 2 && Level != 7 && Level != 8 && Level != 9) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    if (Command != 0 || (!pPrinter && Level != 9)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD needed = Level == 9 ? PRINTER_ACCESS_USE : PRINTER_ACCESS_ADMINISTER;
    if (!(h->access & needed)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (Level == 2)
        return SetInfo2(p, (const PRINTER_INFO_2W *)pPrinter);
    if (Level == 7)
        return SetInfo7(p, (const PRINTER_INFO_7W *)pPrinter);
    // Level 9 is read through the level 8 record, as both hold just the DEVMODE pointer. A NULL
    // pPrinter and a record with a NULL pDevMode mean the same from here on.
    const DEVMODEW *dm = pPrinter ? ((const PRINTER_INFO_8W *)pPrinter)->pDevMode : nullptr;
    // Level 8 must bring a DEVMODE, so the printer's default can be replaced but not removed; at
    // level 9 a NULL dm reaches WriteDevMode and deletes the user's value.
    if ((dm && !plat::SpoolDevModeSize(dm)) || (!dm && Level == 8)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (Level == 8)
        return WriteDevMode(HKEY_LOCAL_MACHINE, plat::SpoolPrinterKey(p, NULL), kDefaultDevModeValue, dm);
    return WriteDevMode(HKEY_CURRENT_USER, kUserDevModeKey, (LPCWSTR)p.name.c_str(), dm);
}

}  // extern "C"
