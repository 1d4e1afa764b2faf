// Reading the compiler's source format: a line-oriented text of sections, key-value rows,
// range records, struct declarations and records built from them.
#include "zpdc.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zpdc {
namespace {

// One lexical unit of a statement. Later steps compare text directly, so punctuation arrives as
// one-character tokens.
struct Token {
    std::string text;
    // Separates "-" or "@x" written as literal text from the bare forms, which ParseValue reads as
    // none and as a label.
    bool quoted = false;
};

// Recursive reader over one Source. ParseFile joins continued lines, tokenizes them and hands each
// statement to Statement, which passes it on to SectionStatement while a section is open. One
// Parser serves the top file and its includes, so the open section, the last label and the layout
// carry across file borders. Each step returns false to stop the whole parse.
struct Parser {
    Source &src;
    const std::vector<std::string> &includeDirs;
    std::string error;
    // Position as "path:line" of the statement being read. It prefixes messages, is copied into
    // sections and blocks, and gives include the directory of the current file.
    std::string where;
    int section = -1;   // open section, -1 outside
    // Number of files currently open, counting the top one.
    int depth = 0;
    std::string lastLabel = {};  // the latest labelled block: the owner of table blocks after it

    bool Fail(const std::string &message)
    {
        // The first message wins. An inner failure, such as a number out of range, is thereby kept
        // when the caller goes on to report its more general usage message.
        if (error.empty())
            error = where + ": " + message;
        return false;
    }

    bool ParseFile(const std::string &path);
    bool Statement(std::vector<Token> &t);
    bool SectionStatement(std::vector<Token> &t);
    bool Item(std::vector<Token> &t, size_t at, const std::string &label);
    bool StructStatement(std::vector<Token> &t);
    bool ParseType(const std::string &word, FieldType &type, uint32_t &width);
    bool ParseValue(const Token &tok, Value &v);
    bool ParseNumber(const std::string &word, int64_t &n);
    bool FieldsFrom(std::vector<Token> &t, size_t at, Block &b);
    bool StructFields(const StructDef &def, std::vector<Token> &t, size_t at, Block &b);
};

// Splits one line: words, double-quoted strings (\\ \" \n \t \u{hex}), ',' and ':' alone,
// and '#' starting a comment.
bool Tokenize(const std::string &line, std::vector<Token> &out, std::string &error)
{
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            i++;
        } else if (c == '#') {
            break;
        } else if (c == ',' || c == ':') {
            // Because ':' and ',' end a bare word, "a:b" gives three tokens, and a text holding
            // either must be quoted. '=' is not split off: in a struct declaration it needs blanks
            // around it, since "a=7" would be read as one word.
            out.push_back({std::string(1, c), false});
            i++;
        } else if (c == '"') {
            std::string s;
            for (i++;; i++) {
                if (i >= line.size()) {
                    error = "unterminated string";
                    return false;
                }
                if (line[i] == '"')
                    break;
                if (line[i] != '\\') {
                    s += line[i];
                    continue;
                }
                // A backslash as the last character yields '\0' here, which matches no known
                // escape and ends in the error below.
                char e = ++i < line.size() ? line[i] : '\0';
                if (e == 'n')
                    s += '\n';
                else if (e == 't')
                    s += '\t';
                else if (e == '\\' || e == '"')
                    s += e;
                else if (e == 'u' && i + 1 < line.size() && line[i + 1] == '{') {
                    size_t close = line.find('}', i);
                    if (close == std::string::npos) {
                        error = "bad \\u{...} escape";
                        return false;
                    }
                    unsigned long cp = std::strtoul(line.substr(i + 2, close - i - 2).c_str(), nullptr, 16);
                    // Zero also covers braces without any hex digit, since strtoul then returns 0.
                    // Surrogates D800 to DFFF are no characters of their own and have no valid
                    // UTF-8 form.
                    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
                        error = "bad code point in \\u{...}";
                        return false;
                    }
                    // UTF-8 of the code point.
                    if (cp < 0x80) {
                        s += (char)cp;
                    } else if (cp < 0x800) {
                        s += (char)(0xC0 | (cp >> 6));
                        s += (char)(0x80 | (cp & 0x3F));
                    } else if (cp < 0x10000) {
                        s += (char)(0xE0 | (cp >> 12));
                        s += (char)(0x80 | ((cp >> 6) & 0x3F));
                        s += (char)(0x80 | (cp & 0x3F));
                    } else {
                        s += (char)(0xF0 | (cp >> 18));
                        s += (char)(0x80 | ((cp >> 12) & 0x3F));
                        s += (char)(0x80 | ((cp >> 6) & 0x3F));
                        s += (char)(0x80 | (cp & 0x3F));
                    }
                    // Leaves i on the '}', which the loop's own increment then steps over.
                    i = close;
                } else {
                    error = std::string("unknown escape \\") + e;
                    return false;
                }
            }
            i++;
            // Pushed even when s is empty, so "" still counts as an argument.
            out.push_back({s, true});
        } else {
            size_t start = i;
            // A quote or '#' ends a word without a blank before it: ab"c" is two tokens, and ab#c
            // is the word ab followed by a comment.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != ',' &&
                   line[i] != ':' && line[i] != '"' && line[i] != '#')
                i++;
            out.push_back({line.substr(start, i - start), false});
        }
    }
    return true;
}

