#include <gtest/gtest.h>

#include "BehaviorControl/SetPlay/SetPlayReceiver.h"

namespace
{

// Player 7's view: our set play by player 6 until the touch at 10 s, then play on.
SetPlayReceiver::Cycle cycleAt(float time, bool ownSetPlay, int nearest, int second)
{
    SetPlayReceiver::Cycle cycle;
    cycle.ownSetPlay = ownSetPlay;
    cycle.playOn = !ownSetPlay;
    cycle.ourNearest = nearest;
    cycle.ourSecond = second;
    cycle.self = 7;
    cycle.ballAtFeet = false;
    cycle.gameTime = time;
    return cycle;
}

SetPlayReceiver takenBy(int taker)
{
    SetPlayReceiver receiver;
    receiver.Update(cycleAt(9.98f, true, taker, 7));
    receiver.Update(cycleAt(10.0f, false, taker, 7));
    return receiver;
}

} // namespace

TEST(SetPlayReceiverTest, TheNextNearestPlaysTheBallWhileTheTakerStandsNearest)
{
    SetPlayReceiver receiver = takenBy(6);
    EXPECT_TRUE(receiver.Receives());
    receiver.Update(cycleAt(11.0f, false, 6, 7));
    EXPECT_TRUE(receiver.Receives());
    // Another team-mate is nearer: the roles choose who plays.
    receiver.Update(cycleAt(11.02f, false, 6, 4));
    EXPECT_FALSE(receiver.Receives());
    // Now nearer than the taker, the agent is the team's nearest and its role plays the ball.
    receiver.Update(cycleAt(11.04f, false, 7, 6));
    EXPECT_FALSE(receiver.Receives());
}

TEST(SetPlayReceiverTest, ItEndsWhereTheRuleEnds)
{
    struct Case
    {
        char const* name;
        SetPlayReceiver::Cycle next;
    };
    SetPlayReceiver::Cycle atFeet = cycleAt(11.0f, false, 6, 7);
    atFeet.ballAtFeet = true;
    SetPlayReceiver::Cycle newSetPlay = cycleAt(11.0f, false, 6, 7);
    newSetPlay.playOn = false;
    Case const cases[] = {
        {"the agent reached the ball", atFeet},
        {"a new set play", newSetPlay},
        {"long after the touch", cycleAt(10.0f + SetPlayReceiver::kReceiveTime + 0.1f, false, 6, 7)},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetPlayReceiver receiver = takenBy(6);
        receiver.Update(c.next);
        EXPECT_FALSE(receiver.Receives());
        receiver.Update(cycleAt(11.5f, false, 6, 7));
        EXPECT_FALSE(receiver.Receives()) << "and it stays ended";
    }
}

TEST(SetPlayReceiverTest, TheTakerAndOpenPlayReceiveNothing)
{
    EXPECT_FALSE(takenBy(7).Receives()) << "the agent took it itself";
    SetPlayReceiver openPlay;
    openPlay.Update(cycleAt(5.0f, false, 6, 7));
    EXPECT_FALSE(openPlay.Receives());
}
