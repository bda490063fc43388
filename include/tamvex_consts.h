/*
 * tamvex_consts.h - named constants and constant tables.
 *
 * Every constant is a stored pair {hi, lo}: hi is the binary64 nearest to the
 * exact value and lo the binary64 nearest to (exact - hi), so the pair is
 * normalised and within a few 1e-33 of the exact value in relative terms.
 * _tamvex_from_raw turns a stored pair into a value with one 16-byte load.
 */
#ifndef TAMVEX_CONSTS_H
#define TAMVEX_CONSTS_H

#include <stdint.h>

#include "tamvex.h"

/* The stored pair raw[0], raw[1] as {hi, lo}; no check, no normalisation. */
static inline tamvex _tamvex_from_raw(const double *raw)
{
    return _tamvex_vec_load(raw);
}

/* pi = 3.141592653589793 + 1.2246467991473532e-16 */
static const double _tamvex_pi_raw[2] = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
/* e = 2.718281828459045 + 1.4456468917292502e-16 */
static const double _tamvex_e_raw[2] = {0x1.5bf0a8b145769p+1, 0x1.4d57ee2b1013ap-53};
/* sqrt(2) = 1.4142135623730951 - 9.667293313452913e-17 */
static const double _tamvex_sqrt2_raw[2] = {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54};
/* ln 2 = 0.6931471805599453 + 2.3190468138462996e-17 */
static const double _tamvex_ln2_raw[2] = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
/* pi/2 = 1.5707963267948966 + 6.123233995736766e-17 (pi halved exactly) */
static const double _tamvex_pi_over_2_raw[2] = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
/* 2/pi = 0.6366197723675814 - 3.935735335036497e-17 */
static const double _tamvex_two_over_pi_raw[2] = {0x1.45f306dc9c883p-1, -0x1.6b01ec5417056p-55};
/* (ln 2)/16 = 0.04332169878499658 + 1.4494042586539372e-18 (ln 2 / 16 exactly) */
static const double _tamvex_ln2_16_raw[2] = {0x1.62e42fefa39efp-5, 0x1.abc9e3b39803fp-60};

/* ---- Exponential: table of 2^(j/16) and polynomial coefficients ---- */

/* Row j is the double-double nearest to 2^(j/16), j = 0..15: hi the binary64
 * nearest to the exact value, lo the binary64 nearest to the rest.  Written
 * by tools/gen_exp_table.py (MPFR at 300 bits); a test re-derives it. */
static const double _tamvex_exp_table[16][2] = {
    {0x1p+0, 0x0p+0}, /* 2^(0/16): 1.0, 0.0 */
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54}, /* 2^(1/16): 1.0442737824274138, 8.551889705537965e-17 */
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55}, /* 2^(2/16): 1.0905077326652577, -3.046782079812471e-17 */
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54}, /* 2^(3/16): 1.1387886347566916, 8.912812676025408e-17 */
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55}, /* 2^(4/16): 1.189207115002721, 3.982015231465646e-17 */
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55}, /* 2^(5/16): 1.241857812073484, 4.658027591836937e-17 */
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56}, /* 2^(6/16): 1.2968395546510096, 2.5382502794888315e-17 */
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54}, /* 2^(7/16): 1.3542555469368927, 7.70094837980299e-17 */
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54}, /* 2^(8/16): 1.4142135623730951, -9.667293313452913e-17 */
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55}, /* 2^(9/16): 1.4768261459394993, -3.483994556892796e-17 */
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54}, /* 2^(10/16): 1.5422108254079407, 7.949834809697621e-17 */
    {0x1.9c49182a3f09p+0, 0x1.c7c46b071f2bep-56}, /* 2^(11/16): 1.6104903319492543, 2.4707192569797888e-17 */
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54}, /* 2^(12/16): 1.681792830507429, 8.199010020581497e-17 */
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55}, /* 2^(13/16): 1.7562521603732995, 2.960140695448873e-17 */
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55}, /* 2^(14/16): 1.8340080864093424, 3.283107224245627e-17 */
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54}, /* 2^(15/16): 1.9152065613971474, -1.0619946056195963e-16 */
};

