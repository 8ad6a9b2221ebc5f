/*
 * Checks the codec that packs a float into four printable characters held in one unsigned long.
 * float2ul encodes and ul2float decodes; charactersOf and packedOf convert between the packed
 * number and its characters, lowest byte first. The tests fix known codes, the replacement of two
 * unwanted characters, the relative error of a round trip, the clamping of values outside the
 * range, and decoding of bytes that the encoder would not produce.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "Utilities/FloatCodec.h"

namespace
{
// The four characters in message order.
std::string charactersOf(unsigned long packed)
{
    std::string text;
    for (int i = 0; i < 4; ++i)
    {
        text += static_cast<char>((packed >> (8 * i)) & 0xffu);
    }
    return text;
}

unsigned long packedOf(std::string const& text)
{
    unsigned long packed = 0;
    for (int i = 0; i < 4; ++i)
    {
        // The step through unsigned char matters where char is signed: a character above 127 would
        // otherwise be sign-extended and set the bits of its neighbours.
        packed |= static_cast<unsigned long>(static_cast<unsigned char>(text[i])) << (8 * i);
    }
    return packed;
}

float fromBits(std::uint32_t bits)
{
    float value = 0.0f;
    // Copying the bytes gives a float with exactly these bits, without the undefined behaviour of
    // reading an integer through a float pointer.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void expectSafeCharacters(std::string const& text, float value)
{
    for (char c : text)
    {
        const unsigned code = static_cast<unsigned char>(c);
        // The range leaves out the space (32) and the delete character (127), as well as control
        // codes and bytes above ASCII.
        EXPECT_TRUE(code >= 33 && code <= 126) << "value " << value << " code " << code;
        EXPECT_NE(c, '(') << value;
        EXPECT_NE(c, ')') << value;
        EXPECT_NE(c, '\\') << value;
    }
}
} // namespace

TEST(FloatCodecTest, EncodesKnownValues)
{
    struct Case
    {
        float value;
        unsigned char codes[4];
    };
    // Characters 0 to 2 hold six mantissa bits each on top of 64, lowest group first, and
    // character 3 holds sign and exponent. 2.5 is 1.25 * 2^1: the quarter sets bit 4 of the top
    // group, 64 + 16 = 80, and the exponent gives 64 + 1 = 65. A minus sign adds 32.
    const Case cases[] = {
        {1.0f, {64, 64, 64, 64}},
        {-1.0f, {64, 64, 64, 96}},
        {2.5f, {64, 64, 80, 65}},
        {0.0f, {64, 64, 64, 95}},
    };
    for (Case const& c : cases)
    {
        const std::string text = charactersOf(float2ul(c.value));
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(static_cast<unsigned char>(text[i]), c.codes[i]) << c.value << " character " << i;
        }
    }
    // The dropped mantissa bits come back as their midpoint.
    EXPECT_EQ(ul2float(float2ul(1.0f)), 1.0f + std::ldexp(1.0f, -19));
    // Zero has no code of its own: it travels as the smallest magnitude, 2^-15, and comes back as
    // that plus the midpoint. Code 95 in the table above is this exponent.
    EXPECT_EQ(ul2float(float2ul(0.0f)), std::ldexp(1.0f, -15) * (1.0f + std::ldexp(1.0f, -19)));
    EXPECT_LT(ul2float(float2ul(-0.0f)), 0.0f);
}

TEST(FloatCodecTest, BackslashAndSixOnesTravelAsFullStopAndQuestionMark)
{
    // 1.0 with the lowest kept mantissa group set to 28 (which would be a backslash) and to 63.
    const float withBackslash = fromBits(0x3f800000u | (28u << 5));
    const float withSixOnes = fromBits(0x3f800000u | (63u << 5));

    const std::string backslashText = charactersOf(float2ul(withBackslash));
    EXPECT_EQ(backslashText[0], '.');
    // The full stop has to be read back as 28. Its own low six bits are 46, which would miss by 18
    // * 2^-18, far outside the tolerance.
    EXPECT_NEAR(ul2float(packedOf(backslashText)), withBackslash, std::ldexp(1.0f, -19));

    const std::string sixOnesText = charactersOf(float2ul(withSixOnes));
    EXPECT_EQ(sixOnesText[0], '?');
    EXPECT_NEAR(ul2float(packedOf(sixOnesText)), withSixOnes, std::ldexp(1.0f, -19));
}

TEST(FloatCodecTest, RoundTripKeepsRelativeErrorBelowTwoToTheMinusEighteen)
{
    const double bound = std::ldexp(1.0, -18);
    std::uint32_t state = 12345u;
    for (int exponent = -15; exponent < 16; ++exponent)
    {
        for (int k = 0; k < 200; ++k)
        {
            // Unsigned arithmetic wraps by definition, and the start value is fixed, so each run
            // tests the same numbers. The top 24 bits become the fraction.
            state = state * 1664525u + 1013904223u;
            // Mantissas spread over [1, 2), both ends included through k = 0.
            const double mantissa = k == 0 ? 1.0 : 1.0 + (state >> 8) / 16777216.0;
            const float magnitude = static_cast<float>(std::ldexp(mantissa, exponent));
            for (float value : {magnitude, -magnitude})
            {
                const unsigned long packed = float2ul(value);
                const float back = ul2float(packed);
                // The difference is taken in double, so that rounding in the test does not blur an
                // error near the bound.
                EXPECT_LT(std::fabs((static_cast<double>(back) - value) / value), bound) << value;
                expectSafeCharacters(charactersOf(packed), value);
            }
        }
    }
    // The largest float below 2^16 has its whole mantissa set, so the three kept groups are all 63
    // and the exponent is the highest one, 15.
    const float justBelowLimit = std::nextafter(65536.0f, 0.0f);
    EXPECT_LT(std::fabs(ul2float(float2ul(justBelowLimit)) - justBelowLimit) / justBelowLimit, bound);
}

TEST(FloatCodecTest, MagnitudesOutsideTheRangeDoNotWrap)
{
    const float smallest = std::ldexp(1.0f, -15);
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float value;
        float expected;
    };
    // Tiny values travel as zero, huge ones as the largest magnitude below 2^16.
    const Case cases[] = {
        {3e-5f, smallest},
        {-3e-5f, -smallest},
        {std::nextafter(smallest, 0.0f), smallest},
        {1e-30f, smallest},
        {65536.0f, 65536.0f},
        {1e9f, 65536.0f},
        {-70000.0f, -65536.0f},
        {inf, 65536.0f},
        {-inf, -65536.0f},
        {std::numeric_limits<float>::quiet_NaN(), smallest},
    };
    for (Case const& c : cases)
    {
        const unsigned long packed = float2ul(c.value);
        // The tolerance is relative and wide enough for the midpoint, about 2e-6, but far too
        // narrow to hide a wrong exponent.
        EXPECT_NEAR(ul2float(packed), c.expected, std::fabs(c.expected) * 1e-5f) << c.value;
        expectSafeCharacters(charactersOf(packed), c.value);
    }
}

TEST(FloatCodecTest, AnyFourCharactersDecodeToAFiniteValueInRange)
{
    for (unsigned position = 0; position < 4; ++position)
    {
        for (unsigned code = 0; code < 256; ++code)
        {
            // Starts from the code of 1.0, four times 64, and replaces one character by each byte
            // value in turn, so bytes the encoder does not write, such as 0, are decoded too.
            const unsigned long packed = (0x40404040ul & ~(0xfful << (8 * position))) |
                                         (static_cast<unsigned long>(code) << (8 * position));
            const float value = ul2float(packed);
            EXPECT_TRUE(std::isfinite(value)) << position << " " << code;
            EXPECT_LT(std::fabs(value), 65536.0f) << position << " " << code;
        }
    }
}
