// libFuzzer target for tamvex_to_string_prec.
//
// Input layout: 8 bytes hi, 8 bytes lo (any bit patterns), 4 bytes digits
// (any int), 1 byte buffer size (0 .. 255); missing bytes read as zero.  The
// text is written into an exactly sized heap buffer, so the address
// sanitizer reports any write past buf_size.  The target also checks:
//  - a zero size writes nothing, a null buffer is accepted;
//  - the text is NUL-terminated inside the buffer and is the prefix of the
//    uncut text;
//  - for a normalised finite value whose leading part is between 2^-1000 and
//    the largest binary64 (exclusive), reading the 32-digit text back gives a
//    value within 2^-50 relative of it.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tamvex_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    uint8_t in[21] = {0};
    memcpy(in, data, size < sizeof in ? size : sizeof in);
    double hi, lo;
    int32_t digits;
    memcpy(&hi, in, 8);
    memcpy(&lo, in + 8, 8);
    memcpy(&digits, in + 16, 4);
    size_t buf_size = in[20];
    tamvex x = tamvex_from_hi_lo(hi, lo);

    char full[512];
    memset(full, 0, sizeof full);
    tamvex_to_string_prec(full, sizeof full, x, digits);
    size_t full_len = strlen(full);
    if (full_len >= 255)
        abort();

    tamvex_to_string_prec(nullptr, buf_size, x, digits);
    char *buf = static_cast<char *>(malloc(buf_size ? buf_size : 1));
    buf[0] = 'x';
    tamvex_to_string_prec(buf, buf_size, x, digits);
    if (buf_size == 0) {
        if (buf[0] != 'x')
            abort();
    } else {
        const char *end = static_cast<const char *>(memchr(buf, 0, buf_size));
        size_t want = full_len < buf_size - 1 ? full_len : buf_size - 1;
        if (end == nullptr || static_cast<size_t>(end - buf) != want || memcmp(buf, full, want) != 0)
            abort();
    }
    free(buf);

    if (std::isfinite(hi) && std::isfinite(lo) && hi + lo == hi && std::fabs(hi) >= 0x1p-1000 &&
        std::fabs(hi) < DBL_MAX) {
        char text[128];
        tamvex_to_string(text, sizeof text, x);
        tamvex d = tamvex_sub(tamvex_from_string(text), x);
        double dh, dl;
        tamvex_extract(d, &dh, &dl);
        if (!(std::fabs(dh) <= 0x1p-50 * std::fabs(hi)))
            abort();
    }
    return 0;
}
