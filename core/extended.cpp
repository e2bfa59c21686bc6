// SPDX-License-Identifier: MIT
#include "extended.h"

#include <bit>

namespace {

// Just enough of an unsigned 128-bit integer; spelled out because not every compiler has one.
struct U128
{
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
};

U128 mul64(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t aLo = a & 0xFFFFFFFFu, aHi = a >> 32;
    const std::uint64_t bLo = b & 0xFFFFFFFFu, bHi = b >> 32;
    const std::uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
    const std::uint64_t mid = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    return U128 { hh + (lh >> 32) + (hl >> 32) + (mid >> 32), (mid << 32) | (ll & 0xFFFFFFFFu) };
}

int bitLength(const U128& v)
{
    return v.hi ? 64 + static_cast<int>(std::bit_width(v.hi)) : static_cast<int>(std::bit_width(v.lo));
}

U128 shiftLeft(const U128& v, int n)
{
    if (n <= 0) {
        return v;
    }
    if (n >= 128) {
        return {};
    }
    if (n >= 64) {
        return U128 { v.lo << (n - 64), 0 };
    }
    return U128 { (v.hi << n) | (v.lo >> (64 - n)), v.lo << n };
}

U128 shiftRight(const U128& v, int n)
{
    if (n <= 0) {
        return v;
    }
    if (n >= 128) {
        return {};
    }
    if (n >= 64) {
        return U128 { 0, v.hi >> (n - 64) };
    }
    return U128 { v.hi >> n, (v.lo >> n) | (v.hi << (64 - n)) };
}

U128 lowBits(const U128& v, int n)
{
    if (n >= 128) {
        return v;
    }
    if (n >= 64) {
        return U128 { v.hi & ((std::uint64_t { 1 } << (n - 64)) - 1), v.lo };
    }
    return U128 { 0, n > 0 ? v.lo & ((std::uint64_t { 1 } << n) - 1) : 0 };
}

int compare(const U128& a, const U128& b)
{
    if (a.hi != b.hi) {
        return a.hi < b.hi ? -1 : 1;
    }
    if (a.lo != b.lo) {
        return a.lo < b.lo ? -1 : 1;
    }
    return 0;
}

U128 add(const U128& a, const U128& b)
{
    const std::uint64_t lo = a.lo + b.lo;
    return U128 { a.hi + b.hi + (lo < a.lo ? 1 : 0), lo };
}

U128 subtract(const U128& a, const U128& b)
{
    return U128 { a.hi - b.hi - (a.lo < b.lo ? 1 : 0), a.lo - b.lo };
}

bool isZero(const U128& v)
{
    return v.hi == 0 && v.lo == 0;
}

enum class Rounding { NearestEven, HalfAwayFromZero };

// Rounds the exact value magnitude * 2^exponent to `bits` significant bits.
Extended round(bool negative, const U128& magnitude, int exponent, int bits, Rounding mode)
{
    if (isZero(magnitude)) {
        return Extended {};
    }
    const int length = bitLength(magnitude);
    const int drop = length - bits;
    std::uint64_t kept = 0;
    int keptExponent = exponent;
    if (drop <= 0) {
        kept = magnitude.lo; // length <= bits <= 64, so it all sits in the low word
    } else {
        kept = shiftRight(magnitude, drop).lo;
        keptExponent += drop;
        const U128 rest = lowBits(magnitude, drop);
        const U128 half = shiftLeft(U128 { 0, 1 }, drop - 1);
        const int versusHalf = compare(rest, half);
        const bool up = mode == Rounding::HalfAwayFromZero ? versusHalf >= 0
                                                           : versusHalf > 0 || (versusHalf == 0 && (kept & 1) != 0);
        if (up) {
            ++kept;
            if (bits < 64 ? kept == (std::uint64_t { 1 } << bits) : kept == 0) {
                // Carried into a new top bit: the value is now a power of two.
                kept = std::uint64_t { 1 } << (bits - 1);
                ++keptExponent;
            }
        }
    }
    // Normalize so the top bit of the 64-bit significand is set.
    const int keptLength = static_cast<int>(std::bit_width(kept));
    return Extended { negative, keptExponent - (64 - keptLength), kept << (64 - keptLength) };
}

} // namespace

Extended Extended::fromInt(std::int64_t value)
{
    const bool negative = value < 0;
    const std::uint64_t magnitude
        = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return round(negative, U128 { 0, magnitude }, 0, 64, Rounding::NearestEven);
}

Extended Multiply(const Extended& a, const Extended& b)
{
    return round(a.negative != b.negative, mul64(a.significand, b.significand), a.exponent + b.exponent, 64,
                 Rounding::NearestEven);
}

Extended Add(const Extended& a, const Extended& b)
{
    if (a.isZero()) {
        return b;
    }
    if (b.isZero()) {
        return a;
    }
    const Extended& big = a.exponent >= b.exponent ? a : b;
    const Extended& small = a.exponent >= b.exponent ? b : a;
    const int gap = big.exponent - small.exponent;
    U128 bigPart;
    U128 smallPart;
    int exponent = small.exponent;
    if (gap <= 64) {
        bigPart = shiftLeft(U128 { 0, big.significand }, gap);
        smallPart = U128 { 0, small.significand };
    } else {
        // Far apart: keep 64 bits below the larger value and fold the rest of the smaller one into a
        // sticky bit, which sits well below the rounding position and so cannot change the result.
        const int shift = gap - 64;
        exponent = big.exponent - 64;
        bigPart = U128 { big.significand, 0 };
        const std::uint64_t shifted = shift >= 64 ? 0 : small.significand >> shift;
        const bool lost = shift >= 64 ? true : (small.significand & ((std::uint64_t { 1 } << shift) - 1)) != 0;
        smallPart = U128 { 0, shifted | (lost ? 1u : 0u) };
    }
    if (big.negative == small.negative) {
        return round(big.negative, add(bigPart, smallPart), exponent, 64, Rounding::NearestEven);
    }
    const int order = compare(bigPart, smallPart);
    if (order == 0) {
        return Extended {};
    }
    return order > 0 ? round(big.negative, subtract(bigPart, smallPart), exponent, 64, Rounding::NearestEven)
                     : round(small.negative, subtract(smallPart, bigPart), exponent, 64, Rounding::NearestEven);
}

std::int64_t Truncate(const Extended& value)
{
    if (value.isZero() || value.exponent <= -64) {
        return 0;
    }
    std::uint64_t magnitude = 0;
    if (value.exponent < 0) {
        magnitude = value.significand >> -value.exponent;
    } else {
        // Out of range for the callers here; saturate instead of shifting bits away.
        magnitude = value.exponent == 0 ? value.significand : ~std::uint64_t { 0 };
    }
    magnitude &= 0x7FFFFFFFFFFFFFFFu;
    const auto signedMagnitude = static_cast<std::int64_t>(magnitude);
    return value.negative ? -signedMagnitude : signedMagnitude;
}

Extended StoreReal48(const Extended& value)
{
    if (value.isZero()) {
        return value;
    }
    const Extended stored
        = round(value.negative, U128 { 0, value.significand }, value.exponent, 40, Rounding::HalfAwayFromZero);
    // The 6-byte exponent byte holds 1..255 with bias 129; the leading bit's weight is exponent + 63.
    if (stored.exponent + 63 < -128) {
        return Extended {};
    }
    return stored;
}