/* Coefficients c_0..c_10 of e^r = 1 + r + r^2 (c_0 + c_1 r + ... + c_10 r^10)
 * on |r| <= ln2/32, stored {hi, lo}.  They lie near 1/(j+2)! but are fitted
 * to the interval, not rounded reciprocal factorials: from c_5 on even the
 * leading parts differ from the nearest binary64 of 1/(j+2)!, and c_9, c_10
 * differ from 1/11!, 1/12! by about 8e-6 and 7e-6 relative.  Use as listed.
 * The program of the fit was not kept.  tools/check_fitted_coefs.py (a
 * test) checks what they achieve: with the stored values taken exactly, the
 * polynomial is within 2^-114.4 of e^r, relative, on the whole interval,
 * and its error changes sign 11 times, as a minimax fit of the 11 free
 * coefficients does. */
static const double _tamvex_exp_coefs_n16[11][2] = {
    {0x1p-1, -0x1.3025fde8531bbp-154},                   /*  0: 0.5, -5.202669600266712e-47 */
    {0x1.5555555555555p-3, 0x1.555555555b8c8p-57},      /*  1: 0.16666666666666666, 9.251858538582196e-18 */
    {0x1.5555555555555p-5, 0x1.55555555571bfp-59},      /*  2: 0.041666666666666664, 2.3129646346385445e-18 */
    {0x1.1111111111111p-7, 0x1.11100e54660d6p-63},      /*  3: 0.008333333333333333, 1.1564655968321443e-19 */
    {0x1.6c16c16c16c17p-10, -0x1.f49f93e15ec86p-65},    /*  4: 0.001388888888888889, -5.300555897568662e-20 */
    {0x1.a01a01a01a01bp-13, -0x1.078f863cf32adp-67},    /*  5: 0.00019841269841269844, -6.976392107026594e-21 */
    {0x1.a01a01a01a01ap-16, 0x1.b552a706e35d4p-70},     /*  6: 2.48015873015873e-05, 1.4469799686063274e-21 */
    {0x1.71de3a5534681p-19, -0x1.580dd82d70771p-74},    /*  7: 2.755731922301369e-06, -7.114871613183561e-23 */
    {0x1.27e4fb7769ef6p-22, 0x1.9c5f92374b32bp-76},     /*  8: 2.755731922329146e-07, 2.1319201214534598e-23 */
    {0x1.ae653fcac40f5p-26, 0x1.64c02932a35bfp-81},     /*  9: 2.5052315592736583e-08, 5.763617256205051e-25 */
    {0x1.1eee144f36d74p-29, 0x1.e8dfd5acbea8dp-83},     /* 10: 2.087690499300638e-09, 1.974547791711587e-25 */
};

/* ---- end of the exponential section ---- */

/* ---- Sine and cosine: polynomial coefficients and the bits of 2/pi ---- */

/* Row j is the coefficient of rsq^j in P, sin r = r (1 + rsq P(rsq)) with
 * rsq = r^2, stored {hi, lo}.  Row j lies near (-1)^(j+1)/(2j+3)!; only rows
 * 0 and 1 are the double-doubles nearest to -1/3! and 1/5!, the others are
 * fitted and differ from the Taylor coefficients more and more with j (about
 * 1e-28 relative at j = 2, 2e-6 at j = 11).  Use as listed.  The program of
 * the fit was not kept; tools/check_fitted_coefs.py (a test) checks that
 * r (1 + rsq P(rsq)) is within 2^-111 of sin r, relative, on [0, pi/4]. */
static const double _tamvex_sin_coefs_n4[12][2] = {
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57},   /*  0: -0.16666666666666666, -9.25185853854297e-18 */
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},     /*  1: 0.008333333333333333, 1.1564823173178714e-19 */
    {-0x1.a01a01a01a01ap-13, -0x1.a01a01a1256f5p-73},  /*  2: -0.0001984126984126984, -1.7209558295995948e-22 */
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc66bbp-73},   /*  3: 2.7557319223985893e-06, -1.858393274046155e-22 */
    {-0x1.ae64567f544e4p-26, 0x1.c062f070f1107p-80},   /*  4: -2.505210838544172e-08, 1.4488148605325352e-24 */
    {0x1.6124613a86d09p-33, 0x1.f28e0a41020d3p-87},    /*  5: 1.6059043836821613e-10, 1.2585293616342794e-26 */
    {-0x1.ae7f3e733b81fp-41, -0x1.42573a6729a63p-96},  /*  6: -7.647163731819816e-13, -1.5892625245607238e-29 */
    {0x1.952c77030ad4ap-49, 0x1.c8e6e78398bbdp-103},   /*  7: 2.8114572543455206e-15, 1.7599223718228332e-31 */
    {-0x1.2f49b4680cf91p-57, -0x1.8ba1cd5ebc90dp-112}, /*  8: -8.220635246579454e-18, -2.976404658968047e-34 */
    {0x1.71b8ef6dcadb4p-66, 0x1.aea5cbe47d097p-120},   /*  9: 1.9572941063335994e-20, 1.2655596770996018e-36 */
    {-0x1.761b83a387d2bp-75, 0x1.8b60801d6bda3p-129},  /* 10: -3.8681806539399866e-23, 2.26935242629476e-39 */
    {0x1.3f3cf7b700b13p-84, 0x1.e2ebcdbb8447fp-138},   /* 11: 6.446963194861091e-26, 5.413732856003896e-42 */
};

