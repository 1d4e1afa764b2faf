// Internals of the identity stand-in used by the registry: the current user's SID.
#pragma once

#include <string>
#include <vector>
#include "../base/internal.h"

namespace plat {

// A binary SID, held in place: the largest has SID_MAX_SUB_AUTHORITIES sub-authorities.
struct SidBytes {
    BYTE bytes[8 + 4 * SID_MAX_SUB_AUTHORITIES];
    size_t size;
};
// The text of a SID: "S-1-", a 14-character authority at most and up to 15 "-<10 digits>".
struct SidText {
    char16_t text[4 + 14 + 11 * SID_MAX_SUB_AUTHORITIES + 1];
    size_t size;
};

// The current user's SID (binary) from the configuration; FALSE when it is not a valid SID text.
bool CurrentUserSid(SidBytes &sid);
// "S-1-..." text of a binary SID (which the caller has validated), terminated.
void SidToText(const BYTE *sid, SidText &out);

}  // namespace plat
