// Portable Extended elementary functions. Each reduces its argument exactly (or into an
// unevaluated sum hi + lo that carries what one Extended cannot), evaluates a short series on the
// reduced argument and adds the leading terms with their rounding errors kept, so that only the
// final addition rounds at full weight.

#include "core/ExtendedMath.h"

namespace xmath {
namespace {

#include "core/ExtendedMathTables.inc"

/// A value carried as the unevaluated sum hi + lo, lo much smaller than hi.
struct Pair {
    Extended hi, lo;
};

/// a + b as the rounded sum and its exact rounding error (Knuth).
Pair TwoSum(Extended a, Extended b) {
    const Extended s = a + b;
    const Extended bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

/// a split into two halves of at most 32 significant bits each (Veltkamp), whose products are
/// exact in the 64-bit significand. |a| must stay far below the overflow threshold.
Pair Split(Extended a) {
    const Extended c = 4294967297.0L * a;  // 2^32 + 1
    const Extended hi = c - (c - a);
    return {hi, a - hi};
}

/// a * b as the rounded product and its exact rounding error (Dekker).
Pair TwoProduct(Extended a, Extended b) {
    const Extended p = a * b;
    const Pair A = Split(a);
    const Pair B = Split(b);
    return {p, ((A.hi * B.hi - p) + A.hi * B.lo + A.lo * B.hi) + A.lo * B.lo};
}

/// n / d for d > 0, to about twice the working precision: the rounded quotient and the
/// correction from its exact remainder.
Pair Divide(Pair n, Pair d) {
    const Extended q = n.hi / d.hi;
    const Pair p = TwoProduct(q, d.hi);
    const Extended remainder = ((n.hi - p.hi) - p.lo) + n.lo - q * d.lo;
    return {q, remainder / d.hi};
}

/// Horner's rule over a table of coefficients, highest last.
template <int N>
Extended Horner(const Extended (&c)[N], Extended z) {
    Extended sum = c[N - 1];
    for (int i = N - 2; i >= 0; --i)
        sum = sum * z + c[i];
    return sum;
}

// atan(t) = t + t z (-1/3 + z/5 - ...), z = t^2: six terms leave less than 2^-68 of t for
// |t| < 0.02, the largest reduced argument below.
constexpr Extended kAtanSeries[] = {-1.0L / 3, 1.0L / 5,   -1.0L / 7,
                                    1.0L / 9,  -1.0L / 11, 1.0L / 13};

// log(1 + f) = f - f^2/2 + s (f^2/2 + z (2/3 + 2z/5 + ...)), s = f/(2 + f), z = s^2 <= 0.0295:
// thirteen terms leave less than 2^-68.
constexpr Extended kLogSeries[] = {2.0L / 3,  2.0L / 5,  2.0L / 7,  2.0L / 9,  2.0L / 11,
                                   2.0L / 13, 2.0L / 15, 2.0L / 17, 2.0L / 19, 2.0L / 21,
                                   2.0L / 23, 2.0L / 25, 2.0L / 27};

// sin(r) = r + r z S(z), cos(r) = 1 - z/2 + z^2 C(z), z = r^2 <= 0.62: Taylor's coefficients
// up to the first term below 2^-68.
constexpr Extended kSinSeries[] = {-1.0L / 6,
                                   1.0L / 120,
                                   -1.0L / 5040,
                                   1.0L / 362880,
                                   -1.0L / 39916800,
                                   1.0L / 6227020800,
                                   -1.0L / 1307674368000,
                                   1.0L / 355687428096000,
                                   -1.0L / 121645100408832000};
constexpr Extended kCosSeries[] = {1.0L / 24,
                                   -1.0L / 720,
                                   1.0L / 40320,
                                   -1.0L / 3628800,
                                   1.0L / 479001600,
                                   -1.0L / 87178291200,
                                   1.0L / 20922789888000,
                                   -1.0L / 6402373705728000,
                                   1.0L / 2432902008176640000};

/// A ratio below this has an arctangent that rounds to the ratio itself (the cubic term is
/// below half a unit), and a ratio above its inverse one that rounds next to pi/2.
constexpr Extended kTinyRatio = 0x1p-70L;

/// atan(a) for 0 <= a <= 1 (a = a.hi + a.lo). Beyond the first few points of the table,
/// atan(a) = atan(c) + atan((a - c)/(1 + a c)) with c = j/128 the nearest table point; the
/// reduced argument is formed to twice the working precision, so that its own rounding does not
/// reach the result.
Pair AtanUpToOne(Pair a) {
    const int j = static_cast<int>(a.hi * 128 + 0.5L);
    if (j <= 2) {
        const Extended z = a.hi * a.hi;
        // a.lo enters to first order, through the derivative 1/(1 + a^2).
        return {a.hi, (a.lo - a.lo * z) + a.hi * (z * Horner(kAtanSeries, z))};
    }
    const Extended c = j * 0x1p-7L;
    const Pair num = TwoSum(a.hi - c, a.lo);  // a.hi - c is exact: both lie within a factor 2
    const Pair ac = TwoProduct(a.hi, c);
    Pair den = TwoSum(1, ac.hi);
    den.lo += ac.lo + a.lo * c;
    const Pair t = Divide(num, den);
    const Extended z = t.hi * t.hi;
    const Extended small = kAtanTableLo[j] + t.lo + t.hi * (z * Horner(kAtanSeries, z));
    const Pair lead = TwoSum(kAtanTableHi[j], t.hi);
    return {lead.hi, lead.lo + small};
}

/// pi/2 - a, for 0 <= a <= pi/4.
Pair HalfPiMinus(Pair a) {
    const Pair s = TwoSum(kHalfPiHi, -a.hi);
    return {s.hi, s.lo + (kHalfPiLo - a.lo)};
}

/// pi - a, for 0 <= a <= pi/2.
Pair PiMinus(Pair a) {
    const Pair s = TwoSum(kPiHi, -a.hi);
    return {s.hi, s.lo + (kPiLo - a.lo)};
}

/// The angle in [0, pi/2] of the point (x, y) with x, y >= 0, finite and not both zero.
Pair FirstQuadrantAngle(Pair y, Pair x) {
    const bool steep = y.hi > x.hi;
    Pair num = steep ? x : y;
    Pair den = steep ? y : x;
    if (num.hi <= den.hi * kTinyRatio) {
        const Pair angle = {num.hi / den.hi, 0};
        return steep ? HalfPiMinus(angle) : angle;
    }
    // Both are brought next to 1 by the same power of 2, so that the products of the division
    // neither overflow nor underflow.
    const int e = std::ilogb(den.hi);
    num = {std::scalbn(num.hi, -e), std::scalbn(num.lo, -e)};
    den = {std::scalbn(den.hi, -e), std::scalbn(den.lo, -e)};
    const Pair angle = AtanUpToOne(Divide(num, den));
    return steep ? HalfPiMinus(angle) : angle;
}

/// The angle in [0, pi] of (x, y), y >= 0, x of either sign, from the first quadrant's.
Extended UpperHalfAngle(Pair y, Pair x, bool xNegative) {
    const Pair a = FirstQuadrantAngle(y, x);
    const Pair r = xNegative ? PiMinus(a) : a;
    return r.hi + r.lo;
}

Extended WithSignOf(Extended r, Extended x) {
    return std::signbit(x) ? -r : r;
}

/// sqrt(1 - x^2) for |x| <= 1, to about twice the working precision.
Pair SqrtOneMinusSquare(Extended x) {
    const Pair sq = TwoProduct(x, x);
    const Pair d0 = TwoSum(1, -sq.hi);
    const Pair d = TwoSum(d0.hi, d0.lo - sq.lo);
    if (d.hi <= 0) return {0, 0};
    const Extended root = std::sqrt(d.hi);
    const Pair rr = TwoProduct(root, root);
    const Extended remainder = ((d.hi - rr.hi) - rr.lo) + d.lo;
    return {root, remainder / (2 * root)};
}

/// x - k pi/2 for the nearest integer k to x 2/pi (|x| < 2^32), and k mod 4. The first three
/// pieces of pi/2 have 32 bits, so k times each is exact, and x - k piece1 is exact because both
/// lie within a factor 2 of each other.
Pair ReduceByHalfPi(Extended x, int& quadrant) {
    const Extended k = std::nearbyint(x * kTwoOverPi);
    quadrant = static_cast<int>(static_cast<int64_t>(k) & 3);
    const Extended w = x - k * kHalfPiPart1;
    const Pair a = TwoSum(w, -k * kHalfPiPart2);
    const Pair b = TwoSum(a.hi, -k * kHalfPiPart3);
    return TwoSum(b.hi, (a.lo + b.lo) - k * kHalfPiPart4);
}

/// sin(r) for |r| <= pi/4 (slightly beyond is fine), r = r.hi + r.lo.
Extended SinOfReduced(Pair r) {
    const Extended z = r.hi * r.hi;
    // r.lo enters through the derivative cos(r) = 1 - z/2 + ...
    const Extended tail = r.lo * (1 - z / 2) + r.hi * (z * Horner(kSinSeries, z));
    return r.hi + tail;
}

/// cos(r) for |r| <= pi/4, with r^2/2 subtracted from 1 exactly.
Extended CosOfReduced(Pair r) {
    const Pair sq = TwoProduct(r.hi, r.hi);
    const Extended zLo = sq.lo + 2 * r.hi * r.lo;
    const Extended z = sq.hi;
    const Pair w = TwoSum(1, -z / 2);
    return w.hi + ((w.lo - zLo / 2) + z * z * Horner(kCosSeries, z));
}

/// Beyond this the reduction's pieces of pi/2 are no longer exact multiples.
constexpr Extended kReductionBound = 0x1p31L;

}  // namespace

Extended Log(Extended x) {
    if (std::isnan(x)) return x + x;
    if (x < 0) return (x - x) / (x - x);   // invalid operation: NaN
    if (x == 0) return -1 / std::fabs(x);  // division by zero: -inf
    if (std::isinf(x)) return x;
    int k = 0;
    Extended m = std::frexp(x, &k);  // x = m 2^k, m in [1/2, 1)
    if (m < 0.70710678118654752440L) {
        m = 2 * m;
        --k;
    }
    const Extended f = m - 1;  // exact; |f| <= 0.415
    const Extended s = f / (2 + f);
    const Extended z = s * s;
    const Extended R = z * Horner(kLogSeries, z);
    const Pair sq = TwoProduct(f, f);
    const Extended halfSqHi = sq.hi / 2;
    const Extended halfSqLo = sq.lo / 2;
    const Pair lead = TwoSum(f, -halfSqHi);
    const Extended tail = (lead.lo - halfSqLo) + s * (halfSqHi + R);
    if (k == 0) return lead.hi + tail;
    const Pair withExponent = TwoSum(k * kLn2Hi, lead.hi);  // k * kLn2Hi is exact
    return withExponent.hi + (withExponent.lo + (tail + k * kLn2Lo));
}

Extended Atan(Extended x) {
    if (std::isnan(x)) return x + x;
    const Extended ax = std::fabs(x);
    Pair r;
    if (ax <= 1) {
        r = AtanUpToOne({ax, 0});
    } else if (ax < 1 / kTinyRatio) {
        r = HalfPiMinus(AtanUpToOne(Divide({1, 0}, {ax, 0})));
    } else {
        r = {kHalfPiHi, kHalfPiLo - 1 / ax};
    }
    return WithSignOf(r.hi + r.lo, x);
}

Extended Atan2(Extended y, Extended x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const Extended ax = std::fabs(x);
    const Extended ay = std::fabs(y);
    const bool left = std::signbit(x);
    Extended angle;
    if (std::isinf(ax) || std::isinf(ay)) {
        const Extended r = std::isinf(ax) && std::isinf(ay) ? 1 : std::isinf(ax) ? 0 : 2;
        // Both infinite: pi/4 or 3pi/4; x infinite: 0 or pi; y infinite: pi/2.
        angle = r == 1   ? UpperHalfAngle({1, 0}, {1, 0}, left)
                : r == 0 ? (left ? kPiHi + kPiLo : 0)
                         : kHalfPiHi + kHalfPiLo;
    } else if (ay == 0) {
        angle = left ? kPiHi + kPiLo : 0;
    } else if (ax == 0) {
        angle = kHalfPiHi + kHalfPiLo;
    } else {
        angle = UpperHalfAngle({ay, 0}, {ax, 0}, left);
    }
    return WithSignOf(angle, y);
}

Extended Asin(Extended x) {
    if (std::isnan(x)) return x + x;
    const Extended ax = std::fabs(x);
    if (ax > 1) return (x - x) / (x - x);  // invalid operation: NaN
    if (ax == 0) return x;
    const Pair a = FirstQuadrantAngle({ax, 0}, SqrtOneMinusSquare(ax));
    return WithSignOf(a.hi + a.lo, x);
}

Extended Acos(Extended x) {
    if (std::isnan(x)) return x + x;
    const Extended ax = std::fabs(x);
    if (ax > 1) return (x - x) / (x - x);  // invalid operation: NaN
    if (ax == 0) return kHalfPiHi + kHalfPiLo;
    return UpperHalfAngle(SqrtOneMinusSquare(ax), {ax, 0}, std::signbit(x));
}

void SinCos(Extended x, Extended& s, Extended& c) {
    if (!std::isfinite(x)) {
        s = c = x - x;  // NaN; an infinity raises the invalid operation
        return;
    }
    if (x == 0) {
        s = x;
        c = 1;
        return;
    }
    if (std::fabs(x) >= kReductionBound) {
        // Far beyond any angle of the engines: the C library's reduction, which is done in
        // software, so that it too is the same on every processor.
        s = std::sin(x);
        c = std::cos(x);
        return;
    }
    int quadrant = 0;
    const Pair r = std::fabs(x) <= kHalfPiHi / 2 ? Pair{x, 0} : ReduceByHalfPi(x, quadrant);
    const Extended sr = SinOfReduced(r);
    const Extended cr = CosOfReduced(r);
    switch (quadrant) {
        case 0:
            s = sr, c = cr;
            break;
        case 1:
            s = cr, c = -sr;
            break;
        case 2:
            s = -sr, c = -cr;
            break;
        default:
            s = -cr, c = sr;
            break;
    }
}

Extended Sin(Extended x) {
    Extended s, c;
    SinCos(x, s, c);
    return s;
}

Extended Cos(Extended x) {
    Extended s, c;
    SinCos(x, s, c);
    return c;
}

}  // namespace xmath

void Elementary::SinCos(Extended x, Extended& s, Extended& c) const {
    if (Portable()) {
        xmath::SinCos(x, s, c);
    } else {
        long double ls, lc;
        sincosl(x, &ls, &lc);
        s = ls;
        c = lc;
    }
}
