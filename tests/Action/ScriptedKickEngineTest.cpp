/*
 * Plays the kick of NaoKickEngine call by call and checks its timing and joint velocities against
 * fixed numbers. RunKick repeats Call() until the engine stops reporting busy and records the
 * phase, the answer and the velocities of every call, so the tests can look at a single call by
 * index afterwards. The joint angles are inputs set by the test, which makes the expected
 * velocities plain arithmetic. A last test runs the kick inside the action control and counts the
 * cycles until walking takes over.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Action/KickEngineInterfaces.h"
#include "Action/NaoActionControl.h"
#include "Action/NaoKickEngine.h"
#include "EngineFixture.h"
#include "salt/gmath.h"

namespace
{

class ScriptedKickEngineTest : public OneEngineFixture<NaoKickEngine, KickEngineInterfaces>
{
  protected:
    void SetUp() override
    {
        OneEngineFixture::SetUp();
        request.actionID = ActionRequest::kick;
    }

    // One whole kick: the phase and velocities of every call, and the busy answers.
    struct Kick
    {
        std::vector<int> phases;
        std::vector<bool> busy;
        std::vector<std::vector<float>> velocities;
    };
    // The final call, which answers not busy, is recorded too, so a kick of 59 calls gives 59
    // entries in all three vectors.
    Kick RunKick()
    {
        Kick kick;
        bool busy = true;
        // The limit of 200 ends the loop for an engine that stays busy; the comparisons in the
        // tests then fail instead of hanging.
        while (busy && kick.busy.size() < 200)
        {
            busy = Call();
            kick.busy.push_back(busy);
            kick.phases.push_back(engine->GetPhase());
            kick.velocities.push_back(Velocities());
        }
        return kick;
    }

    // Run-length encodes the phases: 0, 0, 1 becomes {0, 2}, {1, 1}. A phase that came back later
    // would open a new run, so the comparison checks order as well as length.
    static std::vector<std::pair<int, int>> Runs(std::vector<int> const& phases)
    {
        std::vector<std::pair<int, int>> runs;
        for (int phase : phases)
        {
            if (runs.empty() || runs.back().first != phase)
            {
                // Starts at 0 because the increment below also counts the call that opens the run.
                runs.emplace_back(phase, 0);
            }
            ++runs.back().second;
        }
        return runs;
    }
};

TEST_F(ScriptedKickEngineTest, KickPlaysFiveKeyFramesIn59Calls)
{
    testing::internal::CaptureStdout();
    const Kick kick = RunKick();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Runs(kick.phases),
              (std::vector<std::pair<int, int>>{{0, 15}, {1, 15}, {2, 15}, {3, 10}, {4, 4}}));
    std::vector<bool> busy(58, true);
    busy.push_back(false);
    EXPECT_EQ(kick.busy, busy);
    EXPECT_EQ(Count(printed, "Kick2\n"), 15);
    EXPECT_EQ(Count(printed, "Kick6\n"), 4);
    // The last call still plays the fifth key frame: llj3 toward 80 with gain 8.
    EXPECT_NEAR(kick.velocities.back()[16], 8.0f * salt::gDegToRad(80.0f), 1e-4f);
    EXPECT_EQ(Count(actionLog(), " KickLeft Phase4\n"), 4);

    // A second kick starts in the next call and lasts as long.
    const Kick second = RunKick();
    // No new engine is made in between, so this holds only if the engine resets itself when a kick
    // ends.
    EXPECT_EQ(second.busy, busy);
    EXPECT_EQ(second.phases.front(), 0);
}

TEST_F(ScriptedKickEngineTest, KeyFramesDriveEachJointByItsGain)
{
    // From all joints at 0, the velocity of a joint is gain times its target in radians.
    struct Cell
    {
        int frame;
        int joint;
        float target;
        float gain;
    };
    // First row: 3 times -120 degrees is -360 degrees/s, about -6.283 rad/s.
    const Cell cells[] = {
        {0, 4, -120, 3}, {0, 18, -61, 3}, {1, 15, 19, 2},  {1, 23, -19, 3}, {2, 16, 35, 4},  {2, 14, 10, 0},
        {3, 20, 45, 7},  {3, 12, 0, 6},   {3, 17, 5, 9},   {4, 17, -30, 6}, {4, 20, -20, 9}, {4, 19, -10, 0},
        {4, 13, 0, 4},   {4, 11, 80, 1},  {2, 18, -80, 4}, {1, 21, 5, 5},
    };
    const Kick kick = RunKick();
    for (const Cell& c : cells)
    {
        std::size_t call = 0;
        while (call < kick.phases.size() && kick.phases[call] != c.frame)
        {
            ++call;
        }
        // Stops the test if the frame was never played, before the index below would run past the
        // end.
        ASSERT_LT(call, kick.phases.size());
        EXPECT_NEAR(kick.velocities[call][c.joint], c.gain * salt::gDegToRad(c.target), 1e-4f)
            << "frame " << c.frame << " joint " << c.joint;
    }
    // Nothing drives the head.
    EXPECT_EQ(kick.velocities[0][2], 0.0f);
    EXPECT_EQ(kick.velocities[0][3], 0.0f);
}

TEST_F(ScriptedKickEngineTest, GainScalesTheFoldedErrorWithoutClamp)
{
    struct Case
    {
        int joint;
        float angleDeg;
        float expected; // rad/s in the first key frame, gain 3
    };
    const Case cases[] = {
        {4, 0.0f, 3.0f * salt::gDegToRad(-120.0f)}, // no clamp: the whole error counts
        {4, 170.0f, 3.0f * salt::gDegToRad(70.0f)}, // -120 from 170 folds to +70
        {16, 32.0f, 0.0f},                          // on target
        {16, -148.0f, 3.0f * salt::gDegToRad(180.0f)},
    };
    for (const Case& c : cases)
    {
        // Without a fresh engine, later cases would continue the running kick instead of starting
        // in its first key frame.
        NewEngine();
        SetAngleDeg(c.joint, c.angleDeg);
        EXPECT_TRUE(Call());
        EXPECT_NEAR(velocities[c.joint], c.expected, 1e-4f) << c.joint << " at " << c.angleDeg;
        SetAngleDeg(c.joint, 0.0f);
    }
    // A gain of 0 holds the joint whatever its error (third key frame, llj2 10/0).
    SetAngleDeg(14, 60.0f);
    // The last case above already made one call on this engine, so index 30 is the 32nd call of
    // the kick. The third key frame covers calls 31 to 45, so it still falls inside.
    const Kick kick = RunKick();
    EXPECT_EQ(kick.velocities[30][14], 0.0f);
    EXPECT_EQ(kick.phases[30], 2);
}

TEST_F(ScriptedKickEngineTest, DirectionAndModeOfTheRequestChangeNothing)
{
    request.kickRequest.kickAngle = 0.0f;
    request.kickRequest.kickMode = 1;
    // Off target by 20 degrees in the first key frame, where joint 16 aims at 32.
    SetAngleDeg(16, 12.0f);
    const Kick plain = RunKick();
    request.kickRequest.kickAngle = 40.0f;
    request.kickRequest.kickMode = 0;
    request.kickRequest.kickType = KickRequest::kickright;
    const Kick other = RunKick();
    EXPECT_EQ(plain.velocities, other.velocities);
    EXPECT_EQ(plain.busy, other.busy);
}

class ScriptedKickInActionControlTest : public ActionControlBench
{
};

TEST_F(ScriptedKickInActionControlTest, KickHoldsTheKickStateUntilItsLastCall)
{
    StartControl("2", "1");
    // 59 is the sum of the key frame lengths, 15 + 15 + 15 + 10 + 4, so changing one of them
    // changes this count too.
    EXPECT_EQ(KickCyclesBeforeWalking(), 59 + 1) << "the cycle after the last kick call walks";
    EXPECT_EQ(State(), NaoActionControl::Walking);
    EXPECT_EQ(Count(actionLog(), "Action Type :"), 2);
}

} // namespace