// "[@label] record|block ...": one past the keyword's position, or 0 when the line is no item.
size_t ItemAt(const std::vector<Token> &t, std::string &label)
{
    // Needs at least one token, which ParseFile ensures by skipping empty statements. For "@A
    // record P" at becomes 1 and the result is 2; for "record P" the result is 1. A real item
    // therefore gives at least 1, which leaves 0 free to mean no item.
    size_t at = t[0].text.size() > 1 && t[0].text[0] == '@' ? 1 : 0;
    label = at ? t[0].text.substr(1) : std::string();
    return at < t.size() && (t[at].text == "record" || t[at].text == "block") ? at + 1 : 0;
}

bool Parser::ParseFile(const std::string &path)
{
    // The top file counts as 1, so seven levels of include fit below it. This also stops a file
    // that includes itself. The count is not taken back on failure, as a failure ends the parse.
    if (++depth > 8)
        return Fail("includes nest too deep at " + path);
    // Binary mode can leave the '\r' of CRLF files in place; it is removed below before the test
    // for a trailing backslash, which it would otherwise hide.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Fail("cannot open " + path);
    std::string line, pending;
    int lineNo = 0, startLine = 0;
    while (std::getline(in, line)) {
        lineNo++;
        // A continued statement is reported at its first line. The blank added at each join keeps
        // pending non-empty even when the line held nothing but the backslash.
        if (pending.empty())
            startLine = lineNo;
        // A trailing backslash continues the statement on the next line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.back() == '\\') {
            pending += line.substr(0, line.size() - 1) + " ";
            continue;
        }
        pending += line;
        where = path + ":" + std::to_string(startLine);
        std::vector<Token> tokens;
        std::string tokError;
        if (!Tokenize(pending, tokens, tokError))
            return Fail(tokError);
        pending.clear();
        if (!tokens.empty() && !Statement(tokens))
            return false;
    }
    depth--;
    return true;
}

// Returns false in two ways: silently when the word is no number, and with an error recorded when
// it is a number outside 32 bits. ParseValue relies on the difference. On failure n may already
// have been overwritten.
bool Parser::ParseNumber(const std::string &word, int64_t &n)
{
    // strtoll would accept an empty word as 0, with end already at the terminator.
    if (word.empty())
        return false;
    char *end = nullptr;
    bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    // Without the 0x prefix the base is 10, so "010" is ten and not eight. A sign works for
    // decimal numbers; "-0x5" stops at the 'x' and is no number.
    n = hex ? (int64_t)std::strtoull(word.c_str(), &end, 16) : std::strtoll(word.c_str(), &end, 10);
    if (*end != '\0')
        return false;
    // Takes the signed and the unsigned 32-bit range together, -2147483648 to 4294967295. Callers
    // cast the result to the type they need.
    if (n < INT32_MIN || n > (int64_t)UINT32_MAX)
        return Fail("number out of 32-bit range: " + word);
    return true;
}

