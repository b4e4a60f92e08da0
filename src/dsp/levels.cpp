// Levels of many powers: the logarithm written out so that it runs in vectors (four doubles
// at a time where the compiler has the notion, one elsewhere), with the same operations in
// the same order in every build, no fused multiply-add, so a level never depends on the
// processor or on where in an array its power stands.
//
// For a ratio r = 2^k m with m in [sqrt(1/2), sqrt(2)) and f = m - 1 (exact):
// ln(m) = 2 atanh(s) with s = f / (2 + f), |s| < 0.172, written 2 s + s R(s^2) with the
// minimax polynomial R of fdlibm's log (Sun Microsystems; error below 2^-58);
// then 10 log10(r) = k 10 log10(2) + ln(m) 10 / ln(10). The work is split into two passes over
// a short run of values held near the processor: exponent, mantissa and division first, the
// polynomial second, which keeps the dependent steps of each value short enough for many
// values to be worked on at once.

#include "dsp/levels.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "dsp/vector_clones.hpp"

// The wide copies never fuse (vector_clones.hpp); this keeps a compiler that makes no copies
// from fusing the polynomial's products and sums on its own.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace dsp {

double default_reference(std::string_view unit) {
    for (const auto& [name, ref] : DB_REFERENCE) {
        if (name == unit) return ref;
    }
    return 1.0;
}

