#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "Utilities/Str.h"

namespace
{
struct Conversion
{
    std::string text;
    bool asBool;
    int asInt;
    float asFloat;
};

void PrintTo(Conversion const& c, std::ostream* out)
{
    *out << "\"" << c.text << "\"";
}

class StrConversionTest : public ::testing::TestWithParam<Conversion>
{
};
} // namespace

TEST_P(StrConversionTest, ConvertsLikeTheStandardLibrary)
{
    Conversion const& c = GetParam();
    Str const value(c.text);
    EXPECT_EQ(value.asBool(), c.asBool);
    EXPECT_EQ(value.asInt(), c.asInt);
    EXPECT_FLOAT_EQ(value.asFloat(), c.asFloat);
    EXPECT_EQ(value.asString(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StrConversionTest,
    ::testing::Values(Conversion{"False", false, 0, 0.0f}, Conversion{"0", false, 0, 0.0f},
                      Conversion{"false", true, 0, 0.0f}, Conversion{"FALSE", true, 0, 0.0f},
                      Conversion{" 0", true, 0, 0.0f}, Conversion{"", true, 0, 0.0f},
                      Conversion{"no", true, 0, 0.0f}, Conversion{"1", true, 1, 1.0f},
                      Conversion{" 3200", true, 3200, 3200.0f}, Conversion{"3200abc", true, 3200, 3200.0f},
                      Conversion{"abc", true, 0, 0.0f}, Conversion{"-2.75", true, -2, -2.75f},
                      Conversion{"+7", true, 7, 7.0f}, Conversion{"0.08", true, 0, 0.08f}));

TEST(StrTest, CopiesAreIndependent)
{
    Str original("first");
    Str copy = original;
    original = Str("second");
    EXPECT_EQ(copy.asString(), "first");
    EXPECT_EQ(original.asString(), "second");
}
