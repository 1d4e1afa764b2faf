// The kernel-object handle table. A handle encodes a slot and the slot's generation, so a
// closed handle stays invalid after its slot is reused.
#include <mutex>
#include <vector>
#include "internal.h"

namespace {

struct Slot {
    plat::HandleObject *obj;
    DWORD generation;
};

std::mutex g_lock;
std::vector<Slot> g_slots;
std::vector<DWORD> g_free;

constexpr ULONG_PTR kTag = 0x40000000;   // keeps handles away from small integers and -1

HANDLE Encode(DWORD index, DWORD generation)
{
    return (HANDLE)(kTag | ((ULONG_PTR)(generation & 0x3fff) << 16) | ((ULONG_PTR)(index + 1) << 2));
}

bool Decode(HANDLE h, DWORD *index, DWORD *generation)
{
    ULONG_PTR v = (ULONG_PTR)h;
    if ((v & ~(ULONG_PTR)0x3fffffff) != kTag || (v & 3) != 0)
        return false;
    DWORD slot = (DWORD)((v & 0xffff) >> 2);
    if (slot == 0)
        return false;
    *index = slot - 1;
    *generation = (DWORD)((v >> 16) & 0x3fff);
    return true;
}

plat::HandleObject *Lookup(HANDLE h, plat::HandleKind kind, DWORD *indexOut)
{
    DWORD index, generation;
    if (!Decode(h, &index, &generation) || index >= g_slots.size())
        return nullptr;
    Slot &s = g_slots[index];
    if (!s.obj || (s.generation & 0x3fff) != generation)
        return nullptr;
    if (kind != plat::HK_ANY && s.obj->kind != kind)
        return nullptr;
    if (indexOut)
        *indexOut = index;
    return s.obj;
}

}  // namespace

HANDLE plat::HandleAlloc(HandleObject *obj)
{
    std::lock_guard<std::mutex> guard(g_lock);
    DWORD index;
    if (!g_free.empty()) {
        index = g_free.back();
        g_free.pop_back();
    } else {
        if (g_slots.size() >= 0x3fff) {
            SetLastError(ERROR_TOO_MANY_OPEN_FILES);
            return NULL;
        }
        index = (DWORD)g_slots.size();
        g_slots.push_back({nullptr, 0});
    }
    Slot &s = g_slots[index];
    s.obj = obj;
    s.generation++;
    return Encode(index, s.generation);
}

plat::HandleObject *plat::HandleGet(HANDLE h, HandleKind kind)
{
    std::lock_guard<std::mutex> guard(g_lock);
    HandleObject *obj = Lookup(h, kind, nullptr);
    if (!obj)
        SetLastError(ERROR_INVALID_HANDLE);
    return obj;
}

BOOL plat::HandleClose(HANDLE h, HandleKind kind)
{
    HandleObject *obj;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        DWORD index;
        obj = Lookup(h, kind, &index);
        if (!obj) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        g_slots[index].obj = nullptr;
        g_free.push_back(index);
    }
    if (obj->destroy)
        obj->destroy(obj);
    return TRUE;
}

#ifndef _WIN32   // the spooler's Windows build has the system's CloseHandle
// Files, tokens and other kernel objects; find handles, heaps and printers have their own
// closing functions.
extern "C" BOOL WINAPI CloseHandle(HANDLE hObject)
{
    plat::HandleObject *obj = plat::HandleGet(hObject, plat::HK_ANY);
    if (!obj)
        return FALSE;
    if (obj->kind != plat::HK_FILE && obj->kind != plat::HK_TOKEN && obj->kind != plat::HK_OTHER) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return plat::HandleClose(hObject, obj->kind);
}
#endif