namespace {

using Bits = std::uint64_t;

#if defined(__GNUC__)
// The helpers below take and give vectors by value; they are always inlined, so no vector
// ever crosses a call and the compiler's note on vector calling conventions does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
typedef double Four __attribute__((vector_size(4 * sizeof(double))));
typedef std::uint64_t FourBits __attribute__((vector_size(4 * sizeof(double))));
typedef std::int64_t FourSigned __attribute__((vector_size(4 * sizeof(double))));
constexpr std::size_t WIDTH = 4;
#define ORVANE_INLINE __attribute__((always_inline)) inline

ORVANE_INLINE FourBits bits_of(Four v) { return (FourBits)v; }
ORVANE_INLINE Four double_of(FourBits b) { return (Four)b; }
// All ones where the signed reading of b is above `limit`.
ORVANE_INLINE FourBits above(FourBits b, std::int64_t limit) {
    return (FourBits)((FourSigned)b > limit);
}
ORVANE_INLINE void load(Four& v, const double* p) { std::memcpy(&v, p, sizeof v); }
ORVANE_INLINE void store(double* p, const Four& v) { std::memcpy(p, &v, sizeof v); }
ORVANE_INLINE bool any(FourBits b) { return (b[0] | b[1] | b[2] | b[3]) != 0; }
#else
constexpr std::size_t WIDTH = 1;
#define ORVANE_INLINE inline
#endif

ORVANE_INLINE Bits bits_of(double v) { return std::bit_cast<Bits>(v); }
ORVANE_INLINE double double_of(Bits b) { return std::bit_cast<double>(b); }
ORVANE_INLINE Bits above(Bits b, std::int64_t limit) {
    return static_cast<std::int64_t>(b) > limit ? ~Bits{0} : Bits{0};
}
ORVANE_INLINE void load(double& v, const double* p) { v = *p; }
ORVANE_INLINE void store(double* p, const double& v) { *p = v; }
ORVANE_INLINE bool any(Bits b) { return b != 0; }

constexpr double POSITIVE_INFINITY = std::numeric_limits<double>::infinity();
constexpr Bits MANTISSA = (Bits{1} << 52) - 1;
constexpr Bits ONE = std::bit_cast<Bits>(1.0);
// Adding this to a ratio's bits carries into its exponent exactly when its mantissa is at
// least sqrt(2): the bits of 2 - sqrt(2) as a mantissa.
constexpr Bits TO_HALF = ONE - 0x3fe6a09e667f3bcdULL;  // 1 - bits of sqrt(1/2)
constexpr double TWO_52 = 4503599627370496.0;
constexpr Bits TWO_52_BITS = std::bit_cast<Bits>(TWO_52);

// Ratios whose bits lie strictly between those of LOWEST_RATIO and of +infinity are the
// normal case; the others (the floor, zero, negative, infinite, NaN) are marked: their bits
// moved by SHIFT then read as signed lie above LIMIT.
constexpr Bits FIRST_NORMAL = std::bit_cast<Bits>(LOWEST_RATIO) + 1;
constexpr Bits NORMALS = std::bit_cast<Bits>(POSITIVE_INFINITY) - FIRST_NORMAL;
constexpr Bits SIGN = Bits{1} << 63;
constexpr Bits SHIFT = SIGN - FIRST_NORMAL;
constexpr auto LIMIT = static_cast<std::int64_t>(NORMALS - SIGN - 1);

// R(z) of ln(1 + f) = 2 s + s R(s^2).
constexpr double LG1 = 6.666666666666735130e-01;
constexpr double LG2 = 3.999999999940941908e-01;
constexpr double LG3 = 2.857142874366239149e-01;
constexpr double LG4 = 2.222219843214978396e-01;
constexpr double LG5 = 1.818357216161805012e-01;
constexpr double LG6 = 1.531383769920937332e-01;
constexpr double LG7 = 1.479819860511658591e-01;

constexpr double DB_PER_OCTAVE = 3.010299956639812;  // 10 log10(2)
constexpr double DB_PER_NEPER = 4.342944819032518;   // 10 / ln(10)

// First pass for one value (or vector) of powers: the ratio, its power of two k, and s.
template <class V>
ORVANE_INLINE void reduce(V p, double gain, V& ratio, V& k, V& s, decltype(bits_of(V{}))& odd) {
    ratio = p * gain;
    const auto bits = bits_of(ratio);
    odd |= above(bits + SHIFT, LIMIT);
    const auto carried = bits + TO_HALF;
    const V m = double_of((carried & MANTISSA) + (ONE - TO_HALF));  // in [sqrt(1/2), sqrt(2))
    k = double_of((carried >> 52) | TWO_52_BITS) - (TWO_52 + 1023.0);
    const V f = m - 1.0;
    s = f / (2.0 + f);
}

// Second pass: the level from k and s, the polynomial in Estrin's form (short chains).
template <class V>
ORVANE_INLINE V level(V k, V s) {
    const V z = s * s;
    const V w = z * z;
    const V w2 = w * w;
    const V p01 = LG1 + z * LG2;
    const V p23 = LG3 + z * LG4;
    const V p456 = (LG5 + z * LG6) + w * LG7;
    const V R = z * ((p01 + w * p23) + w2 * p456);
    const V ln = s * (2.0 + R);
    return k * DB_PER_OCTAVE + ln * DB_PER_NEPER;
}

// Values worked on per pass: a few kilobytes of intermediate results, which stay in the
// nearest cache between the passes.
constexpr std::size_t RUN = 256;

// The level of a ratio that reduce marked: what power_to_db gives for it.
double marked_level(double ratio, double floor) {
    if (std::isnan(ratio) || ratio == POSITIVE_INFINITY) return ratio;
    return floor;
}

// A whole run of `count` values (a multiple of WIDTH), then the marked ones fixed.
template <class V>
ORVANE_INLINE void levels_of_run(const double* P, std::size_t count, double gain, double floor,
                                 double* out) {
    alignas(64) double ratio[RUN], k[RUN], s[RUN];
    decltype(bits_of(V{})) odd{};
    constexpr std::size_t lanes = sizeof(V) / sizeof(double);
    for (std::size_t i = 0; i < count; i += lanes) {
        V p, r, kv, sv;
        load(p, P + i);
        reduce(p, gain, r, kv, sv, odd);
        store(ratio + i, r);
        store(k + i, kv);
        store(s + i, sv);
    }
    for (std::size_t i = 0; i < count; i += lanes) {
        V kv, sv;
        load(kv, k + i);
        load(sv, s + i);
        store(out + i, level(kv, sv));
    }
    if (any(odd))
        for (std::size_t i = 0; i < count; ++i)
            if (!(ratio[i] > LOWEST_RATIO && ratio[i] < POSITIVE_INFINITY))
                out[i] = marked_level(ratio[i], floor);
}

}  // namespace

ORVANE_WIDE_VECTOR_CLONES
void power_levels(std::span<const double> P, double gain, std::span<double> out) {
    if (out.size() != P.size())
        throw std::invalid_argument("power_levels: the levels and the powers differ in size");
    const double floor = power_to_db(0.0, 1.0);
    const std::size_t n = P.size();
    std::size_t i = 0;
#if defined(__GNUC__)
    const std::size_t whole = n / WIDTH * WIDTH;
    for (; i < whole; i += RUN)
        levels_of_run<Four>(P.data() + i, std::min(RUN, whole - i), gain, floor, out.data() + i);
    i = whole;
#endif
    // The last few values one at a time: the same steps, so the same levels.
    for (; i < n; i += RUN)
        levels_of_run<double>(P.data() + i, std::min(RUN, n - i), gain, floor, out.data() + i);
}

}  // namespace dsp
