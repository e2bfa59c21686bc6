// SPDX-License-Identifier: MIT
// The runtime's 80-bit extended arithmetic and its 6-byte real stores, emulated with integers so that
// every compiler and CPU rounds the same way. Only what the Internet Time computation needs.
#pragma once

#include <cstdint>

// value = (negative ? -1 : 1) * significand * 2^exponent; significand has its top bit set, or is 0 for zero.
struct Extended
{
    bool negative = false;
    int exponent = 0;
    std::uint64_t significand = 0;

    static Extended fromInt(std::int64_t value);
    // Builds a constant from its 16-bit sign/exponent word and 64-bit significand, as stored in memory.
    static constexpr Extended fromBits(std::uint16_t signExponent, std::uint64_t significand)
    {
        return Extended { (signExponent & 0x8000) != 0, (signExponent & 0x7FFF) - 16383 - 63, significand };
    }

    bool isZero() const
    {
        return significand == 0;
    }
};

// Products and sums rounded to 64 significant bits, to nearest with ties to even.
Extended Multiply(const Extended& a, const Extended& b);
Extended Add(const Extended& a, const Extended& b);

// The integer part, toward zero. Only meaningful for values below 2^63 in magnitude.
std::int64_t Truncate(const Extended& value);

// Stores as a 6-byte real and loads back: 40 significant bits, rounded half away from zero;
// magnitudes below the smallest 6-byte exponent (2^-128) become 0.
Extended StoreReal48(const Extended& value);
