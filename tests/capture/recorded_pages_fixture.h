// A device state of the sample model for replays of recorded pages: output into memory, an
// empty job store, and pages recorded with the current settings.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "job/job_state.h"
#include "device/output_sink.h"
#include "job/page_records.h"
#include "pxldump.h"
#include "render_model_fixture.h"

class RecordedPagesTest : public SampleModelTest
{
protected:
    void SetUp() override
    {
        SampleModelTest::SetUp();
        pdev = (PDEV*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(PDEV));
        ASSERT_NE(nullptr, pdev);
        region.resize(1 << 20);
        pdev->out.pRegion = region.data();
        pdev->out.cbCapacity = (DWORD)region.size();
        InitJobSink(pdev);
        InitGraphicsStateCache(&pdev->gsCache);
        model_->BookletPrint = 1;
        model_->FCoverPrint = 1;
        model_->BCoverPrint = 1;
        OEMDEV& o = Oem();
        SetPaper(pdev->dmBlock, Paper(9), 9, 600);
        o.nOrientation = 1;
        o.nOutPaperSize = 357;   // output paper as the document's
        o.nScale = 100;
        o.nColorMode = 2;
        o.nCopies = 1;
        o.nDuplex = 1;
        o.nDefaultSource = 1;
        pdev->job.pJobStore = CreateCaptureBuffer(0, CAPTURE_MEMORY);
        ASSERT_NE(nullptr, pdev->job.pJobStore);
    }
    void TearDown() override
    {
        FreeCapturedJob(pdev);
        ResetGraphicsStateCache(&pdev->gsCache);
        HeapFree(GetProcessHeap(), 0, pdev);
        SampleModelTest::TearDown();
    }
    OEMDEV& Oem() { return pdev->dmBlock.dm.oem; }

    // A recorded page n whose only operator is SetPenWidth n, with the current settings and
    // the tab mark given.
    void RecordPage(WORD n, BYTE tabMark = 0xFF)
    {
        const BYTE op[] = {0xC1, (BYTE)n, (BYTE)(n >> 8), 0xF8, 0x4B, 0x7A};
        CaptureBuffer* pStore = pdev->job.pJobStore;
        PageRecord rec = {};
        rec.nKind = n;
        rec.pBuffer = pStore;
        rec.dwOffset = pStore->cbSize;
        rec.cbLength = sizeof op;
        ASSERT_EQ(1u, CaptureWrite(pStore, pStore->cbSize, op, sizeof op));
        CapturePageSettings(pdev, &rec.settings);
        rec.settings.bTabMark = tabMark;
        PageRecord* pNew = AppendPageRecord(pdev->job.pPageRecords, pdev->job.cPageRecords, &rec, NULL);
        ASSERT_NE(nullptr, pNew);
        pdev->job.pPageRecords = pNew;
        pdev->job.cPageRecords++;
    }

    // The output read back, one operator a line.
    PxlDumpResult Dump()
    {
        static const char kHeader[] = ") HP-PCL XL;3;0;\n";
        std::string job(kHeader);
        job.append((const char*)region.data(), pdev->out.cbFill);
        return PxlDump((const unsigned char*)job.data(), job.size());
    }

    std::vector<BYTE> region;
    PDEV* pdev = nullptr;
};
