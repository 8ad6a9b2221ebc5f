/*
 * Holds AppendVelocityText to the text a default std::ostringstream prints for the same float. One
 * test sweeps a dense range of three-decimal values, one takes rounding, exponent and non-finite
 * cases, and the last compares with literal strings, independent of the stream.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "Action/JointVelocity.h"
#include "Action/VelocityText.h"

namespace
{

// What the joint command used to hold for a value: the standard stream's default float text.
std::string streamText(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string velocityText(float value)
{
    // The string starts non-empty, so an append that overwrote or cleared it would fail the
    // comparison.
    std::string out = "(x ";
    AppendVelocityText(out, value);
    return out;
}

TEST(VelocityTextTest, WritesWhatTheStreamWritesForEveryThreeDecimalValueBelowAThousand)
{
    std::ostringstream stream;
    std::string text;
    int differing = 0;
    // Counting in whole thousandths keeps rounding errors from adding up; the sweep stops after
    // five mismatches to keep the failure output short.
    for (int thousandths = -999999; thousandths <= 999999 && differing < 5; ++thousandths)
    {
        float const value = static_cast<float>(thousandths) / 1000.0f;
        // Stream and string are reused across some two million values, so both must be emptied
        // each time.
        stream.str("");
        stream << value;
        text.clear();
        AppendVelocityText(text, value);
        if (text != stream.str())
        {
            ++differing;
            ADD_FAILURE() << thousandths << " thousandths: " << text << " instead of " << stream.str();
        }
    }
}

TEST(VelocityTextTest, WritesWhatTheStreamWritesForOtherValues)
{
    // By default the stream keeps six significant digits, so 1234.5678 becomes 1234.57 and 1e7
    // becomes 1e+07.
    float const values[] = {0.0f,
                            -0.0f,
                            1234.5678f,
                            -1234.5f,
                            999.9995f,
                            1000.0f,
                            1e7f,
                            -3e38f,
                            1e-7f,
                            0.0004f,
                            -0.1234f,
                            1.23456f,
                            6.9813170f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float value : values)
    {
        // Comparing text lets NaN be checked too, which never equals itself as a float.
        EXPECT_EQ(velocityText(value), "(x " + streamText(value)) << value;
        EXPECT_EQ(velocityText(Precision(value, 3.0f)), "(x " + streamText(Precision(value, 3.0f))) << value;
    }
}

TEST(VelocityTextTest, AppendsToWhatIsThere)
{
    EXPECT_EQ(velocityText(-6.981f), "(x -6.981");
    EXPECT_EQ(velocityText(0.05f), "(x 0.05");
    EXPECT_EQ(velocityText(100.0f), "(x 100");
}

} // namespace
