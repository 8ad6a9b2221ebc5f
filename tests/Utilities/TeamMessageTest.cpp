/*
 * Checks the text form of TeamMessage in both directions and the schedule of reported teammates. A
 * full message has 20 characters: a side letter, three uniform numbers of one character each and
 * four packed floats of four characters each. Messages built by the helpers are encoded, compared
 * piece by piece and decoded again, while malformed ones must be refused without changing the
 * record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Utilities/FloatCodec.h"
#include "Utilities/TeamMessage.h"

namespace
{
// Both positions have a z that is not zero. Only x and y travel in the message, so a decoded
// record has 0 there.
TeamMessage report(int target, int forward1, int forward2)
{
    TeamMessage m;
    m.target = target;
    m.forward1 = forward1;
    m.forward2 = forward2;
    m.targetPos = salt::Vector3f(-3.25f, 1.5f, 0.4f);
    m.ballPos = salt::Vector3f(7.75f, -2.125f, 0.04f);
    return m;
}

// Builds the four characters expected for one float, lowest byte of the packed value first.
std::string packedText(float value)
{
    const unsigned long packed = float2ul(value);
    std::string text;
    for (int i = 0; i < 4; ++i)
    {
        text += static_cast<char>((packed >> (8 * i)) & 0xffu);
    }
    return text;
}

// A well-formed left-side message reporting teammate 3, with forwards 9 and 10.
std::string validMessage()
{
    return report(3, 9, 10).encode(1);
}
} // namespace

TEST(TeamMessageTest, FullFormIsSideThreeUniformNumbersAndFourPackedFloats)
{
    const std::string text = validMessage();
    ASSERT_EQ(text.size(), 20u);
    // A uniform number is sent as the character '0' plus the number: 3 gives '3', 9 gives '9' and
    // 10 gives ':'. In the same way 11 gives ';' below. Side 1 is the letter l, side 2 the letter
    // r.
    EXPECT_EQ(text.substr(0, 4), "l39:");
    EXPECT_EQ(text.substr(4, 4), packedText(-3.25f));
    EXPECT_EQ(text.substr(8, 4), packedText(1.5f));
    EXPECT_EQ(text.substr(12, 4), packedText(7.75f));
    EXPECT_EQ(text.substr(16, 4), packedText(-2.125f));

    EXPECT_EQ(report(11, 1, 2).encode(2).substr(0, 4), "r;12");
}

TEST(TeamMessageTest, UnknownSideSendsThePositionsAlone)
{
    const TeamMessage m = report(3, 9, 10);
    const std::string full = m.encode(1);
    for (int side : {0, 3, -1})
    {
        // Without a side the four leading characters are left out, which leaves the 16 characters
        // of the positions.
        EXPECT_EQ(m.encode(side), full.substr(4)) << side;
    }
}

TEST(TeamMessageTest, DecodeReadsWhatEncodeWrote)
{
    TeamMessage heard;
    ASSERT_TRUE(heard.decode(report(11, 10, 1).encode(2)));
    EXPECT_EQ(heard.side, 'r');
    EXPECT_EQ(heard.target, 11);
    EXPECT_EQ(heard.forward1, 10);
    EXPECT_EQ(heard.forward2, 1);
    EXPECT_NEAR(heard.targetPos.x(), -3.25f, 1e-4f);
    EXPECT_NEAR(heard.targetPos.y(), 1.5f, 1e-4f);
    EXPECT_EQ(heard.targetPos.z(), 0.0f);
    EXPECT_NEAR(heard.ballPos.x(), 7.75f, 1e-4f);
    EXPECT_NEAR(heard.ballPos.y(), -2.125f, 1e-4f);
    EXPECT_EQ(heard.ballPos.z(), 0.0f);
}

TEST(TeamMessageTest, DecodeRejectsMalformedMessagesAndKeepsTheRecord)
{
    const std::string good = validMessage();
    auto withCharacter = [&good](std::size_t index, char c)
    {
        std::string text = good;
        text[index] = c;
        return text;
    };
    // The first four have wrong lengths: 0, 19, 21 and 16. The others have 20 characters but a
    // wrong side letter or a number outside 1 to 11: '0' stands for 0, '<' for 12 and '/' for -1.
    // '\xc1' is negative where char is signed.
    const std::string cases[] = {
        "",
        good.substr(0, 19),
        good + "x",
        good.substr(4),
        withCharacter(0, 'x'),
        withCharacter(0, 'L'),
        withCharacter(1, '0'),
        withCharacter(1, '<'),
        withCharacter(2, 'A'),
        withCharacter(3, '\x7f'),
        withCharacter(1, '\xc1'),
        withCharacter(3, '/'),
        "a0010:reWjzRU0x5PKEk",
    };
    for (std::string const& text : cases)
    {
        // The record starts with numbers other than the 3, 9 and 10 of the message, so a partial
        // write would show. The target position has the same x and y, but a decoded one would have
        // z 0 instead of 0.4.
        TeamMessage heard = report(5, 6, 7);
        EXPECT_FALSE(heard.decode(text)) << "'" << text << "'";
        EXPECT_EQ(heard.target, 5);
        EXPECT_EQ(heard.forward1, 6);
        EXPECT_EQ(heard.forward2, 7);
        EXPECT_EQ(heard.targetPos, salt::Vector3f(-3.25f, 1.5f, 0.4f));
    }
}

TEST(TeamMessageTest, GarbledPositionsStillDecodeToFiniteValues)
{
    // The header is valid, side l with numbers 1, 2 and 3, and 16 arbitrary bytes complete the
    // length of 20. Decoding therefore succeeds, and the values must still be finite.
    std::string text = "l123";
    for (int i = 0; i < 16; ++i)
    {
        text += static_cast<char>(i % 2 == 0 ? '\x01' : '\xff');
    }
    TeamMessage heard;
    ASSERT_TRUE(heard.decode(text));
    EXPECT_TRUE(std::isfinite(heard.targetPos.x()) && std::isfinite(heard.targetPos.y()));
    EXPECT_TRUE(std::isfinite(heard.ballPos.x()) && std::isfinite(heard.ballPos.y()));
}

TEST(TeamMessageTest, ScheduleReportsEachTeammateTwiceInTwentySteps)
{
    for (int cycle = 0; cycle < 40; ++cycle)
    {
        // Each teammate holds two cycles in a row, from 2 to 11. Cycle 16 gives 2 + 16 / 2 = 10,
        // cycle 19 gives 2 + 9 = 11, and cycle 20 starts again at 2.
        EXPECT_EQ(TeamMessage::scheduledTeammate(cycle), 2 + (cycle % 20) / 2) << cycle;
    }
    EXPECT_EQ(TeamMessage::scheduledTeammate(16), 10);
    EXPECT_EQ(TeamMessage::scheduledTeammate(19), 11);
    EXPECT_EQ(TeamMessage::scheduledTeammate(20), 2);
}
