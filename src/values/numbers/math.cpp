/*
 * Runtime math functions on doubles, most of them handed straight to the C++ library. The arc
 * functions screen their range first, and Max and Min start from two values and fold a ParamArray
 * into the result.
 */
#include "duzevu/math.h"

#include <cmath>
#include <limits>

#include "values/numbers/param_array.h"

using namespace duzevu;

namespace {

// Whatever sign and payload the C library would give its own.
double ReturnNaN() { return std::numeric_limits<double>::quiet_NaN(); }

// Both give b when either is NaN.
double Larger(double a, double b) { return a > b ? a : b; }
double Smaller(double a, double b) { return a < b ? a : b; }

}  // namespace

double RuntimeAbs(double x) { return x < 0 ? -x : x; }
// Each comparison counts as 0 or 1, so the answer is -1, 0 or 1, and NaN gives 0.
int32_t RuntimeSign(double x) { return (x > 0) - (x < 0); }
double RuntimeSqrt(double x) { return std::sqrt(x); }
// NaN fails this comparison and passes through std::acos, which gives NaN as well.
double RuntimeACos(double x) { return std::abs(x) > 1 ? ReturnNaN() : std::acos(x); }
double RuntimeASin(double x) { return std::abs(x) > 1 ? ReturnNaN() : std::asin(x); }
double RuntimeATan(double x) { return std::atan(x); }
double RuntimeATan2(double y, double x) { return std::atan2(y, x); }
double RuntimeCos(double x) { return std::cos(x); }
double RuntimeSin(double x) { return std::sin(x); }
double RuntimeTan(double x) { return std::tan(x); }
double RuntimeExp(double x) { return std::exp(x); }
double RuntimeLog(double x) { return std::log(x); }
double RuntimePow(double base, double exponent) { return std::pow(base, exponent); }
double RuntimeCeil(double x) { return std::ceil(x); }
double RuntimeFloor(double x) { return std::floor(x); }
double RuntimeRound(double x) { return std::round(x); }
// The fold passes the element as a and the running result as b, so a NaN element is skipped but a
// NaN result stays. Max(NaN, 1, 5) gives 5, while Max(1, NaN, 5) gives NaN.
double RuntimeMax(double a, double b, RuntimeArray* more) { return FoldParamArray(Larger(a, b), more, Larger); }
double RuntimeMin(double a, double b, RuntimeArray* more) { return FoldParamArray(Smaller(a, b), more, Smaller); }
