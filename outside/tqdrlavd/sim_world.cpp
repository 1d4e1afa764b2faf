// The device library owns the process's simulated world; the other outside stand-ins reach it
// through SimDevice_World.
#include "sim_device.h"
#include "tq_export.h"

SimWorld &SimShared(void)
{
    static SimWorld world;
    return world;
}

// The world itself, for the other stand-ins of this build (same compiler, same record layouts).
extern "C" TQ_EXPORT void *WINAPI SimDevice_World(void) { return &SimShared(); }