/* Row j is the coefficient of rsq^j in Q, cos r = 1 + rsq Q(rsq), stored
 * {hi, lo}.  Row j lies near (-1)^(j+1)/(2j+2)!; only row 1 is the
 * double-double nearest to 1/4!, row 0 is -1/2 with a non-zero trailing
 * part, the others are fitted like the sine rows.  Use as listed.  The
 * program of the fit was not kept; tools/check_fitted_coefs.py (a test)
 * checks that 1 + rsq Q(rsq) is within 2^-108 of cos r, relative, on
 * [0, pi/4]. */
static const double _tamvex_cos_coefs_n4[12][2] = {
    {-0x1p-1, 0x1.3145e4b37aeb8p-108},                 /*  0: -0.5, 3.6745903266533826e-33 */
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},     /*  1: 0.041666666666666664, 2.3129646346357427e-18 */
    {-0x1.6c16c16c16c17p-10, 0x1.f49f49f483156p-65},   /*  2: -0.001388888888888889, 5.3005439543040456e-20 */
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a0666a2p-76},    /*  3: 2.48015873015873e-05, 2.1511947867695612e-23 */
    {-0x1.27e4fb7789f5cp-22, -0x1.cbbbeaae87f23p-76},  /*  4: -2.755731922398589e-07, -2.376769330313683e-23 */
    {0x1.1eed8eff8d898p-29, -0x1.2aec9a31753ffp-83},   /*  5: 2.08767569878681e-09, -1.2073453411120021e-25 */
    {-0x1.93974a8c07c9dp-37, -0x1.1a706b12ac61bp-91},  /*  6: -1.1470745597729725e-11, -4.456103815240545e-28 */
    {0x1.ae7f3e733b81fp-45, 0x1.eac1d34560c24p-101},   /*  7: 4.779477332387385e-14, 7.561310816550252e-31 */
    {-0x1.6827863b8bd99p-53, -0x1.bae99d6d02b58p-107}, /*  8: -1.561920696846506e-16, -1.0662731986552907e-32 */
    {0x1.e542ba401801ep-62, 0x1.e05259ca5f76fp-117},   /*  9: 4.1103176232961377e-19, 1.1292308489347973e-35 */
    {-0x1.0ce3ceebcead3p-70, -0x1.e5a5c51979477p-126}, /* 10: -8.896819697389651e-22, -2.2299841339497523e-38 */
    {0x1.f2cf4d8758424p-80, -0x1.681588a0c67cbp-134},  /* 11: 1.6117413151347128e-24, -6.458692080872619e-41 */
};

/* The first 1280 fractional bits of 2/pi, 32 to a word, most significant
 * first: 2/pi = sum_j word[j] * 2^(-32 (j + 1)).  Enough for the accurate
 * reduction of any finite binary64.  Written by tools/gen_two_over_pi.py
 * (MPFR at 1400 bits); a test re-derives it. */
static const uint32_t _tamvex_two_over_pi_bits[40] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, /* words 0-3 */
    0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561, /* words 4-7 */
    0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, /* words 8-11 */
    0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484, /* words 12-15 */
    0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, /* words 16-19 */
    0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F, /* words 20-23 */
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, /* words 24-27 */
    0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B, /* words 28-31 */
    0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08, /* words 32-35 */
    0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D, /* words 36-39 */
};

/* ---- end of the sine and cosine section ---- */

#endif /* TAMVEX_CONSTS_H */
