#include "platform/core/PortableMath.h"

// No C library header here: this file also defines the C library's float trig names (below), so that
// Bullet, a shared library on the desktop and a static one in the page, calls these too.

namespace engine {

namespace {

constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoOverPi = 0.63661977236758134308;
// pi/2 in two parts: the first has 33 significant bits, so k * kHalfPiHigh is exact for |k| < 2^20.
constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
constexpr double kHalfPiLow = 6.07710050650619224932e-11;
// Beyond this the quarter-turn count no longer fits the exact product; such angles mean nothing to a
// game, and a plain-arithmetic answer is still the same everywhere.
constexpr double kReduceLimit = 1.0e6;
constexpr double kRoundMagic = 6755399441055744.0;  // 1.5 * 2^52: adding it rounds to an integer

bool IsNan(double x) {
    return x != x;
}

bool IsInf(double x) {
    return x - x != x - x && !IsNan(x);
}

bool SignBit(double x) {
    unsigned long long bits;
    __builtin_memcpy(&bits, &x, sizeof bits);
    return (bits >> 63) != 0;
}

double Abs(double x) {
    return SignBit(x) ? -x : x;
}

double Sqrt(double x) {
    return __builtin_sqrt(x);
}

// sin and cos on [-pi/4, pi/4]: Taylor series to the term below double's rounding.
double SinKernel(double r) {
    const double r2 = r * r;
    double p = 1.0 / 355687428096000.0;  // 1/17!
    p = p * r2 - 1.0 / 1307674368000.0;  // 1/15!
    p = p * r2 + 1.0 / 6227020800.0;     // 1/13!
    p = p * r2 - 1.0 / 39916800.0;       // 1/11!
    p = p * r2 + 1.0 / 362880.0;         // 1/9!
    p = p * r2 - 1.0 / 5040.0;           // 1/7!
    p = p * r2 + 1.0 / 120.0;            // 1/5!
    p = p * r2 - 1.0 / 6.0;              // 1/3!
    return r + r * r2 * p;
}

double CosKernel(double r) {
    const double r2 = r * r;
    double p = 1.0 / 20922789888000.0;  // 1/16!
    p = p * r2 - 1.0 / 87178291200.0;   // 1/14!
    p = p * r2 + 1.0 / 479001600.0;     // 1/12!
    p = p * r2 - 1.0 / 3628800.0;       // 1/10!
    p = p * r2 + 1.0 / 40320.0;         // 1/8!
    p = p * r2 - 1.0 / 720.0;           // 1/6!
    p = p * r2 + 1.0 / 24.0;            // 1/4!
    p = p * r2 - 1.0 / 2.0;             // 1/2!
    return 1.0 + r2 * p;
}

// x = k * pi/2 + r with |r| <= pi/4 (about); returns k mod 4.
int Reduce(double x, double& r) {
    if (Abs(x) <= 0.78539816339744830962) {
        r = x;
        return 0;
    }
    const double k = (x * kTwoOverPi + kRoundMagic) - kRoundMagic;
    r = (x - k * kHalfPiHigh) - k * kHalfPiLow;
    const long long quarter = static_cast<long long>(k);
    return static_cast<int>(quarter & 3);
}

void SinCosDouble(float x, double& sine, double& cosine) {
    const double d = x;
    if (IsNan(d) || IsInf(d)) {
        sine = cosine = d - d;
        return;
    }
    if (Abs(d) > kReduceLimit) {
        sine = 0.0;
        cosine = 1.0;
        return;
    }
    double r;
    const int quarter = Reduce(d, r);
    const double s = SinKernel(r);
    const double c = CosKernel(r);
    switch (quarter) {
        case 0:
            sine = s;
            cosine = c;
            break;
        case 1:
            sine = c;
            cosine = -s;
            break;
        case 2:
            sine = -s;
            cosine = -c;
            break;
        default:
            sine = -c;
            cosine = s;
            break;
    }
}

// atan on [0, inf]: two half-angle steps bring the argument under tan(pi/16), then a series.
double AtanPositive(double a) {
    const bool inverted = a > 1.0;
    if (inverted) {
        a = 1.0 / a;
    }
    a = a / (1.0 + Sqrt(1.0 + a * a));
    a = a / (1.0 + Sqrt(1.0 + a * a));
    const double a2 = a * a;
    double p = 1.0 / 25.0;
    for (int n = 23; n >= 3; n -= 2) {
        p = 1.0 / n - a2 * p;
    }
    double angle = 4.0 * (a - a * a2 * p);
    if (inverted) {
        angle = kHalfPi - angle;
    }
    return angle;
}

double AtanDouble(double x) {
    if (IsNan(x)) {
        return x;
    }
    const double angle = AtanPositive(Abs(x));
    return SignBit(x) ? -angle : angle;
}

double Atan2Double(double y, double x) {
    if (IsNan(x) || IsNan(y)) {
        return x + y;
    }
    const bool negativeY = SignBit(y);
    if (y == 0.0) {
        // atan2(+-0, x): +-0 for x > 0 or +0, +-pi for x < 0 or -0.
        const double angle = SignBit(x) ? kPi : 0.0;
        return negativeY ? -angle : angle;
    }
    if (IsInf(x) || IsInf(y)) {
        double angle;
        if (IsInf(x) && IsInf(y)) {
            angle = SignBit(x) ? 3.0 * kPi / 4.0 : kPi / 4.0;
        } else if (IsInf(y)) {
            angle = kHalfPi;
        } else {
            angle = SignBit(x) ? kPi : 0.0;
        }
        return negativeY ? -angle : angle;
    }
    if (x == 0.0) {
        return negativeY ? -kHalfPi : kHalfPi;
    }
    const double angle = AtanPositive(Abs(y) / Abs(x));
    const double folded = SignBit(x) ? kPi - angle : angle;
    return negativeY ? -folded : folded;
}

}  // namespace

float PortableSin(float x) {
    double s;
    double c;
    SinCosDouble(x, s, c);
    // sin(x) = x for the smallest x: keep the sign of zero.
    return x == 0.0f ? x : static_cast<float>(s);
}

float PortableCos(float x) {
    double s;
    double c;
    SinCosDouble(x, s, c);
    return static_cast<float>(c);
}

void PortableSinCos(float x, float& sine, float& cosine) {
    double s;
    double c;
    SinCosDouble(x, s, c);
    sine = x == 0.0f ? x : static_cast<float>(s);
    cosine = static_cast<float>(c);
}

float PortableTan(float x) {
    double s;
    double c;
    SinCosDouble(x, s, c);
    return x == 0.0f ? x : static_cast<float>(s / c);
}

float PortableAtan(float x) {
    return static_cast<float>(AtanDouble(x));
}

float PortableAtan2(float y, float x) {
    return static_cast<float>(Atan2Double(y, x));
}

float PortableAsin(float x) {
    const double d = x;
    if (IsNan(d) || Abs(d) > 1.0) {
        return static_cast<float>((d - d) / (d - d));
    }
    if (Abs(d) == 1.0) {
        return static_cast<float>(SignBit(d) ? -kHalfPi : kHalfPi);
    }
    if (d == 0.0) {
        return x;
    }
    return static_cast<float>(AtanDouble(d / Sqrt((1.0 - d) * (1.0 + d))));
}

float PortableAcos(float x) {
    const double d = x;
    if (IsNan(d) || Abs(d) > 1.0) {
        return static_cast<float>((d - d) / (d - d));
    }
    if (d == -1.0) {
        return static_cast<float>(kPi);
    }
    return static_cast<float>(2.0 * AtanPositive(Sqrt((1.0 - d) / (1.0 + d))));
}

}  // namespace engine

// The C library's float trig, replaced for the whole program: on the desktop the executable's own
// definitions come before libm's for the shared Bullet libraries, and the page links statically.
extern "C" {
float sinf(float x) {
    return engine::PortableSin(x);
}
float cosf(float x) {
    return engine::PortableCos(x);
}
void sincosf(float x, float* sine, float* cosine) {
    engine::PortableSinCos(x, *sine, *cosine);
}
float tanf(float x) {
    return engine::PortableTan(x);
}
float asinf(float x) {
    return engine::PortableAsin(x);
}
float acosf(float x) {
    return engine::PortableAcos(x);
}
float atanf(float x) {
    return engine::PortableAtan(x);
}
float atan2f(float y, float x) {
    return engine::PortableAtan2(y, x);
}
}
