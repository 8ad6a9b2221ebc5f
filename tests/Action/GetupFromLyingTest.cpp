#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <boost/shared_array.hpp>

#include "Action/ActionInfo.h"
#include "Action/GetupEngineInterfaces.h"
#include "Action/NaoActionControl.h"
#include "Action/RobotTypeSettings.h"
#include "Action/TimedGetupEngine.h"
#include "Action/WalkingEngineInterfaces.h"
#include "Action/WalkingEngineSelector.h"
#include "EngineFixture.h"
#include "Module/ModuleHandler.h"
#include "Module/SolutionRequest.h"
#include "RobotModel/JointId.h"
#include "RobotModel/Nao.h"
#include "WorldModel/Self.h"
#include "salt/gmath.h"

namespace
{

struct LyingCase
{
    char const* solution; // get-up engine
    float pitch;          // degrees; negative on the back
    char const* lastPoseLog;
    // Hip, knee and ankle pitch of the last pose, degrees.
    float hip;
    float knee;
    float ankle;
};

void PrintTo(LyingCase const& c, std::ostream* out)
{
    *out << "engine " << c.solution << " pitch " << c.pitch;
}

class GetupFromLyingTest : public ActionControlBench, public ::testing::WithParamInterface<LyingCase>
{
};

TEST_P(GetupFromLyingTest, GetsUpAndReturnsToStanding)
{
    LyingCase const& c = GetParam();
    StartControl(c.solution, "0");
    LieAtPitch(c.pitch);
    request.actionID = ActionRequest::getup;
    Cycle();
    EXPECT_EQ(State(), NaoActionControl::GettingUp);

    // Behaviour asks to stand from now on; the get-up is not cut short.
    request.actionID = ActionRequest::stand;
    int cycles = 1;
    float reached[3] = {}; // hip, knee, ankle pitch when the stand request was taken
    while (State() == NaoActionControl::GettingUp && cycles < 2000)
    {
        reached[0] = AngleDeg(16);
        reached[1] = AngleDeg(18);
        reached[2] = AngleDeg(20);
        Cycle();
        ++cycles;
    }
    EXPECT_EQ(State(), NaoActionControl::Standing);
    EXPECT_GT(cycles, 40) << "a get-up takes its poses";
    EXPECT_LT(cycles, 2000);
    EXPECT_EQ(info.actionRequest.actionID, ActionRequest::stand);
    EXPECT_NE(actionLog().find(c.lastPoseLog), std::string::npos) << "the sequence ran to its last pose";
    // The walking engine took over from the last pose of the get-up; every sequence ends on its knee, the
    // Nao engine's back sequence before the hip has quite followed.
    EXPECT_NEAR(reached[0], c.hip, 8.0f);
    EXPECT_NEAR(reached[1], c.knee, 1.0f);
    EXPECT_NEAR(reached[2], c.ankle, 2.0f);
    bool legsMove = false;
    for (char const* leg : {"lle3", "rle3", "lle4", "rle4"})
    {
        legsMove = legsMove || Command().at(leg) != 0.0f;
    }
    EXPECT_TRUE(legsMove);
}

INSTANTIATE_TEST_SUITE_P(Lying, GetupFromLyingTest,
                         ::testing::Values(LyingCase{"0", -70.0f, " GetUpFromBack Phase4\n", 37, -64, 36},
                                           LyingCase{"0", 70.0f, " GetUp Phase5\n", 37, -64, 36},
                                           LyingCase{"1", -70.0f, "mPhase5\n", 37, -64, 36},
                                           LyingCase{"1", 70.0f, "mPhase7 GETUP7\n", 20, -70, 38},
                                           LyingCase{"2", -70.0f, "TimedGetup: done\n", 32, -62, 37},
                                           LyingCase{"2", 70.0f, "TimedGetup: done\n", 32, -62, 37}),
                         [](::testing::TestParamInfo<LyingCase> const& param)
                         {
                             char const engine = param.param.solution[0];
                             return std::string(engine == '0'   ? "TeamEngine"
                                                : engine == '1' ? "NaoEngine"
                                                                : "TimedEngine") +
                                    (param.param.pitch < 0.0f ? "OnBack" : "OnBelly");
                         });

class UprightGetupTest : public ActionControlBench, public ::testing::WithParamInterface<char const*>
{
};

TEST_P(UprightGetupTest, UprightRobotIsNeverHeldBusy)
{
    StartControl(GetParam(), "0");
    LieAtPitch(0.0f);
    request.actionID = ActionRequest::getup;
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        Cycle();
        EXPECT_EQ(State(), NaoActionControl::GettingUp);
    }
    // The first request after the get-up requests is taken at once.
    request.actionID = ActionRequest::walk;
    Cycle();
    EXPECT_EQ(State(), NaoActionControl::Walking);

