// pxldump: a disassembler for the PCL XL part of a print job. It skips the PJL before the
// stream header and the PJL after the closing escape, and gives one line per operator.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

// Where an attribute's value lies in the decoded data: the attribute identifier, the offset of
// the value's first byte (an array's first element, behind its count) and its size in bytes.
struct PxlAttributeValue
{
    unsigned attribute;
    size_t   offset, size;
};

// An embedded data block: the index of the operator line it follows, and its bytes.
struct PxlData
{
    size_t      line;
    std::string bytes;
};

struct PxlDumpResult
{
    std::vector<std::string> lines;  // the stream header, then one line per operator
    std::vector<PxlAttributeValue> values;  // every attribute's value, in stream order (a defined
                                            // stream's own data is not decoded for them)
    std::vector<PxlData>     data;  // with `data`: every embedded data block, a decoded stream's too
    bool                     ok = true;
    size_t                   errorOffset = 0;  // offset of the first malformed byte
    std::string              error;
};

// Operator lines read "Name Attr=value ...", with values as decimal numbers, "x,y" pairs,
// "l,t,r,b" boxes, "[a,b,...]" arrays and quoted texts for printable byte arrays; a value
// not followed by an attribute identifier stands alone; " data=N" tells an embedded block's
// length. The decoding stops at the first malformed byte.
// With `streams`, the data that ReadStream operators give a stream is decoded too, when the
// stream ends: its operator lines come before the EndStream line, each indented by two spaces
// (a stream that does not decode ends with an indented "! offset N: error" line).
// With `data`, the embedded data blocks are kept, each with the line it belongs to (a font's
// characters, an image's rows).
PxlDumpResult PxlDump(const unsigned char* pb, size_t cb, bool streams = false, bool data = false);
