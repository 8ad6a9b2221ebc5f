/*
 * Converts between a float and four printable characters that hold the sign, the exponent and the
 * top 18 of the 23 mantissa bits. float2ul limits the value to what the exponent field can carry,
 * cuts it into groups of six bits and maps each with printable; ul2float undoes this with groupOf.
 * Both directions must change together.
 */
#include "Utilities/FloatCodec.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr unsigned sixBits = 63u;
constexpr unsigned backslash = 92u;
constexpr unsigned fullStop = 46u;
constexpr float smallestSent = 1.0f / 32768.0f; // 2^-15
constexpr float largestSent = 65535.99609375f;  // the largest float below 2^16

// The exponent travels in five bits: outside these magnitudes it would wrap into a wrong value.
float representable(float value)
{
    if (std::isnan(value))
    {
        return 0.0f;
    }
    const float magnitude = std::fabs(value);
    if (magnitude < smallestSent)
    {
        return std::copysign(0.0f, value);
    }
    // 2^16 has exponent 143, whose offset of 16 would set the bit that marks small exponents and
    // decode to about 1.0.
    if (magnitude > largestSent)
    {
        return std::copysign(largestSent, value);
    }
    return value;
}

// Group 63 stays '?', since 127 is the delete character; the others become 64 to 126, with '.' in
// place of the backslash (group 28).
unsigned printable(unsigned group)
{
    const unsigned c = group == sixBits ? group : (group | 64u);
    return c == backslash ? fullStop : c;
}

unsigned groupOf(unsigned character)
{
    // The full stop needs its own case: its low six bits are 46, the group that 'n' stands for.
    return character == fullStop ? (backslash & sixBits) : (character & sixBits);
}
} // namespace

unsigned long float2ul(float value)
{
    const float sent = representable(value);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &sent, sizeof bits);

    const unsigned c0 = (bits >> 5) & sixBits;
    const unsigned c1 = (bits >> 11) & sixBits;
    const unsigned c2 = (bits >> 17) & sixBits;
    const unsigned exponent = (bits >> 23) & 0xffu;
    const unsigned sign = bits >> 31;
    // Bit 4 marks an exponent below 127 and the low four bits hold the distance: 0.75 has exponent
    // 126 and gives 17, 2.5 has 128 and gives 1.
    unsigned c3 = exponent > 126u ? ((exponent - 127u) & 31u) : (((127u - exponent) & 31u) | 16u);
    c3 |= sign << 5;

    return static_cast<unsigned long>(printable(c0)) | (static_cast<unsigned long>(printable(c1)) << 8) |
           (static_cast<unsigned long>(printable(c2)) << 16) |
           (static_cast<unsigned long>(printable(c3)) << 24);
}

float ul2float(unsigned long packed)
{
    const unsigned c0 = groupOf(packed & 0xffu);
    const unsigned c1 = groupOf((packed >> 8) & 0xffu);
    const unsigned c2 = groupOf((packed >> 16) & 0xffu);
    unsigned c3 = groupOf((packed >> 24) & 0xffu);

    const std::uint32_t sign = c3 >> 5;
    c3 &= 31u;
    const std::uint32_t exponent = (c3 & 16u) != 0 ? 127u - (c3 & 15u) : c3 + 127u;
    // The dropped low bits decode to their midpoint.
    const std::uint32_t bits = (sign << 31) | (exponent << 23) | (c2 << 17) | (c1 << 11) | (c0 << 5) | 16u;
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
