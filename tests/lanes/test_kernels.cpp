// The array kernels of tamvex_lanes against the flat functions, bit for
// bit, on every width this machine runs (forced one after the other: the
// scalar loops everywhere, SSE2, AVX2 and AVX-512 on x86-64 where the
// processor has them, NEON on AArch64).
//
// Each kernel is run on arrays placed at odd byte offsets with positive,
// negative and zero strides, in place, and with outputs that overlap an
// input the way numpy's accumulate passes them; the expected result is
// always rebuilt here from the flat scalar functions by the loop's
// definition (element by element in index order, on a copy of the same
// memory).  Inputs mix moderate random values (which take the packed
// paths) with the edges that send the scalar functions to their special
// paths: zeros, infinities, NaN, subnormals, the largest doubles, non-zero
// or non-finite trailing parts and the thresholds of exp and of the sine's
// reduction.  A NaN lane matches any NaN (its sign and payload are not
// specified); every other lane must match exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <cstdlib>

#include "tamvex_lanes/tamvex_lanes.hpp"
#include "tamvex_complex.h"
#include "tamvex.hpp"
#include "tamvex_math.h"
#include "tamvex_utils.h"
#include "oracle.h"

tvx::lanes::width width_seen_by_second_unit();
void add_in_second_unit(const char *a, const char *b, char *o, ptrdiff_t n);

