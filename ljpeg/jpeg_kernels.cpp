// Choice of the inner loops: the best set the processor runs, found once by CPUID (AVX2 also
// needs the operating system to save the YMM registers, which XGETBV tells, and the set's
// entropy coder the bit-manipulation instructions BMI1, BMI2 and LZCNT).
#include "jpeg_kernels.h"

#include <atomic>
#include <cpuid.h>

namespace {

BOOL ProcessorHasAvx2()
{
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return FALSE;
    const unsigned OSXSAVE = 1u << 27, AVX = 1u << 28;
    if ((c & (OSXSAVE | AVX)) != (OSXSAVE | AVX))
        return FALSE;
    unsigned xcr0Low, xcr0High;
    __asm__("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
    if ((xcr0Low & 6) != 6)     // XMM and YMM state
        return FALSE;
    if (__get_cpuid_max(0, nullptr) < 7)
        return FALSE;
    __cpuid_count(7, 0, a, b, c, d);
    const unsigned BMI1 = 1u << 3, AVX2 = 1u << 5, BMI2 = 1u << 8;
    if ((b & (BMI1 | AVX2 | BMI2)) != (BMI1 | AVX2 | BMI2))
        return FALSE;
    const unsigned LZCNT = 1u << 5;
    return __get_cpuid(0x80000001, &a, &b, &c, &d) && (c & LZCNT) != 0;
}

const JpegKernels *const s_apKernels[JPEG_ISA_next] = {
    &g_jpegPlainKernels,
    &g_jpegSse2Kernels,
    &g_jpegAvx2Kernels,
};

const char *const s_apszNames[JPEG_ISA_next] = {"plain", "SSE2", "AVX2"};

// The set chosen for later passes; JPEG_ISA_next until the first pass asks.
std::atomic<BYTE> s_active{JPEG_ISA_next};

}  // namespace

JpegIsa JpegBestIsa()
{
    static const JpegIsa s_best = ProcessorHasAvx2() ? JPEG_ISA_AVX2 : JPEG_ISA_SSE2;
    return s_best;
}

BOOL JpegSetIsa(JpegIsa isa)
{
    if (isa >= JPEG_ISA_next || isa > JpegBestIsa())
        return FALSE;
    s_active = isa;
    return TRUE;
}

const JpegKernels *JpegActiveKernels()
{
    BYTE isa = s_active;
    if (isa >= JPEG_ISA_next)
        isa = JpegBestIsa();
    return s_apKernels[isa];
}

const char *JpegIsaName(JpegIsa isa)
{
    return isa < JPEG_ISA_next ? s_apszNames[isa] : "";
}
