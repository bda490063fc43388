// libFuzzer target for tamvex_from_string.
//
// The input bytes become an exactly sized NUL-terminated string, so the
// address sanitizer reports any read past its end.  Besides the sanitizers
// the target checks what holds for every text:
//  - NaN comes only as {0x7FF8000000000000, +0.0}, infinities only as
//    {+-inf, +0.0};
//  - the sign of the result follows the text: no minus sign after the blanks
//    gives a non-negative leading part, a minus sign a non-positive one;
//  - the end of the string acts like any character that cannot continue a
//    number, and leading blanks are skipped: "s#" and " s" read as s.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tamvex_io.h"

static uint64_t bits(double d)
{
    uint64_t u;
    memcpy(&u, &d, sizeof u);
    return u;
}

static bool same(tamvex a, tamvex b)
{
    double ah, al, bh, bl;
    tamvex_extract(a, &ah, &al);
    tamvex_extract(b, &bh, &bl);
    return bits(ah) == bits(bh) && bits(al) == bits(bl);
}

static tamvex parse(const uint8_t *data, size_t size, const char *before, const char *after)
{
    size_t nb = strlen(before), na = strlen(after);
    char *s = static_cast<char *>(malloc(nb + size + na + 1));
    memcpy(s, before, nb);
    memcpy(s + nb, data, size);
    memcpy(s + nb + size, after, na + 1);
    tamvex r = tamvex_from_string(s);
    free(s);
    return r;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The parser stops at the first NUL; cut there so that the appended
    // characters really follow the text.
    const void *nul = memchr(data, 0, size);
    if (nul != nullptr)
        size = static_cast<size_t>(static_cast<const uint8_t *>(nul) - data);

    tamvex r = parse(data, size, "", "");
    double hi, lo;
    tamvex_extract(r, &hi, &lo);
    if (std::isnan(hi) && !(bits(hi) == 0x7FF8000000000000u && bits(lo) == 0))
        abort();
    if (std::isinf(hi) && bits(lo) != 0)
        abort();

    size_t i = 0;
    while (i < size && (data[i] == ' ' || data[i] == '\t' || data[i] == '\n' || data[i] == '\r'))
        i++;
    bool minus = i < size && data[i] == '-';
    if (!std::isnan(hi) && (minus ? hi > 0.0 : hi < 0.0))
        abort();

    if (!same(parse(data, size, "", "#"), r) || !same(parse(data, size, " ", ""), r))
        abort();
    return 0;
}