// A value: a number, @label, '-' (none), or a text (quoted, or a bare word).
bool Parser::ParseValue(const Token &tok, Value &v)
{
    v = Value();
    if (tok.quoted) {
        v.kind = Value::Text;
        v.text = tok.text;
    } else if (tok.text == "-") {
        v.kind = Value::None;
    } else if (tok.text.size() > 1 && tok.text[0] == '@') {
        v.kind = Value::Label;
        v.text = tok.text.substr(1);
    } else if (tok.text.rfind("count.", 0) == 0 && tok.text.size() > 6) {
        // count.TABLE: blocks of the table; count.TABLE.OWNER: those after block @OWNER
        // ("self": the block being defined).
        v.kind = Value::Count;
        // The split is at the first dot: count.fonts.A.B means table fonts and owner A.B. Without
        // a second dot the owner keeps its default.
        std::string rest = tok.text.substr(6);
        size_t dot = rest.find('.');
        v.text = rest.substr(0, dot);
        if (dot != std::string::npos)
            v.owner = rest.substr(dot + 1);
    } else if (ParseNumber(tok.text, v.number)) {
        v.kind = Value::Number;
        v.text = tok.text;   // a text field takes the number as written
    } else {
        // An error here means ParseNumber met a number that is out of range. It must not slip
        // through as a text; any other word that is no number becomes one.
        if (!error.empty())
            return false;
        v.kind = Value::Text;
        v.text = tok.text;
    }
    return true;
}

bool Parser::ParseType(const std::string &word, FieldType &type, uint32_t &width)
{
    static const std::map<std::string, FieldType> kPlain = {
        {"u8", FieldType::U8},     {"u16", FieldType::U16},   {"u32", FieldType::U32},
        {"i32", FieldType::I32},   {"ansi", FieldType::Ansi}, {"wide", FieldType::Wide},
        {"lansi", FieldType::LAnsi}, {"next", FieldType::Next}, {"zero", FieldType::Zero},
    };
    // The plain types keep width 0. For 'zero' the callers set it from the byte count that
    // follows.
    width = 0;
    auto it = kPlain.find(word);
    if (it != kPlain.end()) {
        type = it->second;
        return true;
    }
    // char[N] and wchar[N]: inline texts of N characters.
    size_t open = word.find('[');
    if (open == std::string::npos || word.back() != ']')
        return Fail("unknown field type '" + word + "'");
    std::string base = word.substr(0, open);
    int64_t n = 0;
    // The count lies between the brackets: in "wchar[32]" open is 5, and the 2 characters from
    // position 6 give 32. Hex is accepted as well.
    if ((base != "char" && base != "wchar") || !ParseNumber(word.substr(open + 1, word.size() - open - 2), n) ||
        n <= 0 || n > 65536)
        return Fail("bad field type '" + word + "'");
    type = base == "char" ? FieldType::Char : FieldType::WChar;
    width = (uint32_t)n;
    return true;
}

// Raw fields: TYPE VALUE pairs; 'next' takes no value, 'zero N' a byte count.
bool Parser::FieldsFrom(std::vector<Token> &t, size_t at, Block &b)
{
    // The pairs follow each other without commas: "u16 5 next zero 4" gives three fields. A comma
    // would be taken for a type name and refused.
    while (at < t.size()) {
        Field f;
        if (!ParseType(t[at++].text, f.type, f.width))
            return false;
        if (f.type == FieldType::Next) {
            b.fields.push_back(f);
            continue;
        }
        if (at >= t.size())
            return Fail("field without a value");
        if (f.type == FieldType::Zero) {
            int64_t n;
            if (!ParseNumber(t[at++].text, n) || n <= 0 || n > 65536)
                return Fail("bad byte count of 'zero'");
            f.width = (uint32_t)n;
        } else if (!ParseValue(t[at++], f.value)) {
            return false;
        }
        b.fields.push_back(f);
    }
    return true;
}

