/*
 * Checks how HeadPathPlanner turns target angles and leg times into one head command per 20 ms
 * frame. A test loads a path with init or oldInit, then calls getAngles once per frame, often
 * through playAll, and compares frame counts and angles in degrees. The frame length ties the
 * durations to the expected counts: a path of 100 ms plays in 5 frames. The first leg starts at
 * lastPitch and lastYaw, so a test that needs another start sets them before loading the path.
 * init also writes the leg times it really uses back into the caller's array.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HeadControl/HeadPathPlanner.h"

namespace
{
// One getAngles result: both angles in degrees and whether that call reported the end of the path.
struct Frame
{
    float pitch;
    float yaw;
    bool finished;
};

// Plays frames until the planner reports the end (or a safety bound is hit).
std::vector<Frame> playAll(HeadPathPlanner& planner, int bound = 200)
{
    std::vector<Frame> frames;
    // The frame that reports the end is kept too, so the size is the path's full frame count. A
    // planner that is already finished gives one frame, and one that never ends gives exactly
    // bound frames.
    for (int i = 0; i < bound; ++i)
    {
        Frame f{};
        // getAngles takes yaw before pitch, the reverse of head() and of the fields above. Both
        // are floats, so a swap would still compile.
        f.finished = planner.getAngles(f.yaw, f.pitch);
        frames.push_back(f);
        if (f.finished)
        {
            break;
        }
    }
    return frames;
}

// Packs a target the way the planner reads it: pitch in y, yaw in z, with x left at 0. Building
// all targets here keeps that layout in one place.
salt::Vector3f head(float pitch, float yaw)
{
    return salt::Vector3f(0.0f, pitch, yaw);
}
} // namespace

TEST(HeadPathPlannerTest, NewPlannerIsFinishedAndHasDefinedSpeeds)
{
    HeadPathPlanner planner;
    EXPECT_TRUE(planner.isLastPathFinished());
    EXPECT_FLOAT_EQ(planner.pitchSpeed, 1.5f);
    EXPECT_FLOAT_EQ(planner.yawSpeed, 1.5f);
    // 120 degrees of yaw at 1.5 degrees per ms; the slower axis decides.
    EXPECT_EQ(planner.calculateHeadTiming(head(0, 0), head(0, 120)), 80);
    // Pitch needs 90 / 1.5 = 60 ms and yaw only 30 / 1.5 = 20 ms, so the larger time is returned.
    EXPECT_EQ(planner.calculateHeadTiming(head(-45, 0), head(45, 30)), 60);
    // 1 / 1.5 is about 0.67 ms, and the fraction is dropped.
    EXPECT_EQ(planner.calculateHeadTiming(head(0, 0), head(1, 1)), 0);
}

TEST(HeadPathPlannerTest, ExtraFramesGoOnAlongTheLastLegBeyondTheLastPoint)
{
    HeadPathPlanner planner;
    const salt::Vector3f targets[] = {head(-10, 20), head(-20, 40)};
    // A 30 ms leg holds one whole frame, which leaves 10 ms per leg and so one more frame in the
    // 60 ms total.
    long durations[] = {30, 30};
    planner.init(targets, durations, 2, true);

    const std::vector<Frame> frames = playAll(planner);
    ASSERT_EQ(frames.size(), 3u); // 60 ms in all, though each leg is cut to one frame
    EXPECT_FLOAT_EQ(frames[0].pitch, -10.0f);
    EXPECT_FLOAT_EQ(frames[0].yaw, 20.0f);
    EXPECT_FALSE(frames[0].finished);
    EXPECT_FLOAT_EQ(frames[1].pitch, -20.0f);
    EXPECT_FLOAT_EQ(frames[1].yaw, 40.0f);
    EXPECT_FALSE(frames[1].finished);
    // The extra frame repeats the last leg's step of -10 pitch and 20 yaw from the point (-20,
    // 40).
    EXPECT_FLOAT_EQ(frames[2].pitch, -30.0f);
    EXPECT_FLOAT_EQ(frames[2].yaw, 60.0f);
    EXPECT_TRUE(frames[2].finished);
}

TEST(HeadPathPlannerTest, TooFastLegIsStretchedToTheSpeedLimit)
{
    HeadPathPlanner planner;
    const salt::Vector3f targets[] = {head(0, 120)};
    long durations[] = {45};
    planner.init(targets, durations, 1, true);
    // 120 degrees need 120 / 1.5 = 80 ms, so the 45 ms are raised in the caller's array. That
    // gives 4 frames of 30 degrees.
    EXPECT_EQ(durations[0], 80);

    const std::vector<Frame> frames = playAll(planner);
    ASSERT_EQ(frames.size(), 4u);
    const float expectedYaw[] = {30.0f, 60.0f, 90.0f, 120.0f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(frames[i].yaw, expectedYaw[i]) << "frame " << i;
        EXPECT_FLOAT_EQ(frames[i].pitch, 0.0f);
    }
}

TEST(HeadPathPlannerTest, ShortLegsTakeOneFrameAndTheLastOneIsPlayed)
{
    HeadPathPlanner planner;
    const salt::Vector3f targets[] = {head(0, 120), head(0, 120), head(0, 120), head(0, -120)};
    long durations[] = {10, 40, 0, 20};
    // With false as the last argument the speed limit is not applied: the first leg turns 120
    // degrees in 20 ms instead of being stretched to 80. Only the minimum of one frame holds,
    // which raises the 10 and the 0 to 20.
    planner.init(targets, durations, 4, false);
    EXPECT_EQ(durations[0], 20);
    EXPECT_EQ(durations[2], 20);

    const std::vector<Frame> frames = playAll(planner);
    // Legs of 1, 2, 1 and 1 frames; the equal points make a pause of three frames.
    const float expectedYaw[] = {120.0f, 120.0f, 120.0f, 120.0f, -120.0f};
    ASSERT_EQ(frames.size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(frames[i].yaw, expectedYaw[i]) << "frame " << i;
    }
    float yaw = 0.0f;
    float pitch = 0.0f;
    EXPECT_TRUE(planner.getAngles(yaw, pitch));
    EXPECT_FLOAT_EQ(yaw, -120.0f);
}

TEST(HeadPathPlannerTest, KeepsTheFirstNineteenTargets)
{
    HeadPathPlanner planner;
    std::vector<salt::Vector3f> targets;
    std::vector<long> durations;
    for (int i = 1; i <= 25; ++i)
    {
        // Target i lies at i degrees and takes one frame, so the last yaw tells how many targets
        // were kept.
        targets.push_back(head(0, static_cast<float>(i)));
        durations.push_back(20);
    }
    planner.init(targets.data(), durations.data(), 25, true);

    const std::vector<Frame> frames = playAll(planner);
    ASSERT_EQ(frames.size(), 19u);
    EXPECT_FLOAT_EQ(frames.back().yaw, 19.0f);
    EXPECT_EQ(durations[19], 20); // entries past the kept ones are left alone
}

TEST(HeadPathPlannerTest, FinishedPathKeepsReturningItsLastPoint)
{
    HeadPathPlanner planner;
    const salt::Vector3f targets[] = {head(-30, 50)};
    long durations[] = {40};
    planner.init(targets, durations, 1, true);
    playAll(planner);
    for (int i = 0; i < 3; ++i)
    {
        float yaw = 0.0f;
        float pitch = 0.0f;
        EXPECT_TRUE(planner.getAngles(yaw, pitch));
        EXPECT_FLOAT_EQ(pitch, -30.0f);
        EXPECT_FLOAT_EQ(yaw, 50.0f);
    }
}

TEST(HeadPathPlannerTest, PathStartsAtTheLastCommand)
{
    HeadPathPlanner planner;
    planner.lastPitch = -20.0f;
    planner.lastYaw = 60.0f;
    const salt::Vector3f targets[] = {head(20, -60)};
    long durations[] = {200};
    planner.init(targets, durations, 1, true);
    float yaw = 0.0f;
    float pitch = 0.0f;
    planner.getAngles(yaw, pitch);
    // 200 ms are 10 frames, so the first one covers a tenth of the way: pitch -20 + 40 / 10 and
    // yaw 60 - 120 / 10.
    EXPECT_FLOAT_EQ(pitch, -16.0f);
    EXPECT_FLOAT_EQ(yaw, 48.0f);
}

TEST(HeadPathPlannerTest, LastCommandOutsideTheRangesStartsAtTheFirstTarget)
{
    HeadPathPlanner planner;
    // 150 is beyond the yaw limit of 120, so this position cannot serve as the start. The path
    // begins on the first target instead, and that leg's 500 ms shrink to a single frame.
    planner.lastYaw = 150.0f;
    const salt::Vector3f targets[] = {head(10, 200), head(10, 0)};
    long durations[] = {500, 80};
    planner.init(targets, durations, 2, true);
    EXPECT_EQ(durations[0], 20);

    const std::vector<Frame> frames = playAll(planner);
    // One frame for the first target and 80 / 20 = 4 for the way back to yaw 0.
    ASSERT_EQ(frames.size(), 5u);
    // Targets are limited too: the yaw of 200 becomes 120.
    EXPECT_FLOAT_EQ(frames[0].yaw, 120.0f);
    EXPECT_FLOAT_EQ(frames[0].pitch, 10.0f);
    EXPECT_FLOAT_EQ(frames[4].yaw, 0.0f);
}

TEST(HeadPathPlannerTest, OldInitGivesTheFirstLegTheLeastTimeAndSharesTheTotal)
{
    HeadPathPlanner planner;
    const salt::Vector3f targets[] = {head(45, 0), head(45, 120), head(-45, 120), head(-45, 0)};
    planner.oldInit(targets, 4, 600);

    // Legs of 30 (least time for 45 degrees of pitch), 150, 150 and 150 ms: points at frames 1, 8, 15
    // and 22, and 480 / 20 = 24 frames in all.
    const std::vector<Frame> frames = playAll(planner);
    ASSERT_EQ(frames.size(), 24u);
    EXPECT_FLOAT_EQ(frames[0].pitch, 45.0f);
    EXPECT_FLOAT_EQ(frames[7].yaw, 120.0f);
    EXPECT_FLOAT_EQ(frames[14].pitch, -45.0f);
    EXPECT_FLOAT_EQ(frames[21].yaw, 0.0f);
    EXPECT_FLOAT_EQ(frames[21].pitch, -45.0f);
}

TEST(HeadPathPlannerTest, OldInitSharesTheTotalAmongAllGivenPointsBeforeTheCut)
{
    HeadPathPlanner planner;
    std::vector<salt::Vector3f> targets;
    for (int i = 1; i <= 25; ++i)
    {
        targets.push_back(head(0, static_cast<float>(i)));
    }
    planner.oldInit(targets.data(), 25, 1000);

    // 1000 / 25 = 40 ms (two frames) for each further leg, not 1000 / 19; the first leg takes one frame.
    const std::vector<Frame> frames = playAll(planner);
    // The first leg takes 20 ms and the 18 others 40 ms each: 740 / 20 = 37 frames.
    ASSERT_EQ(frames.size(), 37u);
    EXPECT_FLOAT_EQ(frames[0].yaw, 1.0f);
    EXPECT_FLOAT_EQ(frames[1].yaw, 1.5f);
    EXPECT_FLOAT_EQ(frames[2].yaw, 2.0f);
    EXPECT_FLOAT_EQ(frames.back().yaw, 19.0f);
}

TEST(HeadPathPlannerTest, RestartedOnePointPathCoversATwelfthPerFrame)
{
    HeadPathPlanner planner;
    const salt::Vector3f target[] = {head(0, 120)};
    float expected = 0.0f;
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        // A single point gets the whole 240 ms, which is 12 frames, not the least time of 80 ms
        // for 120 degrees.
        planner.oldInit(target, 1, 240);
        float yaw = 0.0f;
        float pitch = 0.0f;
        planner.getAngles(yaw, pitch);
        // The path is loaded anew for each frame, so each step is a twelfth of what remains: 10,
        // then about 19.17, then about 27.57.
        expected += (120.0f - expected) / 12.0f;
        EXPECT_NEAR(yaw, expected, 1e-4f);
        // The next oldInit starts from these fields; without storing the command, each cycle would
        // begin at 0 again and return 10.
        planner.lastYaw = yaw;
        planner.lastPitch = pitch;
    }
}

TEST(HeadPathPlannerTest, OldInitWithoutPointsKeepsThePath)
{
    HeadPathPlanner planner;
    const salt::Vector3f targets[] = {head(0, 60)};
    long durations[] = {100};
    planner.init(targets, durations, 1, true);
    // With no points the call must leave the loaded path as it is, so its 100 ms still play as 5
    // frames and the 600 ms have no effect.
    planner.oldInit(targets, 0, 600);
    EXPECT_EQ(playAll(planner).size(), 5u);
}