    // On its side as well.
    self().torsoRoll = 75.0f;
    request.actionID = ActionRequest::getup;
    Cycle();
    request.actionID = ActionRequest::stand;
    Cycle();
    EXPECT_EQ(State(), NaoActionControl::Standing);
}

INSTANTIATE_TEST_SUITE_P(Engines, UprightGetupTest, ::testing::Values("0", "1"),
                         [](::testing::TestParamInfo<char const*> const& param)
                         { return std::string(param.param[0] == '0' ? "TeamEngine" : "NaoEngine"); });

} // namespace

namespace
{
class TimedGetupTest : public ActionControlBench
{
};

TEST_F(TimedGetupTest, AnUprightRobotHasNothingToPlayAndASideRollEndsOnBackOrBelly)
{
    StartControl("2", "0");
    LieAtPitch(0.0f);
    request.actionID = ActionRequest::getup;
    Cycle();
    request.actionID = ActionRequest::walk;
    Cycle();
    EXPECT_EQ(State(), NaoActionControl::Walking);

    // Off its side the robot rolls over; lying on its back then, the back sequence follows at once.
    self().acceleration = salt::Vector3f(-9.8f, 0.0f, 0.0f);
    self().UpdateBodyState();
    request.actionID = ActionRequest::getup;
    Cycle();
    EXPECT_EQ(State(), NaoActionControl::GettingUp);
    int cycles = 1;
    while (Count(actionLog(), "TimedGetup: done\n") == 0 && cycles < 200)
    {
        Cycle();
        ++cycles;
    }
    EXPECT_EQ(cycles, 22); // 0.4 s of rolling, and 0.04 s for the joints to catch up
    LieAtPitch(-70.0f);
    Cycle();
    EXPECT_EQ(State(), NaoActionControl::GettingUp);
    EXPECT_EQ(Count(actionLog(), "TimedGetup: back\n"), 1);
}
} // namespace

namespace
{
class TimedGetupOutputTest : public OneEngineFixture<TimedGetupEngine, GetupEngineInterfaces>
{
};

// bench/falls.py reads these lines from a match's player output to tell which sequences each get-up played.
TEST_F(TimedGetupOutputTest, TellsEachSequenceItBeginsAndEndsOnTheStandardOutput)
{
    LieAtPitch(-70.0f);
    self().acceleration = salt::Vector3f(0.5f, 9.5f, 1.0f);
    self().UpdateBodyState();
    testing::internal::CaptureStdout();
    for (int call = 0; call < 200 && (call == 0 || engine->GetSequence() != TimedGetupEngine::None); ++call)
    {
        Call();
        Integrate();
    }
    std::string const out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(
        std::regex_search(out, std::regex("TimedGetup: back at game time [-0-9.e]+, acceleration 0.5 9.5 1 "
                                          "m/s\\^2, gyro 0 deg/s\n")))
        << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("TimedGetup: done at game time [-0-9.e]+\n"))) << out;
}
} // namespace