// A record of a declared struct: positional arguments for its fields that are not fixed.
bool Parser::StructFields(const StructDef &def, std::vector<Token> &t, size_t at, Block &b)
{
    b.size = def.size;
    for (const FieldDecl &d : def.fields) {
        Field f;
        f.type = d.type;
        f.width = d.width;
        // These fields use up no argument. With "struct P : u16 a, u16 = 7, u32 b", the line
        // "record P 1 2" gives the fields 1, 7 and 2.
        if (d.fixed || d.type == FieldType::Next || d.type == FieldType::Zero) {
            f.value = d.value;
        } else if (at < t.size()) {
            if (!ParseValue(t[at++], f.value))
                return false;
        }
        // Added even when the arguments have run out. Such a field keeps the default Value, so
        // trailing arguments may be omitted; surplus ones are an error.
        b.fields.push_back(f);
    }
    if (at < t.size())
        return Fail("too many values for the struct");
    return true;
}

// [@label] record|block (STRUCT args... | [size N] : fields...)
bool Parser::Item(std::vector<Token> &t, size_t at, const std::string &label)
{
    Block b;
    b.label = label;
    b.where = where;
    // On entry at is the position of the keyword itself, which is why the callers subtract 1 from
    // the result of ItemAt.
    b.inList = t[at].text == "record";
    b.section = section;
    if (b.inList && section < 0)
        return Fail("a record belongs in a section");
    if (section < 0 && src.layout != Layout::Table)
        return Fail("blocks outside sections exist only in table-layout files");
    at++;
    if (at < t.size() && t[at].text == "in" && !t[at].quoted) {
        if (section >= 0 || at + 1 >= t.size() || t[at + 1].quoted)
            return Fail("'in TABLE' names a table of top-level blocks");
        b.table = t[at + 1].text;
        // Taken before lastLabel is updated below, so a table block that has a label of its own
        // still belongs to the labelled block before it. The owner is empty if no label has come
        // yet.
        b.owner = lastLabel;
        at += 2;
    }
    if (at < t.size() && t[at].text == "size") {
        int64_t n;
        if (at + 1 >= t.size() || !ParseNumber(t[at + 1].text, n) || n <= 0 || n > 1 << 20)
            return Fail("bad size");
        b.size = (uint32_t)n;
        at += 2;
    }
    if (at < t.size() && t[at].text == ":") {
        if (!FieldsFrom(t, at + 1, b))
            return false;
    } else if (at < t.size() && !t[at].quoted) {
        // Structs are looked up while the line is read, so a declaration has to come before its
        // first use.
        auto it = src.structs.find(t[at].text);
        if (it == src.structs.end())
            return Fail("unknown struct '" + t[at].text + "'");
        // StructFields overwrites b.size with the size of the struct. A size on the item itself
        // takes precedence: a struct of size 12 used with "size 16" gives 16. Zero means none was
        // written, as 0 is refused above.
        uint32_t declared = b.size;
        if (!StructFields(it->second, t, at + 1, b))
            return false;
        if (declared)
            b.size = declared;
    } else {
        return Fail("expected a struct name or ':'");
    }
    // Replaces "self" by the label of this block, also when the count came from a fixed struct
    // field. Only the block's copy changes, so the declaration can serve the next block with
    // "self" intact.
    for (Field &f : b.fields)
        if (f.value.kind == Value::Count && f.value.owner == "self") {
            if (label.empty())
                return Fail("a count of 'self' needs a labelled block");
            f.value.owner = label;
        }
    // The position the block will have after the push_back below. Labels, tables and sections
    // refer to blocks by this index, so nothing may be added to src.blocks in between.
    int index = (int)src.blocks.size();
    if (!label.empty() && !src.labels.emplace(label, index).second)
        return Fail("label @" + label + " defined twice");
    if (!label.empty())
        lastLabel = label;
    if (!b.table.empty())
        src.tables[b.table].push_back(index);
    src.blocks.push_back(b);
    if (section >= 0) {
        // Every block of the section is entered here, while list holds just the records, in source
        // order.
        src.sections[section].blocks.push_back(index);
        if (b.inList)
            src.sections[section].list.push_back(index);
    }
    return true;
}

