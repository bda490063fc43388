// Named constants: each stored pair re-derived from MPFR's value of the exact
// constant (hi = nearest binary64, lo = nearest binary64 to exact - hi).
#include <gtest/gtest.h>

#include "oracle.h"
#include "tamvex_consts.h"

using oracle::hex;
using oracle::mp;

namespace {

// Writes the exact constant at 400 bits.
typedef void (*Exact)(mpfr_ptr);

void pi(mpfr_ptr r) { mpfr_const_pi(r, MPFR_RNDN); }
void e(mpfr_ptr r) { mpfr_set_ui(r, 1, MPFR_RNDN); mpfr_exp(r, r, MPFR_RNDN); }
void sqrt2(mpfr_ptr r) { mpfr_sqrt_ui(r, 2, MPFR_RNDN); }
void ln2(mpfr_ptr r) { mpfr_const_log2(r, MPFR_RNDN); }
void pi_2(mpfr_ptr r) { mpfr_const_pi(r, MPFR_RNDN); mpfr_div_2ui(r, r, 1, MPFR_RNDN); }
// Despite the name this is 2/pi, not 2*pi: mpfr_ui_div divides the integer 2 by the pi already in
// r, giving about 0.6366.
void two_pi(mpfr_ptr r) { mpfr_const_pi(r, MPFR_RNDN); mpfr_ui_div(r, 2, r, MPFR_RNDN); }
// Dividing by 2^4 = 16 changes only the exponent, so this step adds no rounding error.
void ln2_16(mpfr_ptr r) { mpfr_const_log2(r, MPFR_RNDN); mpfr_div_2ui(r, r, 4, MPFR_RNDN); }

TEST(NamedConstants, RederivedFromMpfr)
{
    struct { const char *name; const double *raw; Exact exact; } cases[] = {
        {"pi", _tamvex_pi_raw, pi},
        {"e", _tamvex_e_raw, e},
        {"sqrt2", _tamvex_sqrt2_raw, sqrt2},
        {"ln2", _tamvex_ln2_raw, ln2},
        {"pi/2", _tamvex_pi_over_2_raw, pi_2},
        {"2/pi", _tamvex_two_over_pi_raw, two_pi},
        {"ln2/16", _tamvex_ln2_16_raw, ln2_16},
    };
    for (const auto &c : cases) {
        mp x(400);
        c.exact(x);
        double hi = mpfr_get_d(x, MPFR_RNDN);
        // hi has to be rounded off before this step, which overwrites x with the remainder. The
        // subtraction is exact at 400 bits, since hi only cancels leading bits; for pi it leaves
        // about 1.22e-16, which rounds to lo.
        mpfr_sub_d(x, x, hi, MPFR_RNDN);
        double lo = mpfr_get_d(x, MPFR_RNDN);
        tamvex got = _tamvex_from_raw(c.raw);
        EXPECT_TRUE(oracle::same_bits(got, tamvex_from_hi_lo(hi, lo)))
            << c.name << ": stored " << hex(got) << ", derived " << hex(tamvex_from_hi_lo(hi, lo));
        // Within 3.4e-33 relative of the exact value.
        mp exact(400);
        // Computed afresh because x now holds only the remainder.
        c.exact(exact);
        // The factor 2^106 turns a relative error into units of u^2 with u = 2^-53, so the limit
        // is about 0.28.
        EXPECT_LE(oracle::rel_err_u2(got, exact), 3.4e-33 * 0x1p106) << c.name;
    }
}

// Scaling by a power of two commutes with rounding to nearest, so both parts must match exactly,
// without a tolerance.
TEST(NamedConstants, ScaledCopiesAreExact)
{
    double pi_hi, pi_lo, h, l;
    tamvex_extract(_tamvex_from_raw(_tamvex_pi_raw), &pi_hi, &pi_lo);
    tamvex_extract(_tamvex_from_raw(_tamvex_pi_over_2_raw), &h, &l);
    EXPECT_EQ(h * 2, pi_hi);
    EXPECT_EQ(l * 2, pi_lo);
    double ln2_hi, ln2_lo;
    tamvex_extract(_tamvex_from_raw(_tamvex_ln2_raw), &ln2_hi, &ln2_lo);
    // Reuses h and l, so the pi comparisons must come before this call.
    tamvex_extract(_tamvex_from_raw(_tamvex_ln2_16_raw), &h, &l);
    EXPECT_EQ(h * 16, ln2_hi);
    EXPECT_EQ(l * 16, ln2_lo);
}

}  // namespace
