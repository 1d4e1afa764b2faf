// The web-service client TQDRLAVO.DLL loaded by name from the driver directory, speaking to the
// simulated device that the device library's tests' interface sets.
#pragma once

#include "devlib_fixture.h"
#include "message_table.h"
#include "pdd_reader.h"
#include "web_service_api.h"

// The device-authentication messages of the driver directory's description, in the process's
// table (FreeAuthMessageTable frees them).
inline bool LoadDriverAuthMessages()
{
    std::u16string zpd = DriverFileW("TQDRLAVD.ZPD");
    PddFile *file = PddOpen(WP(zpd));
    bool loaded = file && LoadAuthMessageTable(file);
    if (file)
        PddClose(file);
    return loaded;
}

class WebServiceLibrary : public DeviceLibrary {
protected:
    void SetUp() override
    {
        DeviceLibrary::SetUp();
        ws_ = LoadLibraryW(WP(DriverFileW("TQDRLAVO.DLL")));
        ASSERT_NE(nullptr, ws_) << GetLastError();
    }
    void TearDown() override
    {
        if (ws_)
            FreeLibrary(ws_);
        DeviceLibrary::TearDown();
    }
    template <typename Fn> Fn Ws(const char *name) { return (Fn)GetProcAddress(ws_, name); }

    HMODULE ws_ = nullptr;
};
