// A middle server's login form as the device describes it, built item by item for the tests of
// the form and of its dialog.
#pragma once

#include <string.h>
#include <vector>
#include "middle_server_cache.h"

// A zero-filled record of the device's size on the heap.
struct MsSetting {
    std::vector<BYTE> bytes = std::vector<BYTE>(sizeof(MiddleServerSetting), 0);
    MiddleServerSetting *operator->() { return (MiddleServerSetting *)bytes.data(); }
    MiddleServerSetting *get() { return (MiddleServerSetting *)bytes.data(); }
};

// The next item: shown, with its type, label, key and input state.
inline MiddleServerItem &AddMsItem(MsSetting &s, BYTE type, const char *label, const char *key, BYTE inputState = 1)
{
    MiddleServerItem &item = s->Items[s->ItemCount++];
    item.Type = type;
    strcpy(item.Label, label);
    strcpy(item.Key, key);
    item.DisplayState = 1;
    item.InputState = inputState;
    return item;
}
