#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Action/JointServo.h"
#include "Action/KickEngineInterfaces.h"
#include "Action/NaoActionControl.h"
#include "Action/StepKickEngine.h"
#include "EngineFixture.h"
#include "RobotModel/JointId.h"
#include "RobotModel/Nao.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/Ball.h"
#include "WorldModel/WorldModel.h"

namespace
{
using Engine = StepKickEngine;

constexpr float kCycle = 0.02f; // s
constexpr char const* kKeys = "/Kestro/RobotType/Type0/StepKick/";

void PlaceBall(float forward, float left)
{
    StaticModule<WorldModel>::getInstance().getBall().SetBallLocalPos(salt::Vector3f(forward, left, 0.0f));
}

class StepKickEngineTest : public OneEngineFixture<Engine, KickEngineInterfaces>
{
  protected:
    void SetUp() override
    {
        Start(MotionConfig());
        NewEngine();
        request.actionID = ActionRequest::kick;
        request.kickRequest.kickMode = KickRequest::PassKick;
        PlaceBall(0.2f, 0.06f);
    }

    // Calls, the joints following the velocities, until the engine is in the stage or done; false if done.
    bool RunTo(int stage)
    {
        for (int call = 0; call < 500; ++call)
        {
            const bool busy = Call();
            Integrate();
            if (!busy)
            {
                return false;
            }
            if (engine->GetStage() == stage)
            {
                return true;
            }
        }
        return false;
    }

