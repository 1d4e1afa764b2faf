// Helpers of the option tests (see options_test_util.h).
#include "options_test_util.h"

#include <gtest/gtest.h>
#include <string.h>
#include "test_support.h"

TrayTableGuard::TrayTableGuard() { memcpy(saved, TrayKeywordTable, sizeof saved); }
TrayTableGuard::~TrayTableGuard() { memcpy(TrayKeywordTable, saved, sizeof saved); }

std::string CompileOptions(const std::string &body)
{
    return CompileSource("layout long\ninclude \"records.zps\"\ninclude \"option_records.zps\"\n" + body);
}

std::string Name(const WCHAR *text) { return U8(text); }

namespace {

const zpdc::Source &Sample()
{
    static zpdc::Source source;
    static bool loaded = false;
    if (!loaded) {
        std::string error;
        loaded = zpdc::ParseSource(std::string(DATA_SOURCE_DIR) + "/TQDRLAVD.zps", {}, source, error);
        if (!loaded)
            ADD_FAILURE() << error;
    }
    return source;
}

uint32_t FieldSize(const zpdc::Field &f)
{
    switch (f.type) {
    case zpdc::FieldType::U8: return 1;
    case zpdc::FieldType::U16: return 2;
    case zpdc::FieldType::Char: return f.width;
    case zpdc::FieldType::WChar: return 2 * f.width;
    case zpdc::FieldType::LAnsi: return 8;
    case zpdc::FieldType::Zero: return f.width;
    default: return 4;
    }
}

const zpdc::Section *SampleSection(const char *name)
{
    for (const zpdc::Section &s : Sample().sections)
        if (s.name == name)
            return &s;
    return nullptr;
}

SourceRecord RecordOf(const zpdc::Block &b)
{
    SourceRecord r;
    uint32_t at = 0;
    for (const zpdc::Field &f : b.fields) {
        r.fields[at] = f.value;
        at += FieldSize(f);
    }
    return r;
}

}  // namespace

std::string SourceRecord::Text(uint32_t at) const
{
    auto it = fields.find(at);
    return it == fields.end() || it->second.kind == zpdc::Value::None ? std::string() : it->second.text;
}

int64_t SourceRecord::Number(uint32_t at) const
{
    auto it = fields.find(at);
    return it == fields.end() ? 0 : it->second.number;
}

std::vector<SourceRecord> SampleRecords(const char *section)
{
    std::vector<SourceRecord> out;
    if (const zpdc::Section *s = SampleSection(section))
        for (int b : s->list)
            out.push_back(RecordOf(Sample().blocks[b]));
    return out;
}

std::string SampleDefaultKey(const char *section)
{
    const zpdc::Section *s = SampleSection(section);
    if (!s || s->defaultLabel.empty())
        return "";
    return RecordOf(Sample().blocks[Sample().labels.at(s->defaultLabel)]).Text(0);
}

bool SampleRange(const char *section, int32_t out[3])
{
    const zpdc::Section *s = SampleSection(section);
    if (!s || !s->hasRange)
        return false;
    memcpy(out, s->range, sizeof s->range);
    return true;
}
