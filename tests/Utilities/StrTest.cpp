/*
 * Checks how Str turns a configuration text into a bool, int, float or string. Accepted and
 * refused texts are rows of two parameter tables, each with its own fixture, and single tests
 * cover word spellings, range edges, long texts and copies. A refused conversion prints one line
 * with key, text and rule and exits with status 1, so refusals run as death tests that match that
 * line.
 */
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

// GoogleTest finds this function through the namespace of Conversion and uses it to print a
// failing row as its quoted text instead of raw bytes.
void PrintTo(Conversion const& c, std::ostream* out)
{
    *out << "\"" << c.text << "\"";
}

class StrConversionTest : public ::testing::TestWithParam<Conversion>
{
};

struct Refusal
{
    std::string text;
    char const* conversion; // "bool", "int" or "float"
    // End of the expected message. It goes into a regular expression unescaped, so it must hold no
    // special characters.
    char const* rule;
};

void PrintTo(Refusal const& r, std::ostream* out)
{
    *out << r.conversion << " \"" << r.text << "\"";
}

class StrRefusalTest : public ::testing::TestWithParam<Refusal>
{
};
} // namespace

TEST_P(StrConversionTest, ReadsWholeValuesBetweenBlanks)
{
    Conversion const& c = GetParam();
    // The second argument is the key that a refusal message names. No row here is refused, so it
    // does not show.
    Str const value(c.text, "/Kestro/key");
    EXPECT_EQ(value.asBool(), c.asBool);
    EXPECT_EQ(value.asInt(), c.asInt);
    EXPECT_FLOAT_EQ(value.asFloat(), c.asFloat);
    EXPECT_EQ(value.asString(), c.text);
}

// Every row goes through all three conversions, so its text must be valid as bool, int and float
// at once. That leaves spellings of 0 and 1, with or without blanks around them.
INSTANTIATE_TEST_SUITE_P(Texts, StrConversionTest,
                         ::testing::Values(Conversion{"0", false, 0, 0.0f},
                                           Conversion{" 0\n", false, 0, 0.0f}, Conversion{"1", true, 1, 1.0f},
                                           Conversion{"\t1 ", true, 1, 1.0f}));

TEST(StrTest, BooleanWordsInAnyCase)
{
    for (char const* text : {"true", "True", "TRUE", " true "})
    {
        // The text is streamed so that a failure inside the loop tells which spelling broke.
        EXPECT_TRUE(Str(text, "/k").asBool()) << text;
    }
    for (char const* text : {"false", "False", "FALSE", "\nfalse\n"})
    {
        EXPECT_FALSE(Str(text, "/k").asBool()) << text;
    }
}

// Both ends of a 32-bit int are still read exactly. One step further, 2147483648, is among the
// refusals below.
TEST(StrTest, NumbersAtTheEdgesOfTheirRange)
{
    EXPECT_EQ(Str("+7").asInt(), 7);
    EXPECT_EQ(Str("-0").asInt(), 0);
    EXPECT_EQ(Str("2147483647").asInt(), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(Str("-2147483648").asInt(), -2147483647 - 1);
    EXPECT_FLOAT_EQ(Str("-2.75").asFloat(), -2.75f);
    EXPECT_FLOAT_EQ(Str("1e3").asFloat(), 1000.0f);
    EXPECT_FLOAT_EQ(Str(" .5 ").asFloat(), 0.5f);
}

TEST_P(StrRefusalTest, NamesTheKeyAndEndsWithStatusOne)
{
    // In this style the child process runs the test binary afresh instead of going on from a fork.
    // GoogleTest restores its flags after each test, so every test that needs the style sets it
    // itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Refusal const& r = GetParam();
    Str const value(r.text, "/Kestro/server/port");
    std::string const conversion = r.conversion;
    // The anchors make this one line the whole error output. The text itself is matched loosely by
    // .* and so needs no escaping.
    std::string const line = std::string("^/Kestro/server/port holds \".*\": ") + r.rule + "\n$";
    // If the conversion returned instead of exiting, the statement would run to its end and the
    // death test would fail.
    EXPECT_EXIT(
        {
            if (conversion == "bool")
            {
                value.asBool();
            }
            else if (conversion == "int")
            {
                value.asInt();
            }
            else
            {
                value.asFloat();
            }
        },
        ::testing::ExitedWithCode(1), line);
}

// Nothing is read as something else: no trailing text, no wrap past the range, no default for nothing.
INSTANTIATE_TEST_SUITE_P(Texts, StrRefusalTest,
                         ::testing::Values(Refusal{"3500abc", "int", "a whole number is expected"},
                                           Refusal{"4294970796", "int", "a whole number is expected"},
                                           Refusal{"2147483648", "int", "a whole number is expected"},
                                           Refusal{"", "int", "a whole number is expected"},
                                           Refusal{"abc", "int", "a whole number is expected"},
                                           Refusal{"3.5", "int", "a whole number is expected"},
                                           Refusal{"+-3", "int", "a whole number is expected"},
                                           Refusal{"35 00", "int", "a whole number is expected"},
                                           Refusal{"0.08s", "float", "a finite decimal number is expected"},
                                           Refusal{"nan", "float", "a finite decimal number is expected"},
                                           Refusal{"1e999", "float", "a finite decimal number is expected"},
                                           Refusal{"0x10", "float", "a finite decimal number is expected"},
                                           Refusal{"", "float", "a finite decimal number is expected"},
                                           Refusal{"no", "bool", "1, true, 0 or false is expected"},
                                           Refusal{"", "bool", "1, true, 0 or false is expected"},
                                           Refusal{"yes", "bool", "1, true, 0 or false is expected"},
                                           Refusal{"2", "bool", "1, true, 0 or false is expected"}));

TEST(StrTest, LongValueIsShownCutOnOneLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The text has 102 characters: 100 sevens, a line break and an x. The message shows 40 sevens
    // and three dots, so the line break lies beyond the cut and the message stays on one line.
    EXPECT_EXIT(Str(std::string(100, '7') + "\nx", "/Kestro/server/port").asInt(),
                ::testing::ExitedWithCode(1),
                "^/Kestro/server/port holds \"7{40}\\.\\.\\.\": a whole number is expected\n$");
}

TEST(StrTest, CopiesAreIndependent)
{
    Str original("first");
    Str copy = original;
    // Assigning to the original after the copy shows that the two share no text: the copy must
    // still read "first".
    original = Str("second");
    EXPECT_EQ(copy.asString(), "first");
    EXPECT_EQ(original.asString(), "second");
}
