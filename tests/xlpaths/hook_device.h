// A device state of the tests' own for calling the drawing hooks directly: one active band,
// the writers' sink in memory, an engine device surface, and paths, clips and brushes of the
// engine stand-in.
#pragma once

#include <gtest/gtest.h>

#include <plat/ddi.h>

#include "hooks/hooks.h"
#include "device/pdev.h"
#include "xl_gfx_fixture.h"

const MIX kCopyPen = R2_COPYPEN | (R2_COPYPEN << 8);

// A device state that passes the hooks' check, with one active band, its writers' sink in
// memory, and an engine device surface whose brushes the renderer realizes.
struct HookDevice
{
    std::vector<BYTE> bytes = std::vector<BYTE>(PDEV_SIZE);
    PDEV*             pdev = (PDEV*)bytes.data();
    MemSink           mem;
    HDEV              hdev = nullptr;
    HSURF             hsurf = nullptr;
    SURFOBJ*          pso = nullptr;

    HookDevice()
    {
        pdev->wSignature = PDEV_SIGNATURE;
        pdev->dwSize = PDEV_SIZE;
        pdev->wSignature2 = PDEV_SIGNATURE;
        pdev->device.flDrawHooks = 0x73FF3;
        pdev->device.nResoH = 600;
        pdev->band.cBands = 1;
        pdev->band.aBands[0].fActive = 1;
        InitGraphicsStateCache(&pdev->gsCache);
        MemSinkInit(&mem);
        pdev->sink = mem.sink;
        pdev->sink.pvContext = &mem;
        hdev = PlatDdiCreateDevice(DrvFnTable, DRV_HOOK_COUNT, (DHPDEV)pdev);
        SIZEL size = {4960, 7016};
        hsurf = EngCreateDeviceSurface((DHSURF)pdev, size, BMF_24BPP);
        EngAssociateSurface(hsurf, hdev, 0);
        pso = EngLockSurface(hsurf);
    }
    ~HookDevice()
    {
        EngUnlockSurface(pso);
        EngDeleteSurface(hsurf);
        PlatDdiDeleteDevice(hdev);
        ResetGraphicsStateCache(&pdev->gsCache);
    }
    HookDevice(const HookDevice&) = delete;
    HookDevice& operator=(const HookDevice&) = delete;

    // What BeginPage leaves: every cached state unknown, the page clip, the source ROP.
    void NewPage()
    {
        ResetGraphicsStateCache(&pdev->gsCache);
        XlGraphics gfx = {};
        gfx.pSink = &pdev->sink;
        gfx.pCache = &pdev->gsCache;
        XlSetRop(&gfx, 0, 0xCC);
        mem.bytes.clear();
    }

    Ops TakeOps() { return TakeDumpedOps(&mem.bytes); }
};

struct Figure
{
    std::vector<POINT> points;  // device units; the first is the start
    BOOL               fBezier;
};

inline PATHOBJ* MakePath(std::initializer_list<Figure> figures)
{
    PATHOBJ* ppo = EngCreatePath();
    for (const Figure& fig : figures)
    {
        std::vector<POINTFIX> pts;
        for (const POINT& p : fig.points)
            pts.push_back(Fx(p.x, p.y));
        PATHOBJ_bMoveTo(ppo, pts[0]);
        if (fig.fBezier)
            PATHOBJ_bPolyBezierTo(ppo, pts.data() + 1, (ULONG)pts.size() - 1);
        else
            PATHOBJ_bPolyLineTo(ppo, pts.data() + 1, (ULONG)pts.size() - 1);
        PATHOBJ_bCloseFigure(ppo);
    }
    return ppo;
}

struct Clip
{
    CLIPOBJ* pco = EngCreateClip();
    explicit Clip(std::vector<RECTL> rects) { PlatDdiSetClipRects(pco, rects.data(), (ULONG)rects.size()); }
    ~Clip() { EngDeleteClip(pco); }
};

struct Brush
{
    BRUSHOBJ* pbo;
    Brush(BRUSHOBJ* p, SURFOBJ* target) : pbo(p) { PlatDdiSetBrushTarget(pbo, target); }
    ~Brush() { PlatDdiDeleteBrush(pbo); }
};