    // Calls until the kick ends; the number of calls.
    int RunKick()
    {
        int calls = 1;
        while (Call() && calls < 500)
        {
            Integrate();
            ++calls;
        }
        return calls;
    }
};

TEST_F(StepKickEngineTest, ARequestThatNamesNoFootKicksWithTheOneOnTheBallsSide)
{
    struct Case
    {
        int mode;
        float left; // m, the ball beside the torso
        bool leftFoot;
        bool inReach; // the support foot can step to where the kicking foot's line goes through the ball
    } const cases[] = {
        {KickRequest::PassKick, 0.06f, true, true},        {KickRequest::PassKick, -0.06f, false, true},
        {KickRequest::QuickPassKick, -0.05f, false, true}, {KickRequest::QuickPassKick, 0.05f, true, true},
        {KickRequest::LeftFootKick, -0.005f, true, false}, {KickRequest::RightFootKick, 0.005f, false, false},
    };
    for (Case const& c : cases)
    {
        NewEngine();
        request.kickRequest.kickMode = c.mode;
        PlaceBall(0.15f, c.left);
        ASSERT_TRUE(RunTo(Engine::Shift)) << c.mode << " " << c.left;
        EXPECT_EQ(engine->KicksWithLeft(), c.leftFoot) << c.mode << " " << c.left;
        // The support foot steps in beside the ball, on the other side of it than the kicking foot.
        Engine::Pose const& step = engine->StageEnd(Engine::Step);
        const float ballX = -c.left; // kick frame: x right
        EXPECT_NEAR(step.support.y(), 0.15f - 0.06f, 1e-4f);
        EXPECT_EQ(step.support.x() > ballX, c.leftFoot);
        if (c.inReach)
        {
            EXPECT_NEAR(std::fabs(step.support.x() - ballX), 0.1f, 1e-4f);
            // The kicking foot meets the ball on its own line, behind it.
            Engine::Pose const& contact = engine->StageEnd(Engine::Stroke);
            EXPECT_NEAR(contact.kicking.x(), ballX, 1e-4f);
            EXPECT_NEAR(contact.kicking.y(), 0.15f - 0.1f, 1e-4f);
        }
    }
}

TEST_F(StepKickEngineTest, TheStepReachesNoFartherThanItsLimitAndABallBeyondItIsNotKicked)
{
    PlaceBall(0.19f, 0.06f); // the step would be 0.13 m
    ASSERT_TRUE(RunTo(Engine::Shift));
    EXPECT_NEAR(engine->StageEnd(Engine::Step).support.y(), 0.1f, 1e-4f);

    struct Case
    {
        float forward;
        float left;
    } const farOff[] = {{0.4f, 0.06f}, {-0.1f, 0.06f}, {0.2f, 0.3f}, {NAN, 0.0f}};
    for (auto const& c : farOff)
    {
        NewEngine();
        PlaceBall(c.forward, c.left);
        EXPECT_FALSE(RunTo(Engine::Shift)) << c.forward << " " << c.left;
        EXPECT_EQ(engine->GetStage(), Engine::Crouch);
    }
    EXPECT_EQ(Count(actionLog(), "Kick ends: the ball is out of reach\n"), 4);
}

// The kicking foot starts the stroke from rest and moves forward fastest at the contact, and no joint is
// asked for more than its share of the simulator's speed cap in any cycle.
struct StrokeCase
{
    char const* key;
    char const* value;
    float share;     // of the speed caps
    float leastTime; // s to the contact, at least
    bool atTheCap;   // some joint turns at its share of the cap at the contact
};

class StepKickStrokeTest : public StepKickEngineTest, public ::testing::WithParamInterface<StrokeCase>
{
  protected:
    void SetUp() override
    {
        Start(MotionConfig().set(std::string(kKeys) + GetParam().key, GetParam().value));
        NewEngine();
        request.actionID = ActionRequest::kick;
        request.kickRequest.kickMode = KickRequest::PassKick;
        PlaceBall(0.2f, 0.06f);
    }
};

TEST_P(StepKickStrokeTest, PeaksAtTheContactWithinTheJointSpeedCaps)
{
    StrokeCase const& c = GetParam();
    ASSERT_TRUE(RunTo(Engine::Stroke));
    const float contact = engine->StrokeTime();
    EXPECT_GE(contact, c.leastTime - 1e-6f);
    float top = 0.0f; // m/s, of the foot along the kick's way
    float topAt = -1.0f;
    float fastestJoint = 0.0f; // of its cap
    for (float t = 0.0f; t < contact * 1.6f; t += kCycle)
    {
        const float speed = (engine->StrokeFoot(t + kCycle).y() - engine->StrokeFoot(t).y()) / kCycle;
        if (speed > top)
        {
            top = speed;
            topAt = t + 0.5f * kCycle;
        }
        if (t + kCycle > contact + 1e-4f)
        {
            continue; // past the ball the joints may run at their caps
        }
        const Engine::LegAngles a = engine->PlannedAngles(t);
        const Engine::LegAngles b = engine->PlannedAngles(t + kCycle);
        for (int i = 0; i < 2 * JointId::kLegJoints; ++i)
        {
            const float share =
                std::fabs(b[i] - a[i]) / kCycle / JointServo::MaxSpeed(0, JointId::FirstLeg + i);
            EXPECT_LE(share, c.share * 1.01f) << "joint " << JointId::FirstLeg + i << " at " << t;
            fastestJoint = std::max(fastestJoint, share);
        }
    }
    EXPECT_NEAR(topAt, contact, kCycle);
    EXPECT_LT((engine->StrokeFoot(kCycle).y() - engine->StrokeFoot(0.0f).y()) / kCycle,
              0.25f * top); // from rest
    // Fast enough to matter, unless the stroke's least time holds it back.
    if (c.atTheCap)
    {
        EXPECT_GT(fastestJoint, 0.8f * c.share);
    }
}

INSTANTIATE_TEST_SUITE_P(Strokes, StepKickStrokeTest,
                         ::testing::Values(StrokeCase{"StrokeTime", "0.04", 0.9f, 0.04f, true},
                                           StrokeCase{"StrokeTime", "0.4", 0.9f, 0.4f, false},
                                           StrokeCase{"SpeedShare", "0.5", 0.5f, 0.12f, true}),
                         [](::testing::TestParamInfo<StrokeCase> const& param)
                         {
                             return std::string(param.index == 0   ? "AtTheCaps"
                                                : param.index == 1 ? "HeldToItsLeastTime"
                                                                   : "AtHalfTheCaps");
                         });

TEST_F(StepKickEngineTest, ATouchedBallWithdrawsTheFootAndEndsTheKickStanding)
{
    const int whole = RunKick();
    NewEngine();
    ASSERT_TRUE(RunTo(Engine::Stroke));
    request.kickRequest.withdraw = true;
    Call();
    EXPECT_EQ(engine->GetStage(), Engine::Land);
    const int rest = RunKick();
    EXPECT_LT(rest, whole / 2);
    EXPECT_EQ(Count(actionLog(), "Kick withdraws: the ball was touched\n"), 1);
}

// Each bad value is tried in a child process of its own, which sets up the configuration itself.
class StepKickBadValue : public StepKickEngineTest
{
  protected:
    void SetUp() override {}
};

TEST_F(StepKickBadValue, NamesItsKeyAndEndsTheAgent)
{
    struct Case
    {
        char const* key;
        char const* bad;
    } const cases[] = {{"Height", "tall"},  {"KickHeight", "0.9"}, {"StrokeTime", "0"}, {"StrokeTime", "nan"},
                       {"FootGap", "0.05"}, {"SpeedShare", "1.5"}, {"MaxStep", "0.1m"}, {"Far", "0.1"}};
    for (Case const& c : cases)
    {
        std::string const key = std::string(kKeys) + c.key;
        EXPECT_EXIT(
            {
                Start(MotionConfig().set(key, c.bad));
                NewEngine();
                engine->GetLimits();
                engine->executeParameterized();
            },
            ::testing::ExitedWithCode(1), key)
            << c.bad;
    }
}

// The whole action control with the step-in kick, the robot model's joints moving by the sent velocities.
class StepKickInActionControlTest : public ActionControlBench
{
};

TEST_F(StepKickInActionControlTest, EveryCycleCommandsEveryJointAndTheKickEndsStanding)
{
    StartControl("2", "3");
    PlaceBall(0.2f, -0.06f);
    request.kickRequest.kickMode = KickRequest::PassKick;
    request.actionID = ActionRequest::kick;
    int cycles = 0;
    bool legsMoved = false;
    std::vector<float> kickEnd(JointId::Last + 1); // rad, the joints as the kick's last cycle left them
    do
    {
        // Each cycle's start: the last of them before the walk takes over is where the kick left the legs.
        for (int joint = JointId::FirstLeg; joint <= JointId::Last; ++joint)
        {
            kickEnd[joint] = nao().GetLink()[joint].q;
        }
        Cycle();
        ++cycles;
        ASSERT_EQ(Command().size(), 22u) << "cycle " << cycles;
        for (auto const& joint : Command())
        {
            ASSERT_TRUE(std::isfinite(joint.second)) << joint.first;
            legsMoved = legsMoved || (joint.first.find("le") == 1 && joint.second != 0.0f);
        }
        request.actionID = ActionRequest::stand;
    } while (State() == NaoActionControl::Kicking && cycles < 500);
    EXPECT_TRUE(legsMoved);
    EXPECT_LT(cycles, 500);
    EXPECT_EQ(State(), NaoActionControl::Standing);
    // Standing: both feet flat and side by side on one plane, the torso above the middle between them.
    Robot::Link* links = nao().GetLink().get();
    for (int joint = JointId::FirstLeg; joint <= JointId::Last; ++joint)
    {
        links[joint].q = kickEnd[joint];
    }
    links[JointId::Torso].R = salt::Matrix();
    links[JointId::Torso].p = salt::Vector3f(0.0f, 0.0f, 0.0f);
    nao().ForwardKinematics(1);
    salt::Vector3f const left = links[JointId::LeftAnkleRoll].p;
    salt::Vector3f const right = links[JointId::RightAnkleRoll].p;
    EXPECT_NEAR(left.z(), right.z(), 0.005f);
    salt::Vector3f const torso = links[JointId::Torso].p;
    EXPECT_NEAR(torso.x(), 0.5f * (left.x() + right.x()), 0.01f);
    EXPECT_NEAR(left.y(), right.y(), 0.01f) << "side by side";
    for (int foot : {JointId::LeftAnkleRoll, JointId::RightAnkleRoll})
    {
        // The sole's normal along the torso's up axis.
        EXPECT_NEAR(links[foot].R(2, 2), 1.0f, 0.005f) << foot;
    }
}
} // namespace
