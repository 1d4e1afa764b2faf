// Measured streams kept for the encoding call that follows. A stream is matched by thread,
// by every field of the record the encoder reads and by a hash of the source bytes, so that
// a caller that changed the record or the pixels in between gets a fresh encoding. The next
// encoding call of the thread takes the stream, matching or not: a stream lives only between
// the two calls of one image, and whatever a thread leaves behind is freed at unload.
#include "jpeg_kept.h"
#include "jpeg_kernels.h"

#include <stdlib.h>
#include <string.h>

#include <atomic>

namespace {

struct KeptStream {
    DWORD dwThread;
    JpegEncodeParams key;       // the record as measured, output fields cleared
    ULONGLONG qwSourceHash;
    DWORD cbStream;
    BYTE *pbStream;
};

constexpr DWORD SLOTS = 16;     // threads share a slot only by their id modulo this

struct KeptStore {
    std::atomic<KeptStream *> apSlots[SLOTS];
    ~KeptStore()
    {
        for (std::atomic<KeptStream *> &slot : apSlots)
            Free(slot.exchange(nullptr));
    }
    static void Free(KeptStream *p)
    {
        if (p) {
            free(p->pbStream);
            free(p);
        }
    }
};

KeptStore s_store;

// The fields of the record that decide the stream; output fields and the caller's own row
// step cleared, and the variant reduced to the two layouts it selects.
JpegEncodeParams KeyOf(const JpegEncodeParams *pParams)
{
    JpegEncodeParams key;
    memset(&key, 0, sizeof(key));
    key.pPixels = pParams->pPixels;
    key.cbSource = pParams->cbSource;
    key.dwWidth = pParams->dwWidth;
    key.dwHeight = pParams->dwHeight;
    key.wBitsPerPixel = pParams->wBitsPerPixel;
    key.bQuality = pParams->bQuality;
    key.bSampling = pParams->bSampling;
    key.bInputVariant = pParams->bInputVariant == JPEG_VARIANT_SWAPPED;
    return key;
}

}  // namespace

// 64-bit hash of the bytes the encoder may read: four lanes that each add the product of
// their word's halves (after a key of lane and position, so that moved bytes change the hash
// too) and the word itself, then mixed. It runs at memory speed, a small part of an
// encoding; every set of inner loops gives the same hash.
ULONGLONG JpegSourceHash(const JpegEncodeParams *pParams)
{
    const ULONGLONG cbImage = (ULONGLONG)pParams->dwHeight *
                              (((ULONGLONG)pParams->dwWidth * pParams->wBitsPerPixel + 31) / 32 * 4);
    const size_t cb = (size_t)(cbImage < pParams->cbSource ? cbImage : pParams->cbSource);
    const BYTE *p = pParams->pPixels;
    ULONGLONG lanes[4] = {0, 0, 0, 0};
    const size_t i = cb & ~(size_t)31;
    JpegActiveKernels()->pfnHashChunks(p, i, lanes);
    ULONGLONG h = cb * 0x9E3779B97F4A7C15ull;
    for (ULONGLONG lane : lanes)
        h = (h ^ lane) * 0xFF51AFD7ED558CCDull, h ^= h >> 32;
    for (size_t j = i; j < cb; j++)
        h = (h ^ p[j]) * 0x100000001B3ull;
    h ^= h >> 29;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 32);
}

namespace {

std::atomic<KeptStream *> &SlotOf(DWORD dwThread)
{
    return s_store.apSlots[dwThread % SLOTS];
}

}  // namespace

void JpegKeepStream(const JpegEncodeParams *pParams, BYTE *pbStream, DWORD cbStream)
{
    KeptStream *pKept = (KeptStream *)malloc(sizeof(KeptStream));
    if (!pKept) {
        free(pbStream);
        return;
    }
    pKept->dwThread = GetCurrentThreadId();
    pKept->key = KeyOf(pParams);
    pKept->qwSourceHash = JpegSourceHash(pParams);
    pKept->cbStream = cbStream;
    pKept->pbStream = pbStream;
    KeptStore::Free(SlotOf(pKept->dwThread).exchange(pKept));
}

BOOL JpegTakeKeptStream(JpegEncodeParams *pParams)
{
    const DWORD dwThread = GetCurrentThreadId();
    KeptStream *pKept = SlotOf(dwThread).exchange(nullptr);
    if (!pKept)
        return FALSE;
    const JpegEncodeParams key = KeyOf(pParams);
    const BOOL fMatch = pKept->dwThread == dwThread && memcmp(&key, &pKept->key, sizeof(key)) == 0 &&
                        pParams->pOutput && pParams->cbCount >= pKept->cbStream &&
                        JpegSourceHash(pParams) == pKept->qwSourceHash;
    if (fMatch) {
        memcpy(pParams->pOutput, pKept->pbStream, pKept->cbStream);
        pParams->cbCount = pKept->cbStream;
    }
    KeptStore::Free(pKept);
    return fMatch;
}
