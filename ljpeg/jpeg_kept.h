// The stream a measuring pass keeps for the encoding call of the same image: the renderer
// measures, allocates and encodes each image, and the encoding call then copies the bytes
// the measurement produced instead of encoding the image a second time.
#pragma once

#include "jpeg_encode.h"

// Keeps a measured stream (the buffer, from malloc, becomes the store's) for the calling
// thread's next encoding call.
void JpegKeepStream(const JpegEncodeParams *pParams, BYTE *pbStream, DWORD cbStream);

// Takes the calling thread's kept stream. When it was measured from the same record and the
// same source bytes and fits the output, it is copied there, its length stored in cbCount,
// and TRUE returned; otherwise it is dropped and FALSE returned (the caller encodes).
BOOL JpegTakeKeptStream(JpegEncodeParams *pParams);

// The hash that matches a kept stream to its source bytes.
ULONGLONG JpegSourceHash(const JpegEncodeParams *pParams);