namespace
{
struct BlendCase
{
    char const* blend;
    // deg/s: the hip's slowest between the two ends lies within these (its mean is 100)
    float slowestHipAbove;
    float slowestHipBelow;
};

class TimedGetupBlendTest : public OneEngineFixture<TimedGetupEngine, GetupEngineInterfaces>,
                            public ::testing::WithParamInterface<BlendCase>
{
  protected:
    void SetUp() override
    {
        // Off the back in two frames of 0.4 s: the hip pitch (joint 16) goes on the same way through the
        // middle frame at 100 deg/s on the mean, the knee (joint 18) turns back there.
        kestro::test::TestConfig config = MotionConfig();
        config.erase("/Kestro/RobotType/Type0/TimedGetup/Back");
        config.set("/Kestro/RobotType/Type0/TimedGetup/Back/Frame[0]",
                   "0.4 0 0 0 0 0 0 0 0 0 0 0 0 40 0 -60 0 0 0 0 0");
        config.set("/Kestro/RobotType/Type0/TimedGetup/Back/Frame[1]",
                   "0.4 0 0 0 0 0 0 0 0 0 0 0 0 80 0 0 0 0 0 0 0");
        config.set("/Kestro/RobotType/Type0/TimedGetup/Back/Blend", GetParam().blend);
        Start(config);
        NewEngine();
    }
};

TEST_P(TimedGetupBlendTest, PassesAFrameAtTheBlendedRateAndStillReachesEveryFrameInTime)
{
    LieAtPitch(-70.0f);
    int cycles = 0;
    float slowest[2] = {1e9f, 1e9f}; // deg/s of hip and knee, away from the sequence's ends
    float atMiddle = 0.0f;           // deg, the hip when the middle frame is due
    bool busy = true;
    while (busy && cycles < 100)
    {
        float const before[2] = {AngleDeg(16), AngleDeg(18)};
        busy = Call();
        Integrate();
        ++cycles;
        if (cycles >= 8 && cycles <= 34)
        {
            slowest[0] = std::min(slowest[0], std::fabs(AngleDeg(16) - before[0]) / 0.02f);
            slowest[1] = std::min(slowest[1], std::fabs(AngleDeg(18) - before[1]) / 0.02f);
        }
        if (cycles == 21) // the joints show a command a cycle later
        {
            atMiddle = AngleDeg(16);
        }
    }
    EXPECT_EQ(cycles, 42) << "the blend takes no time";
    EXPECT_NEAR(atMiddle, 40.0f, 2.5f);
    EXPECT_GT(slowest[0], GetParam().slowestHipAbove);
    EXPECT_LT(slowest[0], GetParam().slowestHipBelow);
    EXPECT_LT(slowest[1], 15.0f) << "a joint that turns back stops at the frame";
    EXPECT_NEAR(AngleDeg(16), 80.0f, 1.0f);
    EXPECT_NEAR(AngleDeg(18), 0.0f, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Blends, TimedGetupBlendTest,
                         ::testing::Values(BlendCase{"0", 0.0f, 45.0f}, BlendCase{"0.5", 55.0f, 85.0f},
                                           BlendCase{"1", 90.0f, 130.0f}),
                         [](::testing::TestParamInfo<BlendCase> const& param)
                         {
                             return std::string(param.index == 0   ? "StopsAtEveryFrame"
                                                : param.index == 1 ? "HalfBlend"
                                                                   : "FullBlend");
                         });
} // namespace

namespace
{
class ShippedGetupTest : public MotionFixture
{
};

// A get-up that ends off the walk's stance leaves the walk to bend the legs on before the robot stands
// still or takes its first step: ending in the written walk's deeper squat, a type 3 robot stood for half a
// second more while walking engine 2 raised it into its own stance.
TEST_F(ShippedGetupTest, EveryTypeEndsItsGetUpsInTheStanceTheShippedWalkStandsIn)
{
    StartShipped();
    for (int type = 0; type < RobotTypeSettings::kTypeCount; ++type)
    {
        self().sceneRobotType = type;
        nao().SetRobotType(type);
        ASSERT_TRUE(nao().Init());
        for (char const* sequence : {"Back", "Belly"})
        {
            SCOPED_TRACE(testing::Message() << "type " << type << " " << sequence);
            TimedGetupEngine::Frame const last = TimedGetupEngine::ReadFrames(type, sequence).back();
            // The walk takes over from another motion.
            ActionRequest::ActionID lastAction = ActionRequest::getup;
            ActionInfo info;
            unsigned long first = 0;
            bool flag = true;
            boost::shared_array<float> angles(new float[JointId::Last + 1]());
            boost::shared_array<float> velocities(new float[JointId::Last + 1]());
            for (int joint = JointId::FirstArm; joint <= JointId::Last; ++joint)
            {
                angles[joint] = salt::gDegToRad(last.angles[joint - JointId::FirstArm]);
            }
            ModuleHandler handler;
            WalkingEngineSelector walk(
                handler, SolutionRequest::WalkingEngine,
                WalkingEngineInterfaces(first, flag, lastAction, info, angles, velocities));
            WalkRequest stand;
            stand.translation = salt::Vector2f(0.01f, 0.0f);
            for (int cycle = 0; cycle < 100; ++cycle)
            {
                NextCycle();
                std::fill(velocities.get(), velocities.get() + JointId::Last + 1, 0.0f);
                walk.executeParameterized(stand, 0.0);
                lastAction = ActionRequest::stand;
                for (int joint = JointId::FirstArm; joint <= JointId::Last; ++joint)
                {
                    angles[joint] += velocities[joint] * 0.02f;
                    nao().GetLink()[joint].q = angles[joint];
                }
            }
            for (int joint = JointId::FirstArm; joint <= JointId::Last; ++joint)
            {
                EXPECT_NEAR(salt::gRadToDeg(angles[joint]), last.angles[joint - JointId::FirstArm], 1.0f)
                    << "joint " << joint
                    << ": a walk whose stance moved needs the last get-up frames moved with it";
            }
        }
    }
}
} // namespace

namespace
{
struct ShippedLyingCase
{
    int type;
    char const* sequence; // "Back" or "Belly"
};

void PrintTo(ShippedLyingCase const& c, std::ostream* out)
{
    *out << "type " << c.type << " " << c.sequence;
}

class ShippedGetupRunTest : public ActionControlBench, public ::testing::WithParamInterface<ShippedLyingCase>
{
};

// Frames too quick for a type's joint speeds leave the joints behind the plan: the sequence would end with
// the robot off the pose it stands in.
TEST_P(ShippedGetupRunTest, EndsStandingInItsLastFrameInTheTimeItsFramesGive)
{
    ShippedLyingCase const& c = GetParam();
    StartShipped();
    self().sceneRobotType = c.type;
    nao().SetRobotType(c.type);
    ASSERT_TRUE(nao().Init());
    control = std::make_unique<NaoActionControl>(handler, interfaces);
    std::vector<TimedGetupEngine::Frame> const frames = TimedGetupEngine::ReadFrames(c.type, c.sequence);
    float planned = 0.0f; // s
    for (TimedGetupEngine::Frame const& frame : frames)
    {
        planned += frame.duration;
    }
    LieAtPitch(std::string(c.sequence) == "Back" ? -70.0f : 70.0f);
    request.actionID = ActionRequest::getup;
    Cycle();
    request.actionID = ActionRequest::stand;
    int cycles = 1;
    float reached[JointId::kLimbJoints] = {}; // deg, when the stand request was taken
    while (State() == NaoActionControl::GettingUp && cycles < 500)
    {
        for (int joint = JointId::FirstArm; joint <= JointId::Last; ++joint)
        {
            reached[joint - JointId::FirstArm] = AngleDeg(joint);
        }
        Cycle();
        ++cycles;
    }
    EXPECT_EQ(State(), NaoActionControl::Standing);
    // The joints catch up with the last frame within two cycles, and the stand request is taken the next.
    EXPECT_GE(static_cast<float>(cycles) * 0.02f, planned);
    EXPECT_LE(static_cast<float>(cycles) * 0.02f, planned + 0.1f);
    // The legs carry the stance; an arm still swinging down is the walk's to finish, and a leg joint at its
    // speed cap a degree or two behind too.
    for (int joint = JointId::FirstLeg; joint <= JointId::Last; ++joint)
    {
        EXPECT_NEAR(reached[joint - JointId::FirstArm], frames.back().angles[joint - JointId::FirstArm], 3.0f)
            << "joint " << joint;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryType, ShippedGetupRunTest,
                         ::testing::Values(ShippedLyingCase{0, "Back"}, ShippedLyingCase{0, "Belly"},
                                           ShippedLyingCase{1, "Back"}, ShippedLyingCase{1, "Belly"},
                                           ShippedLyingCase{2, "Back"}, ShippedLyingCase{2, "Belly"},
                                           ShippedLyingCase{3, "Back"}, ShippedLyingCase{3, "Belly"},
                                           ShippedLyingCase{4, "Back"}, ShippedLyingCase{4, "Belly"}),
                         [](::testing::TestParamInfo<ShippedLyingCase> const& param)
                         { return "Type" + std::to_string(param.param.type) + param.param.sequence; });
} // namespace
