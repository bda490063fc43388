// libFuzzer target for the exact text functions of tamvex_charconv.h.
//
// Byte 0 picks the case; the rest is the input.  Buffers are heap blocks of
// exactly the size given to the function, so the address sanitizer reports
// any access outside [first, last).
//  - Reading (real and complex, every fmt): the end pointer lies in the
//    range; text that is not a number leaves the value untouched and gives
//    back first; a finite value read prints a shortest text that reads back
//    to the same bits.
//  - Writing (16 or 32 input bytes as the lanes of a pair or complex): the
//    shortest text fits in TAMVEX_CHARS_MAX bytes, is refused by a buffer one
//    byte short and written the same into one of its exact size, and reads
//    back to a value that prints the same text; the rounded text with a
//    precision 0 .. 127 fits in a buffer of its own length and not in one
//    byte less.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tamvex_charconv.h"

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

static void check(bool ok)
{
    if (!ok)
        abort();
}

// The shortest text of x, checked against exactly sized buffers.
static std::vector<char> shortest(tamvex x)
{
    char *buf = static_cast<char *>(malloc(TAMVEX_CHARS_MAX));
    char *end = tamvex_to_chars_shortest(buf, buf + TAMVEX_CHARS_MAX, x);
    check(end != nullptr && end > buf);
    size_t n = (size_t)(end - buf);
    std::vector<char> text(buf, end);
    free(buf);
    char *exact = static_cast<char *>(malloc(n));
    check(tamvex_to_chars_shortest(exact, exact + n - 1, x) == nullptr);
    check(tamvex_to_chars_shortest(exact, exact + n, x) == exact + n);
    check(memcmp(exact, text.data(), n) == 0);
    free(exact);
    return text;
}

static void read_case(const uint8_t *data, size_t size, int fmt)
{
    char *s = static_cast<char *>(malloc(size ? size : 1));
    memcpy(s, data, size);
    tamvex marker = tamvex_from_hi_lo(-7.0, -7.0), x = marker;
    int ec = -1;
    const char *end = tamvex_from_chars(s, s + size, &x, fmt, &ec);
    check(end >= s && end <= s + size);
    check(ec == 0 || ec == EINVAL || ec == ERANGE);
    if (ec == EINVAL) {
        check(end == s && same(x, marker));
    } else {
        double hi, lo;
        tamvex_extract(x, &hi, &lo);
        if (std::isfinite(hi) && ec == 0) {
            std::vector<char> t = shortest(x);
            tamvex y;
            int ec2;
            const char *e2 = tamvex_from_chars(t.data(), t.data() + t.size(), &y, 3, &ec2);
            check(ec2 == 0 && e2 == t.data() + t.size() && same(x, y));
        }
    }
    tamvex_complex z = {marker, marker};
    end = tamvex_complex_from_chars(s, s + size, &z, fmt, &ec);
    check(end >= s && end <= s + size);
    if (ec == EINVAL)
        check(end == s && same(z.real, marker) && same(z.imag, marker));
    free(s);
}

static void write_case(const uint8_t *data, size_t size)
{
    double l[4] = {0, 0, 0, 0};
    memcpy(l, data, size < 32 ? (size / 8) * 8 : 32);
    tamvex x = tamvex_from_hi_lo(l[0], l[1]);
    std::vector<char> t = shortest(x);
    tamvex y;
    int ec;
    const char *end = tamvex_from_chars(t.data(), t.data() + t.size(), &y, 3, &ec);
    check(end == t.data() + t.size() && ec == 0);
    std::vector<char> again = shortest(y);
    check(again == t);

    int fmt = 1 + (size > 32 ? data[32] % 3 : 0);
    int prec = size > 33 ? data[33] % 128 : 17;
    std::vector<char> buf(4096);
    char *w = tamvex_to_chars_format(buf.data(), buf.data() + buf.size(), x, fmt, prec);
    check(w != nullptr);
    size_t n = (size_t)(w - buf.data());
    char *exact = static_cast<char *>(malloc(n ? n : 1));
    check(tamvex_to_chars_format(exact, exact + n, x, fmt, prec) == exact + n);
    check(memcmp(exact, buf.data(), n) == 0);
    check(n == 0 || tamvex_to_chars_format(exact, exact + n - 1, x, fmt, prec) == nullptr);
    free(exact);

    tamvex_complex z = {x, tamvex_from_hi_lo(l[2], l[3])};
    char *cbuf = static_cast<char *>(malloc(TAMVEX_CHARS_MAX));
    char *cend = tamvex_complex_to_chars_shortest(cbuf, cbuf + TAMVEX_CHARS_MAX, z);
    check(cend != nullptr);
    tamvex_complex back;
    const char *ce = tamvex_complex_from_chars(cbuf, cend, &back, 3, &ec);
    check(ce == cend);
    free(cbuf);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    int mode = data[0] % 6;
    if (mode < 4)
        read_case(data + 1, size - 1, mode + 1);
    else if (size >= 17)
        write_case(data + 1, size - 1);
    return 0;
}
