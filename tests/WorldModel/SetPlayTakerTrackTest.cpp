/*
 * Feeds SetPlayTakerTrack a sequence of game cycles and checks whom it names as the taker of our
 * set play. A taker is picked on the change from our set play to play on, so each scenario needs a
 * cycle before the touch and one after it; 0 means nobody.
 */
#include <gtest/gtest.h>

#include "WorldModel/SetPlayTakerTrack.h"

namespace
{

SetPlayTakerTrack::Cycle cycleAt(float time, bool ownSetPlay, bool playOn, int nearest)
{
    SetPlayTakerTrack::Cycle cycle;
    cycle.ownSetPlay = ownSetPlay;
    cycle.playOn = playOn;
    cycle.ourNearest = nearest;
    cycle.time = time;
    return cycle;
}

// Our set play until the touch at 10 s, player 6 nearest to the ball as play goes on.
SetPlayTakerTrack takenBy(int taker)
{
    SetPlayTakerTrack track;
    track.Update(cycleAt(9.98f, true, false, taker));
    track.Update(cycleAt(10.0f, false, true, taker));
    return track;
}

} // namespace

TEST(SetPlayTakerTrackTest, OurNearestAsPlayGoesOnTookTheSetPlay)
{
    SetPlayTakerTrack track = takenBy(6);
    EXPECT_EQ(track.Taker(), 6);
    track.Update(cycleAt(11.0f, false, true, 7));
    EXPECT_EQ(track.Taker(), 6) << "who is nearest later does not matter";

    SetPlayTakerTrack openPlay;
    openPlay.Update(cycleAt(5.0f, false, true, 6));
    EXPECT_EQ(openPlay.Taker(), 0) << "play on without our set play before it";
}

TEST(SetPlayTakerTrackTest, ItEndsWhereTheRuleEnds)
{
    struct Case
    {
        char const* name;
        bool release;
        SetPlayTakerTrack::Cycle next;
    };
    // Each case starts with player 6 as taker and ends the track in its own way. Player 6 stays
    // nearest throughout, so a track that picked a taker during open play, without a set play just
    // before, would wrongly name 6 again.
    Case const cases[] = {
        {"another player reached the ball", true, cycleAt(11.0f, false, true, 6)},
        {"the other side's set play", false, cycleAt(11.0f, false, false, 6)},
        {"long after the touch", false, cycleAt(10.0f + SetPlayTakerTrack::kMemory + 0.1f, false, true, 6)},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetPlayTakerTrack track = takenBy(6);
        if (c.release)
        {
            track.Release();
        }
        track.Update(c.next);
        EXPECT_EQ(track.Taker(), 0);
        track.Update(cycleAt(11.5f, false, true, 6));
        EXPECT_EQ(track.Taker(), 0) << "and it stays ended";
    }
}

TEST(SetPlayTakerTrackTest, OurNextSetPlayKeepsTheTakerUntilItIsTaken)
{
    SetPlayTakerTrack track = takenBy(6);
    // Player 4 is already nearest, but the ball has not been played yet, so 6 remains the taker.
    // Only the change to play on at 13 s hands the role to 4.
    track.Update(cycleAt(12.0f, true, false, 4));
    EXPECT_EQ(track.Taker(), 6);
    track.Update(cycleAt(13.0f, false, true, 4));
    EXPECT_EQ(track.Taker(), 4);
}
