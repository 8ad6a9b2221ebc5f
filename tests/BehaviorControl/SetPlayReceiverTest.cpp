/*
 * Table test of SetPlayReceiver::Receives: each row gives one cycle as agent 7 sees it. The agent
 * is expected to receive only with play on, the taker nearest to the ball and the agent second.
 */
#include <gtest/gtest.h>

#include "BehaviorControl/SetPlay/SetPlayReceiver.h"

namespace
{

// Player 7's view in play on after player 6 took our set play.
SetPlayReceiver::Cycle cycle(int taker, int nearest, int second)
{
    return SetPlayReceiver::Cycle{true, taker, nearest, second, 7};
}

} // namespace

TEST(SetPlayReceiverTest, TheNextNearestPlaysTheBallWhileTheTakerStandsNearest)
{
    struct Case
    {
        char const* name;
        SetPlayReceiver::Cycle cycle;
        bool receives;
    };
    // Same numbers as the first row, so the false expected of the last row can come from playOn
    // alone.
    SetPlayReceiver::Cycle setPlay = cycle(6, 6, 7);
    setPlay.playOn = false;
    Case const cases[] = {
        {"the taker nearest, the agent next", cycle(6, 6, 7), true},
        {"another team-mate is nearer: the roles choose who plays", cycle(6, 6, 4), false},
        {"nearer than the taker, the agent's role plays the ball", cycle(6, 7, 6), false},
        {"the agent took it itself", cycle(7, 7, 6), false},
        {"no taker to leave the ball to: open play", cycle(0, 6, 7), false},
        {"the taker's team-mates wait for the next set play", setPlay, false},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetPlayReceiver::Receives(c.cycle), c.receives);
    }
}
