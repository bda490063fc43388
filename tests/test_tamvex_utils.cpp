// Ordering, classification and absolute value: exact vectors.
#include <gtest/gtest.h>

#include "oracle.h"
#include "tamvex_utils.h"

using oracle::hex;

namespace {

using oracle::v;
using oracle::inf;

// cmp and the five predicates on one pair; NaN leading parts make every
// predicate false while cmp falls through to the trailing parts.
TEST(Ordering, CmpAndPredicates)
{
    // The expected values are compared as ints, so a predicate has to return exactly 0 or 1 and
    // cmp exactly -1, 0 or 1. In the first pair the leading parts are equal, so the trailing 1e-17
    // decides and cmp gives 1.
    struct { tamvex a, b; int cmp, eq, gt, lt, ge, le; } cases[] = {
        {v(1.0, 1e-17), v(1.0), 1, 0, 1, 0, 1, 0},
        {v(1.0, -1e-17), v(1.0), -1, 0, 0, 1, 0, 1},
        {v(1.0), v(1.0), 0, 1, 0, 0, 1, 1},
        {v(2.0, -1e-17), v(1.0, 1e-17), 1, 0, 1, 0, 1, 0},       // leading parts decide
        {v(0.0), v(-0.0), 0, 1, 0, 0, 1, 1},
        {v(-inf), v(inf), -1, 0, 0, 1, 0, 1},
        {v(inf), v(inf), 0, 1, 0, 0, 1, 1},
        {v(NAN), v(5.0), 0, 0, 0, 0, 0, 0},
        {v(NAN, 1e-17), v(5.0), 1, 0, 0, 0, 0, 0},
        {v(5.0), v(NAN, 1e-17), -1, 0, 0, 0, 0, 0},
        {v(NAN), v(NAN), 0, 0, 0, 0, 0, 0},
        {v(1.0, NAN), v(1.0), 0, 1, 0, 0, 1, 1},                  // lo NaN is not a NaN value
    };
    for (const auto &c : cases) {
        // Puts the pair into a failure message, which otherwise would show just the mismatching
        // ints and not the row.
        SCOPED_TRACE(hex(c.a) + " vs " + hex(c.b));
        EXPECT_EQ(tamvex_cmp(c.a, c.b), c.cmp);
        EXPECT_EQ(tamvex_eq(c.a, c.b), c.eq);
        EXPECT_EQ(tamvex_gt(c.a, c.b), c.gt);
        EXPECT_EQ(tamvex_lt(c.a, c.b), c.lt);
        EXPECT_EQ(tamvex_ge(c.a, c.b), c.ge);
        EXPECT_EQ(tamvex_le(c.a, c.b), c.le);
    }
}

TEST(Classification, LooksAtLeadingPartOnly)
{
    // A NaN or infinite trailing part beside a finite leading one must count as neither; DBL_MAX
    // checks that the largest finite value is not taken for an infinity.
    struct { tamvex x; int isnan, isinf; } cases[] = {
        {v(1.0, NAN), 0, 0}, {v(1.0, inf), 0, 0}, {v(-inf), 0, 1}, {v(inf), 0, 1},
        {v(NAN, 0.0), 1, 0}, {v(-NAN, 1.0), 1, 0}, {v(DBL_MAX), 0, 0}, {v(0.0), 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(tamvex_isnan(c.x), c.isnan) << hex(c.x);
        EXPECT_EQ(tamvex_isinf(c.x), c.isinf) << hex(c.x);
    }
}

TEST(AbsoluteValue, Vectors)
{
    // A negative leading part flips both parts, so -2 + 1e-17 becomes 2 - 1e-17; a positive one
    // keeps its negative trailing part.
    struct { tamvex x, want; } cases[] = {
        {v(-2.0, 1e-17), v(2.0, -1e-17)},
        {v(2.0, -1e-17), v(2.0, -1e-17)},
        {v(-0.0, 0.0), v(0.0, 0.0)},
        {v(0.0, -0.0), v(0.0, 0.0)},
        {v(-inf), v(inf, -0.0)},
        {v(-NAN, -1.0), v(NAN, 1.0)},
    };
    for (const auto &c : cases) {
        tamvex got = tamvex_abs(c.x);
        // Compared by bits because == would accept -0.0 for 0.0 and reject a correct NaN.
        EXPECT_TRUE(oracle::same_bits(got, c.want)) << hex(c.x) << " -> " << hex(got);
    }
}

}  // namespace
