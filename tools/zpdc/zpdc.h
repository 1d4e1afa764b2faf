// The data-file compiler: the parsed form of a readable source (*.zps) and the passes that
// turn it into a binary printer-description data file (*.ZPD).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zpdc {

enum class Layout { Long, Short, Table };

// Field kinds of a record: numbers, inline fixed texts, offsets of pooled texts, the list link.
enum class FieldType { U8, U16, U32, I32, Char, WChar, Ansi, Wide, LAnsi, Next, Zero };

struct Value {
    enum Kind { None, Number, Label, Text, Count } kind = None;
    int64_t number = 0;
    std::string text;   // label name, UTF-8 text, or the table a count is of
    std::string owner;  // Count: only the table's blocks that follow this labelled block
};

struct Field {
    FieldType type = FieldType::U32;
    uint32_t width = 0;   // characters of Char/WChar, bytes of Zero
    Value value;
};

struct FieldDecl {
    FieldType type = FieldType::U32;
    uint32_t width = 0;
    std::string name;
    bool fixed = false;   // "= value" in the declaration: not taken from the arguments
    Value value;
};

struct StructDef {
    uint32_t size = 0;    // 0: the fields' natural size
    std::vector<FieldDecl> fields;
};

struct Block {
    std::string label;
    std::vector<Field> fields;
    uint32_t size = 0;    // declared size; the block is padded with zeros to it
    bool inList = false;  // counted, indexed and chained with its section's records
    int section = -1;     // -1: a top-level block of a table-layout file
    std::string where;    // "file:line" for messages
    uint32_t offset = 0;
    std::string table;    // "block in TABLE": laid out with the table's other blocks
    std::string owner;    // the labelled block this one follows in the source
};

struct Section {
    std::string name;
    std::string where;
    std::vector<int> blocks;            // every block of the section, in source order
    std::vector<int> list;              // its records, in list order
    std::vector<std::pair<std::string, std::string>> keyValues;
    uint32_t keyValueWidth = 32;        // bytes of each kv row's value field
    bool hasRange = false;
    int32_t range[3] = {0, 0, 0};       // minimum, maximum, default
    std::vector<std::pair<std::string, bool>> editRule;   // "editrule" words (text, quoted)
    std::vector<uint8_t> body;          // the edit rule's bytes, laid out at section + 64
    std::string defaultLabel;
    bool explicitIndex = false;
    std::vector<Value> index;
    Value next;                          // link override: a section name or an offset
    uint32_t offset = 0;
};

struct Source {
    Layout layout = Layout::Long;
    uint32_t word0 = 0;
    bool hasAreaEnd = false;
    uint32_t areaEnd = 0;
    std::vector<Section> sections;
    std::vector<Block> blocks;
    std::map<std::string, StructDef> structs;
    std::map<std::string, int> labels;  // label -> block
    std::map<std::string, std::vector<int>> tables;  // table -> its blocks, in source order
};

// Reads a source file (and what it includes) into `out`; false with a message in `error`.
bool ParseSource(const std::string &path, const std::vector<std::string> &includeDirs, Source &out,
                 std::string &error);

// Lays out and encodes the file; false with a message in `error`.
bool BuildFile(Source &src, std::vector<uint8_t> &out, std::string &error);

// Whether the job header of a command data source (section "PJL_StartCommand") carries every
// feature that a printer description enables and leaves to the printer: for each, the commands
// and the options that the header chooses between for it. False with one line in `error` for
// each command or set of options missing, naming the feature and the command.
bool CheckFeaturesCarried(const Source &commands, const std::string &commandsName, const Source &description,
                          const std::string &descriptionName, std::string &error);

// An edit-field rule from the words of its "editrule" statement: the bytes that follow the
// section's count block (class, lengths, values, four character sets, check and message slots).
// In a range section (`range` not null) the values are the range's, and "values" is refused.
bool EncodeEditRule(const std::vector<std::pair<std::string, bool>> &words, const int32_t *range,
                    std::vector<uint8_t> &body, std::string &error);

// Text encodings of the files: UTF-8 source text to code page 932 or to UTF-16LE units.
bool ToAnsi(const std::string &utf8, std::string &out);
bool ToUtf16(const std::string &utf8, std::u16string &out);

}  // namespace zpdc
