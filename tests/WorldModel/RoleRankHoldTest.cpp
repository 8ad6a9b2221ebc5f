#include <gtest/gtest.h>

#include <vector>

#include "WorldModel/RoleRankHold.h"

namespace
{

constexpr float kCycle = 0.02f; // s
constexpr float kUnseen = -1.0f;

// A stretch of cycles with the same view: the teammate's distance to the ball (kUnseen: out of sight) and
// the agent's, in m.
struct Stretch
{
    float seconds;
    float mate;
    float own;
};

struct HoldCase
{
    const char* name;
    int unum, ownUnum;
    std::vector<Stretch> stretches;
    bool ahead; // after the last stretch
};

void PrintTo(const HoldCase& c, std::ostream* os)
{
    *os << c.name;
}

// Plays the stretches cycle by cycle from 10 s on; returns the standing after the last cycle.
bool play(RoleRankHold& hold, int unum, int ownUnum, const std::vector<Stretch>& stretches, float& time)
{
    bool ahead = false;
    for (const Stretch& s : stretches)
    {
        const int cycles = static_cast<int>(s.seconds / kCycle + 0.5f);
        for (int i = 0; i < cycles; ++i)
        {
            ahead = hold.Ahead({unum, ownUnum, s.mate != kUnseen, s.mate, s.own, time});
            time += kCycle;
        }
    }
    return ahead;
}

const HoldCase HOLD_CASES[] = {
    {"FirstSightByDistance", 6, 5, {{0.02f, 2.9f, 3.0f}}, true},
    {"FirstSightTieToTheLowerNumber", 4, 5, {{0.02f, 3.0f, 3.0f}}, true},
    {"FirstSightTieNotToAHigherNumber", 6, 5, {{0.02f, 3.0f, 3.0f}}, false},
    {"WithinTheMarginKeepsItsStanding", 6, 5, {{0.02f, 2.9f, 3.0f}, {1.9f, 3.4f, 3.0f}}, true},
    {"WithinTheMarginLongTheLowerNumberIsNearer", 6, 5, {{0.02f, 2.9f, 3.0f}, {2.1f, 3.4f, 3.0f}}, false},
    {"ClearlyFartherBrieflyKeeps", 6, 5, {{0.02f, 2.9f, 3.0f}, {0.4f, 3.6f, 3.0f}}, true},
    {"ClearlyFartherForHalfASecondGoesBehind", 6, 5, {{0.02f, 2.9f, 3.0f}, {0.54f, 3.6f, 3.0f}}, false},
    {"AFlickerOfClearViewsDoesNotAddUp",
     6,
     5,
     {{0.02f, 2.9f, 3.0f}, {0.3f, 3.6f, 3.0f}, {0.02f, 2.9f, 3.0f}, {0.3f, 3.6f, 3.0f}},
     true},
    {"ClearlyNearerForHalfASecondGoesAhead", 4, 5, {{0.02f, 3.1f, 3.0f}, {0.54f, 2.4f, 3.0f}}, true},
    {"OutOfSightKeepsItsStanding", 6, 5, {{0.02f, 2.0f, 3.0f}, {2.9f, kUnseen, 3.0f}}, true},
    {"OutOfSightTooLongIsForgotten", 6, 5, {{0.02f, 2.0f, 3.0f}, {3.1f, kUnseen, 3.0f}}, false},
    {"ForgottenThenSeenByDistanceAgain",
     6,
     5,
     {{0.02f, 2.0f, 3.0f}, {3.1f, kUnseen, 3.0f}, {0.02f, 3.2f, 3.0f}},
     false},
    {"NeverSeenIsNotNearer", 4, 5, {{1.0f, kUnseen, 3.0f}}, false},
};

class RoleRankHoldTable : public ::testing::TestWithParam<HoldCase>
{
};

TEST_P(RoleRankHoldTable, StandingAfterTheViews)
{
    const HoldCase& c = GetParam();
    RoleRankHold hold;
    float time = 10.0f;
    EXPECT_EQ(play(hold, c.unum, c.ownUnum, c.stretches, time), c.ahead);
}

INSTANTIATE_TEST_SUITE_P(Roles, RoleRankHoldTable, ::testing::ValuesIn(HOLD_CASES),
                         [](const ::testing::TestParamInfo<HoldCase>& row) { return row.param.name; });

// Players 3 and 5 at about the same distance, each seeing the other a little nearer than itself: both took
// the farther role. Held within the margin, they settle alike: 3 is the nearer on both.
TEST(RoleRankHoldViews, TwoViewsThatDisagreeSettleAlike)
{
    RoleRankHold seenBy3; // 3's standing of 5
    RoleRankHold seenBy5; // 5's standing of 3
    float t3 = 10.0f;
    float t5 = 10.0f;
    EXPECT_TRUE(play(seenBy3, 5, 3, {{0.02f, 3.9f, 4.0f}}, t3));
    EXPECT_TRUE(play(seenBy5, 3, 5, {{0.02f, 3.9f, 4.0f}}, t5));
    const std::vector<Stretch> alike = {{2.1f, 3.95f, 4.0f}};
    EXPECT_FALSE(play(seenBy3, 5, 3, alike, t3));
    EXPECT_TRUE(play(seenBy5, 3, 5, alike, t5));
}

TEST(RoleRankHoldViews, NumbersOutsideTheTeamAreNeverNearer)
{
    RoleRankHold hold;
    for (int unum : {0, 12, -3})
    {
        EXPECT_FALSE(hold.Ahead({unum, 5, true, 0.5f, 3.0f, 10.0f})) << unum;
    }
}

} // namespace
