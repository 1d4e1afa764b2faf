#include "typed_texts.h"

namespace {

template <typename Char>
AccessNumberFault CheckDigits(const Char *text)
{
    if (!text)
        return ANF_NONE;
    int length = 0, value = 0;
    for (; text[length]; length++) {
        if (text[length] < '0' || text[length] > '9')
            return ANF_CHARACTERS;
        if (length < TypedTextLimit(TT_ACCESS_NUMBER))
            value = value * 10 + (text[length] - '0');
    }
    if (length == 0)
        return ANF_NONE;
    if (length != TypedTextLimit(TT_ACCESS_NUMBER))
        return ANF_LENGTH;
    return value < ACCESS_NUMBER_MIN || value > ACCESS_NUMBER_MAX ? ANF_RANGE : ANF_NONE;
}

}  // namespace

AccessNumberFault CheckAccessNumber(LPCWSTR text) { return CheckDigits(text); }
AccessNumberFault CheckAccessNumberA(LPCSTR text) { return CheckDigits(text); }
