// The "editrule" statement: an edit field's input rule, written behind its section's count
// block. Named fields, each optional (numbers 0, bounds absent, character sets empty):
//   class N                       101 characters, 102 ANSI bytes, 103 free text
//   length MIN MAX                length limits of classes 101 and 102
//   values MIN MAX                value range in the rule's unit; '-' for an absent bound (in a
//                                 section with a range record, the range's minimum and maximum)
//   letters|digits|other|dbcs MODE "characters"
//                                 106 only these, 107 all but these; each class checked to
//                                 hold its own kind of character
//   check MODE CAPTION TEXT FORMAT_MM FORMAT_INCH     MessageStr slots of the range message
//   lengthcheck MODE CAPTION TEXT FORMAT              MessageStr slots of the length message
#include "zpdc.h"

#include <cstdlib>

namespace zpdc {
namespace {

const int64_t kNoBound = 0x80000000LL;   // written as the i32 0x80000000

enum CharClass { Letters, Digits, Other, Dbcs, ClassCount };

struct Rule {
    int64_t cls = 0, minLength = 0, maxLength = 0, minValue = kNoBound, maxValue = kNoBound;
    int64_t mode[ClassCount] = {};
    std::string chars[ClassCount];   // code page 932
    int64_t check[5] = {}, lengthCheck[4] = {};
};

bool Number(const std::pair<std::string, bool> &w, bool dashIsNone, int64_t &n)
{
    if (w.second)
        return false;
    if (dashIsNone && w.first == "-") {
        n = kNoBound;
        return true;
    }
    char *end = nullptr;
    n = std::strtoll(w.first.c_str(), &end, 0);
    return !w.first.empty() && *end == '\0' && n >= INT32_MIN && n <= INT32_MAX;
}

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Lead bytes of code page 932's double-byte characters.
bool IsLead932(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Every character of a set belongs to its class: letters, digits, other single bytes, or
// double-byte characters.
bool CheckClass(CharClass cls, const std::string &a, std::string &error)
{
    for (size_t i = 0; i < a.size(); i++) {
        unsigned char c = (unsigned char)a[i];
        bool lead = IsLead932(c);
        bool ok = cls == Letters ? IsLetter(c) : cls == Digits ? IsDigit(c)
                  : cls == Other ? !lead && !IsLetter(c) && !IsDigit(c) : lead;
        if (!ok) {
            error = "a character of the wrong class in a character set";
            return false;
        }
        i += lead;
    }
    return true;
}

void Put(std::vector<uint8_t> &out, int64_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)((uint64_t)v >> (8 * i)));
}

}  // namespace

bool EncodeEditRule(const std::vector<std::pair<std::string, bool>> &words, const int32_t *range,
                    std::vector<uint8_t> &body, std::string &error)
{
    static const char *const kClassNames[ClassCount] = {"letters", "digits", "other", "dbcs"};
    Rule r;
    for (size_t i = 0; i < words.size();) {
        const std::string &key = words[i].first;
        auto numbers = [&](int64_t *dest, size_t n, bool dashIsNone) {
            if (i + n >= words.size())
                return false;
            for (size_t k = 0; k < n; k++)
                if (!Number(words[i + 1 + k], dashIsNone, dest[k]))
                    return false;
            i += n + 1;
            return true;
        };
        int cls = -1;
        for (int c = 0; c < ClassCount; c++)
            if (key == kClassNames[c])
                cls = c;
        bool ok;
        if (words[i].second) {
            ok = false;
        } else if (key == "class") {
            ok = numbers(&r.cls, 1, false);
        } else if (key == "length") {
            int64_t v[2] = {0, 0};
            ok = numbers(v, 2, false);
            r.minLength = v[0];
            r.maxLength = v[1];
        } else if (key == "values" && range) {
            error = "a range section's values are its range";
            return false;
        } else if (key == "values") {
            int64_t v[2] = {0, 0};
            ok = numbers(v, 2, true);
            r.minValue = v[0];
            r.maxValue = v[1];
        } else if (cls >= 0) {
            ok = i + 2 < words.size() && Number(words[i + 1], false, r.mode[cls]);
            if (ok && !ToAnsi(words[i + 2].first, r.chars[cls])) {
                error = "a character set without a code page 932 form";
                return false;
            }
            if (ok && !CheckClass((CharClass)cls, r.chars[cls], error))
                return false;
            i += 3;
        } else if (key == "check") {
            ok = numbers(r.check, 5, false);
        } else if (key == "lengthcheck") {
            ok = numbers(r.lengthCheck, 4, false);
        } else {
            error = "unknown field '" + key + "'";
            return false;
        }
        if (!ok) {
            error = "bad values of '" + key + "'";
            return false;
        }
    }
    body.clear();
    body.resize(24, 0);   // two reserved groups
    if (range) {
        r.minValue = range[0];
        r.maxValue = range[1];
    }
    for (int64_t v : {r.cls, r.minLength, r.maxLength, r.minValue, r.maxValue, range ? (int64_t)range[2] : 0})
        Put(body, v);
    for (int c = 0; c < ClassCount; c++) {
        Put(body, r.mode[c]);
        Put(body, (int64_t)r.chars[c].size());
        body.insert(body.end(), r.chars[c].begin(), r.chars[c].end());
    }
    for (int64_t v : r.check)
        Put(body, v);
    for (int64_t v : r.lengthCheck)
        Put(body, v);
    Put(body, 0);
    return true;
}

}  // namespace zpdc