namespace {

namespace k = tvx::lanes;
using k::kernel_table;

tamvex load(const char *p)
{
    double d[2];
    std::memcpy(d, p, sizeof d);
    return tamvex_from_hi_lo(d[0], d[1]);
}

void store(char *p, tamvex x)
{
    double d[2];
    tamvex_extract(x, &d[0], &d[1]);
    std::memcpy(p, d, sizeof d);
}
using oracle::hex;
using oracle::v;

// Arrays of elements as stored: tamvex itself is a vector type, which
// std::vector does not take without dropping its attributes.
struct cell {
    double hi, lo;
};
tamvex val(cell c) { return v(c.hi, c.lo); }
cell cell_of(tamvex x) { return {oracle::hi(x), oracle::lo(x)}; }
cell c(double hi, double lo = 0.0) { return {hi, lo}; }

bool same_lane(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || oracle::bits(a) == oracle::bits(b);
}

bool same_value(tamvex a, tamvex b)
{
    return same_lane(oracle::hi(a), oracle::hi(b)) && same_lane(oracle::lo(a), oracle::lo(b));
}

const k::width all_widths[] = {k::width::scalar, k::width::sse2, k::width::avx2, k::width::avx512, k::width::neon};

// Every width that this build and processor can run.
std::vector<k::width> widths()
{
    std::vector<k::width> all;
    for (k::width w : all_widths)
        if (k::supported(w))
            all.push_back(w);
    return all;
}

// Runs body on each width, then restores the width chosen at start-up.
void on_every_width(const std::function<void(k::width)> &body)
{
    k::width start = k::active();
    for (k::width w : widths()) {
        ASSERT_TRUE(k::use(w));
        SCOPED_TRACE(k::name(w));
        body(w);
    }
    k::use(start);
}

double below(double d) { return std::nextafter(d, -INFINITY); }
double above(double d) { return std::nextafter(d, INFINITY); }

// Values that take the scalar functions' special paths or sit at their
// thresholds, with some ordinary ones among them.
std::vector<cell> edges()
{
    const double tiny = 0x1p-1074, big = DBL_MAX;
    const cell list[] = {
        c(0.0), c(-0.0), c(0.0, -0.0), c(-0.0, 0.0), c(0.0, tiny), c(0.0, -tiny), c(-0.0, -tiny),
        c(INFINITY), c(-INFINITY), c(NAN), c(-NAN), c(1.0, NAN), c(1.0, INFINITY), c(-2.5, -INFINITY),
        c(INFINITY, -1.0), c(NAN, 1.0),
        c(big), c(-big), c(below(big)), c(big, -0x1p970), c(big, 0x1p969), c(-big, 0x1p970),
        c(0x1p1023), c(below(0x1p1023)), c(-0x1p1023, 0x1p969), c(0x1p996), c(below(0x1p996), 0x1p942),
        c(1.3393e300), c(-1.34e300, 1e283), c(0x1p511), c(0x1p-511),
        c(DBL_MIN), c(below(DBL_MIN)), c(tiny), c(-tiny), c(3 * tiny), c(0x1p-969, 0x1p-1023), c(0x1p-1000),
        c(700.0), c(-700.0), c(above(700.0)), c(below(-700.0)), c(700.0, 1e-14), c(0x1.62e42fefa39efp+9),
        c(above(0x1.62e42fefa39efp+9)), c(-0x1.74910d52d3051p+9), c(below(-0x1.74910d52d3051p+9)), c(-740.0),
        c(9e18), c(above(9e18)), c(-9e18, -1.0), c(7.0e15), c(0x1p52), c(0x1.921fb54442d18p+52), c(1e22),
        c(0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54), c(-0x1.921fb54442d18p+1, -0x1.1a62633145c07p-53),
        c(0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55), c(1.0, -0x1p-53), c(1.0, 0x1p-54), c(2.0, 0x1p-52),
        c(1.0), c(-1.0), c(0.5, 0x1p-60), c(3.0, -1e-17), c(1e-300), c(1e300, -1e283), c(0.1, 5.551115123125783e-18),
        c(0.5), c(-0.5), c(2.5), c(-2.5), c(0.5, -0x1p-60), c(-0.5, 0x1p-60), c(-0.0, 0x1p-60), c(0x1p52, 0.5),
        c(0x1p52, -0.5), c(-0x1p53, 1.0), c(4503599627370497.0, -0.25), c(0x1p106, 3.0), c(-3.0, 1e-17),
        c(0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53), c(0x1.2d97c7f3321d2p+2, 0x1.a79394c9e8a0ap-52),
        c(1e-20), c(-1e-20, 1e-37), c(20.0), c(-36.0), c(710.0), c(-709.5),
    };
    std::vector<cell> e(std::begin(list), std::end(list));
    return e;
}

// n values: about one in `one_in` from the edges, the rest random, with
// leading parts of binary exponent in [emin, emax].
std::vector<cell> values(std::mt19937_64 &rng, size_t n, int emin, int emax, unsigned one_in = 5)
{
    std::vector<cell> e = edges(), out;
    for (size_t i = 0; i < n; i++) {
        if (rng() % one_in == 0)
            out.push_back(e[rng() % e.size()]);
        else
            out.push_back(cell_of(oracle::random_tamvex(rng, emin, emax)));
    }
    return out;
}

// A buffer holding n elements at stride s (bytes, any sign, may be 0),
// starting at an odd byte offset so that nothing is aligned; base() is
// element 0.
struct strided {
    std::vector<char> bytes;
    ptrdiff_t stride, offset;
    strided(ptrdiff_t n, ptrdiff_t s, ptrdiff_t misalign) : stride(s)
    {
        ptrdiff_t span = (n > 0 ? (n - 1) * (s < 0 ? -s : s) : 0) + 16;
        bytes.assign((size_t)(span + 64), '\x5a');
        offset = 32 + misalign + (s < 0 ? (n - 1) * -s : 0);
    }
    char *base() { return bytes.data() + offset; }
    char *at(ptrdiff_t i) { return base() + i * stride; }
    tamvex get(ptrdiff_t i) { return load(at(i)); }
    void put(ptrdiff_t i, tamvex x) { store(at(i), x); }
};

struct layout {
    ptrdiff_t sa, sb, so, misalign;
};

// Input strides, negative, zero and element-overlapping ones included, and
// output strides that are not multiples of 16, at aligned and unaligned
// addresses.
const layout layouts[] = {
    {16, 16, 16, 0}, {16, 16, 16, 1}, {48, 32, 16, 8}, {-16, 16, -32, 3}, {0, 16, 16, 5},
    {16, 0, -16, 0}, {8, 24, 16, 7}, {-48, -16, 64, 2}, {16, 32, 40, 1}, {-24, 16, -56, 6},
};

const ptrdiff_t sizes[] = {0, 1, 3, 4, 5, 7, 8, 9, 64, 203};

tamvex flat_hypot(tamvex x, tamvex y) { return tvx::hypot(tvx::float128(x), tvx::float128(y)).data; }

// A kernel of the width in use, named by its place in the table.
using binary_slot = k::binary_kernel kernel_table::*;
using unary_slot = k::unary_kernel kernel_table::*;

struct binary_case {
    const char *name;
    binary_slot slot;
    tamvex (*flat)(tamvex, tamvex);
    void kernel(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, char *o, ptrdiff_t so, ptrdiff_t n) const
    {
        (k::kernels().*slot)(a, sa, b, sb, o, so, n);
    }
};
const binary_case binary_cases[] = {
    {"add", &kernel_table::add, tamvex_add},
    {"subtract", &kernel_table::subtract, tamvex_sub},
    {"multiply", &kernel_table::multiply, tamvex_mul},
    {"divide", &kernel_table::divide, tamvex_div},
    {"power", &kernel_table::power, tamvex_pow},
};

struct unary_case {
    const char *name;
    unary_slot slot;
    tamvex (*flat)(tamvex);
    int emin, emax;   // the exponents where the function does its real work
    bool positive;    // random arguments made positive (the domain of sqrt and log)
    void kernel(const char *a, ptrdiff_t sa, char *o, ptrdiff_t so, ptrdiff_t n) const
    {
        (k::kernels().*slot)(a, sa, o, so, n);
    }
};
const unary_case unary_cases[] = {
    {"sqrt", &kernel_table::sqrt, tamvex_sqrt, -1074, 1023, true},
    {"exp", &kernel_table::exp, tamvex_exp, -30, 9, false},
    {"log", &kernel_table::log, tamvex_log, -1074, 1023, true},
    {"log near 1", &kernel_table::log, tamvex_log, -3, 3, true},
    {"sin", &kernel_table::sin, tamvex_sin, -30, 40, false},
    {"cos", &kernel_table::cos, tamvex_cos, -30, 40, false},
    {"tan", &kernel_table::tan, tamvex_tan, -30, 40, false},
    {"sinh", &kernel_table::sinh, tamvex_sinh, -30, 9, false},
    {"cosh", &kernel_table::cosh, tamvex_cosh, -30, 9, false},
    {"tanh", &kernel_table::tanh, tamvex_tanh, -30, 9, false},
    {"atan", &kernel_table::atan, tamvex_atan, -30, 30, false},
    {"atan near 1", &kernel_table::atan, tamvex_atan, -2, 1, false},
    {"asin", &kernel_table::asin, tamvex_asin, -30, -1, false},
    {"acos", &kernel_table::acos, tamvex_acos, -30, -1, false},
    {"floor", &kernel_table::floor, tamvex_floor, -3, 60, false},
    {"ceil", &kernel_table::ceil, tamvex_ceil, -3, 60, false},
    {"trunc", &kernel_table::trunc, tamvex_trunc, -3, 60, false},
    {"round", &kernel_table::round, tamvex_round, -3, 60, false},
};

// Arguments for c: values(), the random ones made positive where c asks
// (an edge keeps its sign, so that some groups leave the packed path).
std::vector<cell> arguments(std::mt19937_64 &rng, size_t n, const unary_case &c, unsigned one_in = 5)
{
    std::vector<cell> x = values(rng, n, c.emin, c.emax, one_in), e = edges();
    for (cell &v : x)
        if (c.positive && v.hi < 0.0 && std::find_if(e.begin(), e.end(), [&](const cell &w) {
                                            return oracle::bits(w.hi) == oracle::bits(v.hi) &&
                                                   oracle::bits(w.lo) == oracle::bits(v.lo);
                                        }) == e.end())
            v = {-v.hi, -v.lo};
    return x;
}

void expect_same(tamvex got, tamvex want, const std::string &what, ptrdiff_t i)
{
    EXPECT_TRUE(same_value(got, want)) << what << " element " << i << ": got " << hex(got) << ", expected "
                                       << hex(want);
}

TEST(Kernels, BinaryMatchFlatFunctionsOnEveryLayout)
{
    on_every_width([](k::width) {
        std::mt19937_64 rng(1);
        for (const binary_case &c : binary_cases)
            for (const layout &l : layouts)
                for (ptrdiff_t n : sizes) {
                    int emin = rng() % 2 ? -1074 : -40, emax = emin < -100 ? 1023 : 40;
                    strided a(n, l.sa, l.misalign), b(n, l.sb, l.misalign ^ 1), o(n, l.so, l.misalign ^ 3);
                    std::vector<cell> x = values(rng, n, emin, emax), y = values(rng, n, emin, emax);
                    for (ptrdiff_t i = 0; i < n; i++) {
                        a.put(i, val(x[i]));
                        b.put(i, val(y[i]));
                    }
                    std::vector<cell> want;   // inputs read back: zero strides keep only the last
                    for (ptrdiff_t i = 0; i < n; i++)
                        want.push_back(cell_of(c.flat(a.get(i), b.get(i))));
                    c.kernel(a.base(), l.sa, b.base(), l.sb, o.base(), l.so, n);
                    std::string what = std::string(c.name) + " n=" + std::to_string(n) + " sa=" +
                                       std::to_string(l.sa) + " sb=" + std::to_string(l.sb);
                    for (ptrdiff_t i = 0; i < n; i++)
                        expect_same(o.get(i), val(want[i]), what, i);
                }
    });
}

TEST(Kernels, UnaryMatchFlatFunctionsOnEveryLayout)
{
    on_every_width([](k::width) {
        std::mt19937_64 rng(2);
        for (const unary_case &c : unary_cases)
            for (const layout &l : layouts)
                for (ptrdiff_t n : sizes) {
                    strided a(n, l.sa, l.misalign), o(n, l.so, l.misalign ^ 5);
                    std::vector<cell> x = arguments(rng, n, c);
                    for (ptrdiff_t i = 0; i < n; i++)
                        a.put(i, val(x[i]));
                    std::vector<cell> want;
                    for (ptrdiff_t i = 0; i < n; i++)
                        want.push_back(cell_of(c.flat(a.get(i))));
                    c.kernel(a.base(), l.sa, o.base(), l.so, n);
                    std::string what = std::string(c.name) + " n=" + std::to_string(n) + " sa=" +
                                       std::to_string(l.sa) + " so=" + std::to_string(l.so);
                    for (ptrdiff_t i = 0; i < n; i++)
                        expect_same(o.get(i), val(want[i]), what, i);
                }
    });
}

// The binary functions where they do real work, edges among the operands,
// on every layout: power on positive bases with exponents whose products
// with the logarithm stay inside the exponential's range, atan2 on
// quotients inside the inverse tangent's range (the random values of the
// binary cases above mostly leave both), hypot across the exponents where
// the squares overflow or vanish and where they do not.
TEST(Kernels, BinaryFunctionsMatchFlatFunctionsOnTheirDomains)
{
    struct function_case {
        const char *name;
        binary_slot slot;
        tamvex (*flat)(tamvex, tamvex);
        int emin_a, emax_a, emin_b, emax_b;
        bool positive_a;
    };
    const function_case cases[] = {
        {"power", &kernel_table::power, tamvex_pow, -20, 20, -8, 3, true},
        {"atan2", &kernel_table::atan2, tamvex_atan2, -20, 20, -20, 20, false},
        {"hypot", &kernel_table::hypot, flat_hypot, -500, 500, -500, 500, false},
    };
    on_every_width([&](k::width) {
        std::mt19937_64 rng(11);
        for (const function_case &c : cases) {
            auto operands = [&](size_t n, unsigned one_in, std::vector<cell> &x, std::vector<cell> &y) {
                x = values(rng, n, c.emin_a, c.emax_a, one_in);
                y = values(rng, n, c.emin_b, c.emax_b, one_in);
                for (cell &v : x)
                    if (c.positive_a && rng() % 8 != 0 && v.hi < 0.0)
                        v = {-v.hi, -v.lo};
            };
            for (const layout &l : layouts)
                for (ptrdiff_t n : sizes) {
                    strided a(n, l.sa, l.misalign), b(n, l.sb, l.misalign ^ 1), o(n, l.so, l.misalign ^ 3);
                    std::vector<cell> x, y;
                    operands(n, 8, x, y);
                    for (ptrdiff_t i = 0; i < n; i++) {
                        a.put(i, val(x[i]));
                        b.put(i, val(y[i]));
                    }
                    std::vector<cell> want;
                    for (ptrdiff_t i = 0; i < n; i++)
                        want.push_back(cell_of(c.flat(a.get(i), b.get(i))));
                    (k::kernels().*c.slot)(a.base(), l.sa, b.base(), l.sb, o.base(), l.so, n);
                    for (ptrdiff_t i = 0; i < n; i++)
                        expect_same(o.get(i), val(want[i]), std::string(c.name) + " n=" + std::to_string(n), i);
                }
            const ptrdiff_t n = 20000;
            std::vector<cell> x, y, out(n);
            operands(n, 50, x, y);
            (k::kernels().*c.slot)((const char *)x.data(), 16, (const char *)y.data(), 16, (char *)out.data(), 16, n);
            for (ptrdiff_t i = 0; i < n; i++)
                expect_same(val(out[i]), c.flat(val(x[i]), val(y[i])), c.name, i);
        }
    });
}

// The comparisons against tamvex_eq, _lt, ... (not_equal: !tamvex_eq), one
// byte per element, on every layout; the operands share many leading parts
// so that the trailing parts decide, and NaN in either part comes up.
TEST(Kernels, ComparisonsMatchFlatFunctionsOnEveryLayout)
{
    struct compare_case {
        const char *name;
        binary_slot slot;
        int (*flat)(tamvex, tamvex);
    };
    const compare_case cases[] = {
        {"equal", &kernel_table::equal, tamvex_eq},
        {"not_equal", &kernel_table::not_equal, [](tamvex a, tamvex b) { return !tamvex_eq(a, b) ? 1 : 0; }},
        {"less", &kernel_table::less, tamvex_lt},
        {"less_equal", &kernel_table::less_equal, tamvex_le},
        {"greater", &kernel_table::greater, tamvex_gt},
        {"greater_equal", &kernel_table::greater_equal, tamvex_ge},
    };
    const ptrdiff_t out_strides[] = {1, 3, -1, 0};
    on_every_width([&](k::width) {
        std::mt19937_64 rng(10);
        for (const compare_case &c : cases)
            for (const layout &l : layouts)
                for (ptrdiff_t so : out_strides)
                    for (ptrdiff_t n : sizes) {
                        strided a(n, l.sa, l.misalign), b(n, l.sb, l.misalign ^ 1);
                        std::vector<cell> x = values(rng, n, -3, 3, 4), y = values(rng, n, -3, 3, 4);
                        for (ptrdiff_t i = 0; i < n; i++) {
                            if (rng() % 3 == 0)   // the same leading part: the trailing parts decide
                                y[i].hi = x[i].hi;
                            if (rng() % 5 == 0)
                                y[i] = x[i];
                            a.put(i, val(x[i]));
                            b.put(i, val(y[i]));
                        }
                        std::vector<char> out(8 * (size_t)n + 8, 7), want = out;
                        char *o = out.data() + 4 * n + 4, *w = want.data() + 4 * n + 4;
                        for (ptrdiff_t i = 0; i < n; i++)
                            w[i * so] = (char)c.flat(a.get(i), b.get(i));
                        (k::kernels().*c.slot)(a.base(), l.sa, b.base(), l.sb, o, so, n);
                        EXPECT_EQ(out, want) << c.name << " n=" << n << " sa=" << l.sa << " sb=" << l.sb
                                             << " so=" << so;
                    }
    });
}

// TAMVEX_SIMD picks the width at start-up where the processor runs it; an
// unknown or unsupported name, or none, leaves the default.  The program
// started on the width of its own environment (ctest runs it with
// TAMVEX_SIMD set too).
TEST(Kernels, EnvironmentChoosesTheWidth)
{
    for (k::width w : all_widths)
        EXPECT_EQ(k::width_for(k::name(w)), k::supported(w) ? w : k::default_width()) << k::name(w);
    EXPECT_EQ(k::width_for("avx1024"), k::default_width());
    EXPECT_EQ(k::width_for("AVX2"), k::default_width());
    EXPECT_EQ(k::width_for(""), k::default_width());
    EXPECT_EQ(k::width_for(nullptr), k::default_width());
    EXPECT_TRUE(k::supported(k::default_width()));
    EXPECT_EQ(k::active(), k::width_for(std::getenv("TAMVEX_SIMD")));
}

// The width chosen here is the one in use in another unit, whose kernels
// give the same bits.
TEST(Kernels, OneWidthChoiceAcrossUnits)
{
    on_every_width([](k::width w) {
        EXPECT_EQ(width_seen_by_second_unit(), w);
        std::mt19937_64 rng(8);
        std::vector<cell> x = values(rng, 37, -30, 30), y = values(rng, 37, -30, 30), out(37);
        add_in_second_unit((const char *)x.data(), (const char *)y.data(), (char *)out.data(), 37);
        for (size_t i = 0; i < x.size(); i++)
            expect_same(val(out[i]), tamvex_add(val(x[i]), val(y[i])), "add in the second unit", i);
    });
}

// Many moderate arguments, mostly on the packed paths, a few edges among
// them: every group of four lanes, every quadrant of the sine and every row
// of the exponential's table comes up.
TEST(Kernels, ManyArgumentsMatchFlatFunctions)
{
    on_every_width([](k::width) {
        std::mt19937_64 rng(3);
        const ptrdiff_t n = 20000;
        for (const unary_case &c : unary_cases) {
            std::vector<cell> x = arguments(rng, n, c, 50), out(n);
            c.kernel((const char *)x.data(), 16, (char *)out.data(), 16, n);
            for (ptrdiff_t i = 0; i < n; i++)
                expect_same(val(out[i]), c.flat(val(x[i])), c.name, i);
        }
        for (const binary_case &c : binary_cases) {
            std::vector<cell> x = values(rng, n, -60, 60, 50), y = values(rng, n, -60, 60, 50), out(n);
            c.kernel((const char *)x.data(), 16, (const char *)y.data(), 16, (char *)out.data(), 16, n);
            for (ptrdiff_t i = 0; i < n; i++)
                expect_same(val(out[i]), c.flat(val(x[i]), val(y[i])), c.name, i);
        }
    });
}

// Output over an input: exactly (in place) and shifted by whole elements
// either way (numpy's accumulate passes o = a + sa), and an output with
// stride 0.  The expected memory is the plain loop run on a copy.
TEST(Kernels, OverlappingOutputsFollowIndexOrder)
{
    struct overlap {
        ptrdiff_t sa, shift, so;   // o = a + shift bytes
    };
    const overlap overlaps[] = {{16, 0, 16}, {-32, 0, -32}, {16, 16, 16}, {16, -16, 16}, {32, 16, 32},
                                {16, 32, 16}, {16, 8, 16},  {16, 0, 0},   {0, 0, 0},    {16, 48, -16}};
    on_every_width([&](k::width) {
        std::mt19937_64 rng(4);
        for (const overlap &ov : overlaps)
            for (ptrdiff_t n : {4, 5, 8, 13, 40}) {
                ptrdiff_t room = 16 * (4 * n + 8);
                for (const binary_case &c : binary_cases) {
                    std::vector<char> mem(room);
                    std::vector<cell> x = values(rng, 2 * n + 8, -30, 30, 8);
                    std::memcpy(mem.data() + 3, x.data(), (size_t)room / 2);
                    std::vector<cell> y = values(rng, n, -30, 30, 8);
                    std::vector<char> ref(mem);
                    ptrdiff_t a0 = room / 2 - (ov.sa < 0 ? 0 : 16 * n) + 3;
                    for (ptrdiff_t i = 0; i < n; i++)   // the definition, on the copy
                        store(ref.data() + a0 + ov.shift + i * ov.so,
                                 c.flat(load(ref.data() + a0 + i * ov.sa), val(y[i])));
                    c.kernel(mem.data() + a0, ov.sa, (const char *)y.data(), 16, mem.data() + a0 + ov.shift, ov.so, n);
                    for (ptrdiff_t i = 0; i < room / 16 - 1; i++)
                        expect_same(load(mem.data() + 3 + 16 * i), load(ref.data() + 3 + 16 * i),
                                    std::string(c.name) + " shift " + std::to_string(ov.shift), i);
                }
                for (const unary_case &c : unary_cases) {
                    std::vector<char> mem(room);
                    std::vector<cell> x = values(rng, 2 * n + 8, -3, 3, 8);
                    std::memcpy(mem.data() + 3, x.data(), (size_t)room / 2);
                    std::vector<char> ref(mem);
                    ptrdiff_t a0 = room / 2 - (ov.sa < 0 ? 0 : 16 * n) + 3;
                    for (ptrdiff_t i = 0; i < n; i++)
                        store(ref.data() + a0 + ov.shift + i * ov.so, c.flat(load(ref.data() + a0 + i * ov.sa)));
                    c.kernel(mem.data() + a0, ov.sa, mem.data() + a0 + ov.shift, ov.so, n);
                    for (ptrdiff_t i = 0; i < room / 16 - 1; i++)
                        expect_same(load(mem.data() + 3 + 16 * i), load(ref.data() + 3 + 16 * i),
                                    std::string(c.name) + " shift " + std::to_string(ov.shift), i);
                }
            }
    });
}

// The complex kernels against tamvex_complex_add, _sub, _mul and _div, on one
// buffer holding the operands and the output: apart, in place, shifted by
// whole or half elements (so that real parts overwrite imaginary ones), with
// negative, zero and gapped strides, and as numpy's sum passes them (the
// output is the first operand at stride 0), also with the second operand
// running over the output.  The buffer's 16-byte cells mix
// moderate values with the edges, whose products overflow or make NaN.
TEST(Kernels, ComplexMatchFlatFunctionsAndOverlaps)
{
    struct complex_case {
        const char *name;
        binary_slot slot;
        tamvex_complex (*flat)(tamvex_complex, tamvex_complex);
        void kernel(const char *a, ptrdiff_t sa, const char *b, ptrdiff_t sb, char *o, ptrdiff_t so, ptrdiff_t n) const
        {
            (k::kernels().*slot)(a, sa, b, sb, o, so, n);
        }
    };
    const complex_case cases[] = {
        {"complex_add", &kernel_table::complex_add, tamvex_complex_add},
        {"complex_subtract", &kernel_table::complex_subtract, tamvex_complex_sub},
        {"complex_multiply", &kernel_table::complex_multiply, tamvex_complex_mul},
        {"complex_divide", &kernel_table::complex_divide, tamvex_complex_div},
    };
    struct placing {
        ptrdiff_t sa, sb, so, b_at, o_at;   // b and o relative to a, in bytes
    };
    const placing placings[] = {
        {32, 32, 32, 4608, -4608},  {-64, 32, 48, 4608, -4608}, {32, 0, -32, 4608, -4608},
        {48, -32, 32, 4608, -4608}, {32, 32, 32, 4608, 0},      {-32, 32, -32, 4608, 0},
        {32, 32, 32, 4608, 32},     {32, 32, 32, 4608, 16},     {32, 32, 32, 4608, -16},
        {32, 32, 16, 4608, 64},     {32, 32, 32, 16, -4608},    {32, 32, 0, 4608, -4608},
        {0, 32, 0, 4608, 0},        {0, 32, 0, 0, 0},           {0, -32, 0, 64, 0},
    };
    on_every_width([&](k::width) {
        std::mt19937_64 rng(9);
        const ptrdiff_t cells = 1024, a_at = 512 * 16;
        for (const complex_case &c : cases)
            for (const placing &pl : placings)
                for (ptrdiff_t n : {1, 4, 5, 9, 33}) {
                    std::vector<cell> mem = values(rng, cells, -40, 40, 12), ref = mem;
                    char *m = (char *)mem.data() + a_at, *r = (char *)ref.data() + a_at;
                    for (ptrdiff_t i = 0; i < n; i++) {   // the definition, on the copy
                        tamvex_complex x = {load(r + i * pl.sa), load(r + i * pl.sa + 16)};
                        tamvex_complex y = {load(r + pl.b_at + i * pl.sb), load(r + pl.b_at + i * pl.sb + 16)};
                        tamvex_complex z = c.flat(x, y);
                        store(r + pl.o_at + i * pl.so, z.real);
                        store(r + pl.o_at + i * pl.so + 16, z.imag);
                    }
                    c.kernel(m, pl.sa, m + pl.b_at, pl.sb, m + pl.o_at, pl.so, n);
                    std::string what = std::string(c.name) + " n=" + std::to_string(n) + " sa=" +
                                       std::to_string(pl.sa) + " o at " + std::to_string(pl.o_at);
                    for (ptrdiff_t i = 0; i < cells; i++)
                        expect_same(val(mem[i]), val(ref[i]), what, i);
                }
    });
}

// The modulus of complex elements against tamvex_complex_abs, parts across
// the exponents where the squares overflow or vanish and where they do not,
// on every layout; the output may be the real parts of the input itself.
TEST(Kernels, ComplexModulusMatchesFlatFunction)
{
    on_every_width([](k::width) {
        std::mt19937_64 rng(12);
        for (const layout &l : layouts)
            for (ptrdiff_t n : sizes) {
                ptrdiff_t sa = 2 * l.sa;   // complex elements: 32 bytes
                strided re(n, sa, l.misalign), o(n, l.so, l.misalign ^ 3);
                std::vector<cell> x = values(rng, n, -600, 600, 8), y = values(rng, n, -40, 40, 8);
                for (ptrdiff_t i = 0; i < n; i++) {
                    re.put(i, val(x[i]));
                    std::memcpy(re.at(i) + 16, &y[i], 16);
                }
                std::vector<cell> want;
                for (ptrdiff_t i = 0; i < n; i++)
                    want.push_back(cell_of(tamvex_complex_abs({re.get(i), load(re.at(i) + 16)})));
                k::kernels().complex_absolute(re.base(), sa, o.base(), l.so, n);
                for (ptrdiff_t i = 0; i < n; i++)
                    expect_same(o.get(i), val(want[i]), "complex_absolute n=" + std::to_string(n), i);
                // Over the real parts: the definition, in index order, on a copy.
                std::vector<char> ref = re.bytes;
                char *r = ref.data() + re.offset;
                for (ptrdiff_t i = 0; i < n; i++)
                    store(r + i * sa, tamvex_complex_abs({load(r + i * sa), load(r + i * sa + 16)}));
                k::kernels().complex_absolute(re.base(), sa, re.base(), sa, n);
                for (ptrdiff_t i = 0; i < n; i++)
                    expect_same(re.get(i), load(r + i * sa), "complex_absolute in place n=" + std::to_string(n), i);
            }
    });
}

// The sequential chains: sum_into from a non-zero start and dot, against
// tamvex_add and tamvex_mul in index order.
TEST(Kernels, SumAndDotAreTheChainsInIndexOrder)
{
    on_every_width([](k::width) {
        std::mt19937_64 rng(5);
        for (const layout &l : layouts)
            for (ptrdiff_t n : sizes) {
                for (unsigned one_in : {3u, 1000000u}) {
                    strided a(n, l.sa, l.misalign), b(n, l.sb, l.misalign ^ 2);
                    std::vector<cell> x = values(rng, n, -40, 40, one_in), y = values(rng, n, -40, 40, one_in);
                    for (ptrdiff_t i = 0; i < n; i++) {
                        a.put(i, val(x[i]));
                        b.put(i, val(y[i]));
                    }
                    tamvex start = oracle::random_tamvex(rng, -3, 3), sum = start, dot = v(0.0);
                    for (ptrdiff_t i = 0; i < n; i++) {
                        sum = tamvex_add(sum, a.get(i));
                        dot = tamvex_add(dot, tamvex_mul(a.get(i), b.get(i)));
                    }
                    char acc[17];
                    store(acc + 1, start);
                    k::sum_into(acc + 1, a.base(), l.sa, n);
                    expect_same(load(acc + 1), sum, "sum_into n=" + std::to_string(n), 0);
                    k::dot(a.base(), l.sa, b.base(), l.sb, n, acc + 1);
                    expect_same(load(acc + 1), dot, "dot n=" + std::to_string(n), 0);
                    if (n > 2 && l.sa != 0) {   // the accumulator is element 2 of the array it sums
                        std::vector<char> mem = a.bytes, ref = a.bytes;
                        char *m = mem.data() + a.offset, *r = ref.data() + a.offset;
                        for (ptrdiff_t i = 0; i < n; i++)   // the definition, on the copy
                            store(r + 2 * l.sa, tamvex_add(load(r + 2 * l.sa), load(r + i * l.sa)));
                        k::sum_into(m + 2 * l.sa, m, l.sa, n);
                        // Every byte as the definition leaves it, read as the binary64
                        // numbers of the element grid (elements overlap at stride 8): the
                        // sign of a NaN that the arithmetic makes is left open.
                        const size_t first = (size_t)a.offset % 8, last = first + (mem.size() - first) / 8 * 8;
                        EXPECT_EQ(0, std::memcmp(mem.data(), ref.data(), first));
                        EXPECT_EQ(0, std::memcmp(mem.data() + last, ref.data() + last, mem.size() - last));
                        for (size_t i = first; i < last; i += 8) {
                            double got, want;
                            std::memcpy(&got, mem.data() + i, 8);
                            std::memcpy(&want, ref.data() + i, 8);
                            EXPECT_TRUE(std::memcmp(&got, &want, 8) == 0 || (std::isnan(got) && std::isnan(want)))
                                << "sum_into over itself, byte " << i << ": got " << got << ", expected " << want;
                        }
                    }
                }
            }
    });
}

// Sums through tamvex_add's special path: a leading sum that overflows
// while the whole sum does not (the chain goes on from a finite value after
// it), one that overflows for good, infinities of both signs, and a NaN in
// a trailing part.  Each row is a start value and the elements, as
// hi, lo pairs.
TEST(Kernels, SumAndDotThroughSpecialPaths)
{
    const double big = DBL_MAX;
    const std::vector<std::vector<cell>> rows = {
        {c(big, -0x1p970), c(0x1p970), c(-big), c(1.0)},
        {c(0.0), c(big), c(big), c(-big), c(-big)},
        {c(1.0), c(INFINITY), c(2.0), c(-INFINITY), c(3.0)},
        {c(1.0), c(2.0, NAN), c(3.0)},
        {c(-big, 0x1p970), c(-0x1p970), c(big, 1.0), c(0.5)},
    };
    on_every_width([&](k::width) {
        for (const std::vector<cell> &row : rows) {
            std::vector<cell> elems(row.begin() + 1, row.end()), ones(elems.size(), c(1.0));
            tamvex sum = val(row[0]), dot = v(0.0);
            for (const cell &e : elems) {
                sum = tamvex_add(sum, val(e));
                dot = tamvex_add(dot, tamvex_mul(val(e), v(1.0)));
            }
            char acc[16];
            store(acc, val(row[0]));
            k::sum_into(acc, (const char *)elems.data(), 16, (ptrdiff_t)elems.size());
            expect_same(load(acc), sum, "sum_into from " + hex(val(row[0])), 0);
            k::dot((const char *)elems.data(), 16, (const char *)ones.data(), 16, (ptrdiff_t)elems.size(), acc);
            expect_same(load(acc), dot, "dot from " + hex(val(row[0])), 0);
        }
    });
}

// Matrix products of many shapes (panels of 16 columns and their
// remainders, several blocks of 64 rows and of 256 terms; fewer than four
// columns, with rows in lanes and their remainders), transposed and negative strides, against the dot of each
// row and column; some matrices carry infinities and NaN so that whole
// rows fall back to the scalar steps, or huge values whose products
// overflow.
TEST(Kernels, MatmulIsTheDotOfEachRowAndColumn)
{
    struct shape {
        ptrdiff_t n, k, m;
        bool a_transposed, b_transposed, c_reversed;
        unsigned edges_one_in;   // 0: no edges
    };
    const shape shapes[] = {
        {1, 1, 1, false, false, false, 0},   {3, 5, 4, false, false, false, 0},   {5, 7, 17, true, false, false, 0},
        {4, 9, 33, false, true, true, 0},    {7, 16, 16, true, true, false, 0},   {2, 0, 5, false, false, false, 0},
        {6, 11, 21, false, false, false, 9}, {9, 13, 35, true, false, true, 40},  {3, 40, 19, false, true, false, 200},
        {70, 300, 20, false, false, false, 0}, {66, 260, 18, true, false, false, 3000}, {5, 6, 2, false, false, false, 0},
        {9, 3, 3, true, true, false, 4},
        {40, 300, 1, false, false, false, 0},  {37, 20, 3, false, false, true, 60}, {16, 5, 2, true, false, false, 0},
        {33, 7, 1, false, true, true, 0},      {48, 9, 2, false, false, false, 5},
    };
    on_every_width([&](k::width) {
        std::mt19937_64 rng(6);
        for (const shape &s : shapes) {
            std::vector<cell> A = values(rng, s.n * s.k, -20, 20, s.edges_one_in ? s.edges_one_in : 1000000000);
            std::vector<cell> B = values(rng, s.k * s.m, -20, 20, s.edges_one_in ? s.edges_one_in : 1000000000);
            std::vector<cell> C(s.n * s.m + 1, cell{7.0, 0.0});
            ptrdiff_t sAi = s.a_transposed ? 16 : 16 * s.k, sAk = s.a_transposed ? 16 * s.n : 16;
            ptrdiff_t sBk = s.b_transposed ? 16 : 16 * s.m, sBj = s.b_transposed ? 16 * s.k : 16;
            ptrdiff_t sCi = 16 * s.m, sCj = s.c_reversed ? -16 : 16;
            char *c0 = (char *)C.data() + (s.c_reversed ? 16 * (s.m - 1) : 0);
            k::matmul((const char *)A.data(), sAi, sAk, (const char *)B.data(), sBk, sBj, c0, sCi, sCj, s.n, s.k, s.m);
            for (ptrdiff_t i = 0; i < s.n; i++)
                for (ptrdiff_t j = 0; j < s.m; j++) {
                    tamvex want = v(0.0);
                    for (ptrdiff_t kk = 0; kk < s.k; kk++)
                        want = tamvex_add(want, tamvex_mul(load((const char *)A.data() + i * sAi + kk * sAk),
                                                           load((const char *)B.data() + kk * sBk + j * sBj)));
                    expect_same(load(c0 + i * sCi + j * sCj), want,
                                "matmul " + std::to_string(s.n) + "x" + std::to_string(s.k) + "x" + std::to_string(s.m),
                                i * s.m + j);
                }
            expect_same(val(C[s.n * s.m]), v(7.0), "element past C", 0);
        }
    });
}

// A product whose output overlaps its input keeps the plain loop's order:
// C is A itself (a square matrix squared in place).
TEST(Kernels, MatmulOverAnInputKeepsThePlainOrder)
{
    on_every_width([](k::width) {
        std::mt19937_64 rng(7);
        const ptrdiff_t n = 20;
        std::vector<cell> A = values(rng, n * n, -5, 5, 1000000), B = values(rng, n * n, -5, 5, 1000000);
        std::vector<cell> ref = A;
        for (ptrdiff_t i = 0; i < n; i++)
            for (ptrdiff_t j = 0; j < n; j++) {
                tamvex s = v(0.0);
                for (ptrdiff_t kk = 0; kk < n; kk++)
                    s = tamvex_add(s, tamvex_mul(val(ref[i * n + kk]), val(B[kk * n + j])));
                ref[i * n + j] = cell_of(s);
            }
        k::matmul((const char *)A.data(), 16 * n, 16, (const char *)B.data(), 16 * n, 16, (char *)A.data(), 16 * n,
                  16, n, n, n);
        for (ptrdiff_t i = 0; i < n * n; i++)
            expect_same(val(A[i]), val(ref[i]), "in-place matmul", i);
    });
}

}  // namespace