// struct NAME [size N] : TYPE [name] [= value], ...
bool Parser::StructStatement(std::vector<Token> &t)
{
    // Three tokens are the minimum, so t[2] can be read below. "struct P :" passes and declares a
    // struct without fields.
    if (t.size() < 3 || t[1].quoted)
        return Fail("struct NAME [size N] : fields");
    StructDef def;
    size_t at = 2;
    if (t[at].text == "size") {
        int64_t n;
        if (at + 1 >= t.size() || !ParseNumber(t[at + 1].text, n) || n <= 0 || n > 1 << 20)
            return Fail("bad struct size");
        def.size = (uint32_t)n;
        at += 2;
    }
    if (at >= t.size() || t[at].text != ":")
        return Fail("expected ':' in struct");
    at++;
    while (at < t.size()) {
        FieldDecl d;
        if (!ParseType(t[at++].text, d.type, d.width))
            return false;
        if (d.type == FieldType::Zero) {
            int64_t n;
            if (at >= t.size() || !ParseNumber(t[at++].text, n) || n <= 0 || n > 65536)
                return Fail("bad byte count of 'zero'");
            d.width = (uint32_t)n;
        } else if (d.type != FieldType::Next && at < t.size() && t[at].text != "," && t[at].text != "=") {
            // The name is optional: in "u16 = 7" the '=' follows the type directly and the field
            // stays unnamed.
            d.name = t[at++].text;
        }
        if (at < t.size() && t[at].text == "=") {
            if (at + 1 >= t.size() || !ParseValue(t[at + 1], d.value))
                return Fail("'=' without a value");
            d.fixed = true;
            at += 2;
        }
        def.fields.push_back(d);
        // The last field needs no comma after it, but one is accepted, as the loop simply ends
        // behind it.
        if (at < t.size()) {
            if (t[at].text != ",")
                return Fail("expected ',' between struct fields");
            at++;
        }
    }
    if (!src.structs.emplace(t[1].text, def).second)
        return Fail("struct '" + t[1].text + "' declared twice");
    return true;
}

bool Parser::SectionStatement(std::vector<Token> &t)
{
    // The reference stays valid for the whole call: Item adds to src.blocks and to this section,
    // but not to src.sections.
    Section &s = src.sections[section];
    const std::string &kw = t[0].text;
    if (kw == "end") {
        section = -1;
        return true;
    }
    if (kw == "default") {
        if (t.size() != 2 || t[1].text.size() < 2 || t[1].text[0] != '@')
            return Fail("default @label");
        // Stored by name without checking that the label exists, so it may name a block defined
        // further down.
        s.defaultLabel = t[1].text.substr(1);
        return true;
    }
    if (kw == "range") {
        int64_t v[3];
        if (t.size() != 4 || !ParseNumber(t[1].text, v[0]) || !ParseNumber(t[2].text, v[1]) ||
            !ParseNumber(t[3].text, v[2]))
            return Fail("range MIN MAX DEFAULT");
        // Tested against the layout known at this line, so the layout statement has to come before
        // the sections that depend on it.
        if (src.layout != Layout::Long)
            return Fail("range records exist only in long-layout files");
        s.hasRange = true;
        for (int i = 0; i < 3; i++)
            s.range[i] = (int32_t)v[i];
        return true;
    }
    if (kw == "editrule") {
        if (src.layout != Layout::Long || !s.editRule.empty())
            return Fail("one editrule in a long-layout section");
        for (size_t i = 1; i < t.size(); i++)
            s.editRule.emplace_back(t[i].text, t[i].quoted);
        // The test above recognises a second editrule by this list not being empty, so an empty
        // one must not pass.
        if (s.editRule.empty())
            return Fail("editrule without fields");
        return true;
    }
    if (kw == "kvwidth") {
        Value v;
        if (t.size() != 2 || !ParseValue(t[1], v) || v.kind != Value::Number || (v.number != 32 && v.number != 256))
            return Fail("kvwidth 32|256");
        s.keyValueWidth = (uint32_t)v.number;
        return true;
    }
    if (kw == "kv") {
        if (t.size() != 3)
            return Fail("kv KEY VALUE");
        // Appends a row, so a repeated key gives a second row. The quoted flag is dropped: 5 and
        // "5" are stored alike.
        s.keyValues.emplace_back(t[1].text, t[2].text);
        return true;
    }
    if (kw == "index") {
        // Set even when no entries follow, which keeps an empty index distinct from a section
        // without the statement. Several index lines add to the same list.
        s.explicitIndex = true;
        for (size_t i = 1; i < t.size(); i++) {
            Value v;
            if (!ParseValue(t[i], v) || (v.kind != Value::Label && v.kind != Value::Number))
                return Fail("index takes @labels or offsets");
            s.index.push_back(v);
        }
        return true;
    }
    if (kw == "next") {
        if (t.size() != 2 || !ParseValue(t[1], s.next))
            return Fail("next SECTION|OFFSET");
        return true;
    }
    std::string label;
    if (size_t at = ItemAt(t, label))
        return Item(t, at - 1, label);
    return Fail("unknown statement '" + kw + "' in a section");
}

