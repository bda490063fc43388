/*
 * tamvex_accurate.hpp - the accurate family in the class layer:
 * tvx::acc::exp(float128) and so on, each the flat function of the same
 * name with "acc" (tamvex_acc_exp, tamvex_accurate.h) applied to the member
 * data.  The reference functions tvx::exp, tvx::log, ... keep their bits.
 */
#ifndef TAMVEX_ACCURATE_HPP
#define TAMVEX_ACCURATE_HPP

#include "tamvex.hpp"
#include "tamvex_accurate.h"

namespace tvx {
namespace acc {

inline float128 exp(float128 x) { return tamvex_acc_exp(x.data); }
inline float128 exp2(float128 x) { return tamvex_acc_exp2(x.data); }
inline float128 expm1(float128 x) { return tamvex_acc_expm1(x.data); }
inline float128 log(float128 x) { return tamvex_acc_log(x.data); }
inline float128 log2(float128 x) { return tamvex_acc_log2(x.data); }
inline float128 log10(float128 x) { return tamvex_acc_log10(x.data); }
inline float128 log1p(float128 x) { return tamvex_acc_log1p(x.data); }
inline float128 sqrt(float128 x) { return tamvex_acc_sqrt(x.data); }
inline float128 sinh(float128 x) { return tamvex_acc_sinh(x.data); }
inline float128 cosh(float128 x) { return tamvex_acc_cosh(x.data); }
inline float128 tanh(float128 x) { return tamvex_acc_tanh(x.data); }
inline float128 asinh(float128 x) { return tamvex_acc_asinh(x.data); }
inline float128 acosh(float128 x) { return tamvex_acc_acosh(x.data); }
inline float128 atanh(float128 x) { return tamvex_acc_atanh(x.data); }
inline float128 floor(float128 x) { return tamvex_acc_floor(x.data); }
inline float128 ceil(float128 x) { return tamvex_acc_ceil(x.data); }
inline float128 trunc(float128 x) { return tamvex_acc_trunc(x.data); }
inline float128 rint(float128 x) { return tamvex_acc_rint(x.data); }

}  // namespace acc
}  // namespace tvx

#endif /* TAMVEX_ACCURATE_HPP */
