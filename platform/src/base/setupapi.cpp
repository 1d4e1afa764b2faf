// setupapi's device enumeration over the registry's device instances (see setupapi.h): a device
// set is a list of instance paths taken when the set is made.
#include <string>
#include <vector>

#include "internal.h"
#include "../../include/setupapi.h"

namespace {

const char16_t kEnumRoot[] = u"SYSTEM\\CurrentControlSet\\Enum";

struct DeviceSet {
    DWORD tag;
    std::vector<std::u16string> enumerators, paths;   // per device: its enumerator, its instance path
};
const DWORD kSetTag = 0x56454453;   // "SDEV"

std::vector<std::u16string> SubKeys(HKEY key)
{
    std::vector<std::u16string> names;
    for (DWORD i = 0;; i++) {
        WCHAR name[256];
        DWORD cch = 256;
        if (RegEnumKeyExW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return names;
        names.push_back(std::u16string((const char16_t *)name, cch));
    }
}

// The set of a live handle, or null with ERROR_INVALID_HANDLE.
DeviceSet *SetOf(HDEVINFO handle)
{
    DeviceSet *set = (DeviceSet *)handle;
    if (!handle || handle == INVALID_HANDLE_VALUE || set->tag != kSetTag) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return set;
}

// The device of set entry data->DevInst, or -1 with ERROR_INVALID_PARAMETER.
long DeviceOf(DeviceSet *set, PSP_DEVINFO_DATA data)
{
    if (!data || data->cbSize != sizeof(SP_DEVINFO_DATA) || data->DevInst >= set->paths.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    return (long)data->DevInst;
}

}  // namespace

extern "C" HDEVINFO WINAPI SetupDiGetClassDevsW(const GUID *ClassGuid, LPCWSTR Enumerator, HWND hwndParent, DWORD Flags)
{
    (void)hwndParent;
    // Only the enumeration of every class is kept by the stand-in.
    if (!(Flags & DIGCF_ALLCLASSES) || (Flags & DIGCF_DEVICEINTERFACE) || ClassGuid) {
        SetLastError(ERROR_INVALID_FLAGS);
        return INVALID_HANDLE_VALUE;
    }
    DeviceSet *set = new DeviceSet;
    set->tag = kSetTag;
    HKEY root;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (LPCWSTR)kEnumRoot, 0, KEY_READ, &root) == ERROR_SUCCESS) {
        for (const std::u16string &enumerator : SubKeys(root)) {
            if (Enumerator && lstrcmpiW(Enumerator, (LPCWSTR)enumerator.c_str()) != 0)
                continue;
            HKEY e;
            if (RegOpenKeyExW(root, (LPCWSTR)enumerator.c_str(), 0, KEY_READ, &e) != ERROR_SUCCESS)
                continue;
            for (const std::u16string &device : SubKeys(e)) {
                HKEY d;
                if (RegOpenKeyExW(e, (LPCWSTR)device.c_str(), 0, KEY_READ, &d) != ERROR_SUCCESS)
                    continue;
                for (const std::u16string &instance : SubKeys(d)) {
                    set->enumerators.push_back(enumerator);
                    set->paths.push_back(std::u16string(kEnumRoot) + u"\\" + enumerator + u"\\" + device + u"\\" + instance);
                }
                RegCloseKey(d);
            }
            RegCloseKey(e);
        }
        RegCloseKey(root);
    }
    return (HDEVINFO)set;
}

extern "C" BOOL WINAPI SetupDiEnumDeviceInfo(HDEVINFO DeviceInfoSet, DWORD MemberIndex, PSP_DEVINFO_DATA DeviceInfoData)
{
    DeviceSet *set = SetOf(DeviceInfoSet);
    if (!set)
        return FALSE;
    if (!DeviceInfoData || DeviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (MemberIndex >= set->paths.size()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    DeviceInfoData->ClassGuid = GUID();
    DeviceInfoData->DevInst = MemberIndex;
    DeviceInfoData->Reserved = 0;
    return TRUE;
}

extern "C" BOOL WINAPI SetupDiGetDeviceRegistryPropertyW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                                         DWORD Property, PDWORD PropertyRegDataType,
                                                         PBYTE PropertyBuffer, DWORD PropertyBufferSize,
                                                         PDWORD RequiredSize)
{
    DeviceSet *set = SetOf(DeviceInfoSet);
    long device = set ? DeviceOf(set, DeviceInfoData) : -1;
    if (device < 0)
        return FALSE;
    if (Property != SPDRP_ENUMERATOR_NAME) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    const std::u16string &name = set->enumerators[device];
    DWORD need = (DWORD)((name.size() + 1) * sizeof(WCHAR));
    if (RequiredSize)
        *RequiredSize = need;
    if (PropertyRegDataType)
        *PropertyRegDataType = REG_SZ;
    if (!PropertyBuffer || PropertyBufferSize < need) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(PropertyBuffer, name.c_str(), need);
    return TRUE;
}

extern "C" HKEY WINAPI SetupDiOpenDevRegKey(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData, DWORD Scope,
                                            DWORD HwProfile, DWORD KeyType, REGSAM samDesired)
{
    (void)HwProfile;
    DeviceSet *set = SetOf(DeviceInfoSet);
    long device = set ? DeviceOf(set, DeviceInfoData) : -1;
    if (device < 0)
        return (HKEY)INVALID_HANDLE_VALUE;
    if (Scope != DICS_FLAG_GLOBAL || KeyType != DIREG_DEV) {
        SetLastError(ERROR_INVALID_FLAGS);
        return (HKEY)INVALID_HANDLE_VALUE;
    }
    HKEY key;
    LONG error = RegOpenKeyExW(HKEY_LOCAL_MACHINE, (LPCWSTR)(set->paths[device] + u"\\Device Parameters").c_str(), 0,
                               samDesired, &key);
    if (error != ERROR_SUCCESS) {
        SetLastError((DWORD)error);
        return (HKEY)INVALID_HANDLE_VALUE;
    }
    return key;
}

extern "C" BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet)
{
    DeviceSet *set = SetOf(DeviceInfoSet);
    if (!set)
        return FALSE;
    set->tag = 0;
    delete set;
    return TRUE;
}