bool Parser::Statement(std::vector<Token> &t)
{
    // Inside a section the statements below are not reached, so layout, include, struct and a
    // nested section are refused there as unknown.
    if (section >= 0)
        return SectionStatement(t);
    const std::string &kw = t[0].text;
    if (kw == "layout") {
        static const std::map<std::string, Layout> kLayouts = {
            {"long", Layout::Long}, {"short", Layout::Short}, {"table", Layout::Table}};
        if (t.size() != 2 || !kLayouts.count(t[1].text))
            return Fail("layout long|short|table");
        src.layout = kLayouts.at(t[1].text);
        return true;
    }
    if (kw == "word0" || kw == "areaend") {
        int64_t n;
        if (t.size() != 2 || !ParseNumber(t[1].text, n))
            return Fail(kw + " NUMBER");
        if (kw == "word0")
            src.word0 = (uint32_t)n;
        else {
            // The flag tells an areaend of 0 from a file that gives none.
            src.hasAreaEnd = true;
            src.areaEnd = (uint32_t)n;
        }
        return true;
    }
    if (kw == "include") {
        if (t.size() != 2 || !t[1].quoted)
            return Fail("include \"file\"");
        // Cuts the line number off where and then the file name: "sub/a.zps:12" leaves "sub", and
        // "a.zps:3" leaves ".".
        std::string dir = where.substr(0, where.rfind(':'));
        dir = dir.find('/') == std::string::npos ? "." : dir.substr(0, dir.rfind('/'));
        // The nested ParseFile moves where to its own lines, so the position of the include line
        // is put back afterwards.
        std::string saved = where;
        std::vector<std::string> tries = {dir + "/" + t[1].text};
        for (const std::string &d : includeDirs)
            tries.push_back(d + "/" + t[1].text);
        // The directory of the including file is tried first, then the -I directories in the order
        // given. The first file that opens decides the result; an error in it does not lead on to
        // the next candidate.
        for (const std::string &p : tries)
            if (std::ifstream(p)) {
                bool ok = ParseFile(p);
                where = saved;
                return ok;
            }
        return Fail("cannot find include \"" + t[1].text + "\"");
    }
    if (kw == "struct")
        return StructStatement(t);
    if (kw == "section") {
        if (t.size() != 2)
            return Fail("section NAME");
        if (src.layout == Layout::Table)
            return Fail("table-layout files have no sections");
        Section s;
        s.name = t[1].text;
        s.where = where;
        src.sections.push_back(s);
        // Kept as an index because a later push_back may move the sections in memory.
        section = (int)src.sections.size() - 1;
        return true;
    }
    std::string label;
    if (size_t at = ItemAt(t, label))
        return Item(t, at - 1, label);
    return Fail("unknown statement '" + kw + "'");
}

}  // namespace

// Adds to out without clearing it, so the caller passes a fresh Source. After a failure out may be
// partly filled. error is overwritten in either case and is empty on success.
bool ParseSource(const std::string &path, const std::vector<std::string> &includeDirs, Source &out,
                 std::string &error)
{
    // where starts as the bare path, which gives a top file that cannot be opened a usable message
    // prefix.
    Parser p{out, includeDirs, "", path, -1, 0};
    bool ok = p.ParseFile(path);
    if (ok && p.section >= 0) {
        // The end of the input is no helpful place for this message, so it points to the line that
        // opened the section.
        p.where = out.sections[p.section].where;
        ok = p.Fail("section '" + out.sections[p.section].name + "' has no 'end'");
    }
    error = p.error;
    return ok && error.empty();
}

}  // namespace zpdc
