/*
 * Checks the path from an action request to the joint command sent to the simulator. The first
 * tests take the parts alone: number truncation, the velocity rule and the command text. The
 * others drive a whole NaoActionControl: they fill in request, head and perceived, call Cycle, and
 * read the parsed command, the control's state, info and the action log. A cycle must have run
 * before any of these results mean anything, and several tests depend on the exact number of
 * cycles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Action/ActionInfo.h"
#include "Action/ActionRequest.h"
#include "Action/JointVelocity.h"
#include "Action/NaoActionControl.h"
#include "EngineFixture.h"
#include "HeadControl/HeadMotionRequest.h"
#include "Module/ActionControlInterfaces.h"
#include "Module/ModuleHandler.h"
#include "RobotModel/Nao.h"
#include "WorldModel/Self.h"
#include "salt/gmath.h"

namespace
{

// The index is the link id minus 2, so he2 is link 2 and rle6 is link 23. Indices 0 and 1 are the
// head, 2 to 9 the arms and 10 to 21 the legs; the helpers below rely on these ranges.
constexpr char const* kEffectors[] = {"he2",  "he1",  "lae1", "rae1", "lae2", "rae2", "lae3", "rae3",
                                      "lae4", "rae4", "lle1", "rle1", "lle2", "rle2", "lle3", "rle3",
                                      "lle4", "rle4", "lle5", "rle5", "lle6", "rle6"};

TEST(PrecisionTest, TruncatesTowardZero)
{
    struct Case
    {
        float value;
        float expected;
    };
    // With three decimals 1.23456 scales to 1234.56, is cut to 1234 and comes back as 1.234;
    // rounding would give 1.235.
    const Case cases[] = {
        {1.23456f, 1.234f},  {-1.23456f, -1.234f}, {0.0009f, 0.0f},
        {-0.0019f, -0.001f}, {2.0f, 2.0f},         {1e7f, 1e7f}, // far beyond the range of int after scaling
        {3e38f, 3e38f},      {-3e38f, -3e38f},                   // beyond the float range after scaling
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(Precision(c.value, 3.0f), c.expected) << c.value;
    }
    // EXPECT_FLOAT_EQ takes -0 and 0 as equal, so the sign needs a check of its own.
    EXPECT_FALSE(std::signbit(Precision(-0.0009f, 3.0f)))
        << "a negative value truncated to 0 must print as 0";
}

// The rule needs the logger only for its error line.
class VelocityRuleTest : public MotionFixture
{
  protected:
    void SetUp() override { Start(); }
};

TEST_F(VelocityRuleTest, FoldsClampsAndScalesTheError)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float currentDeg;
        float targetDeg;
        float limitDeg;
        float expected; // rad/s
    };
    // The clamp acts on the error in degrees, before the scaling: -50 becomes -40, which is -0.698
    // rad and ten times that is -6.981 rad/s. From 350 to -5 the error is -355, folded to 5
    // degrees, or 0.873 rad/s.
    const Case cases[] = {
        {0.0f, 30.0f, 40.0f, 5.2359877f},    // inside the limit: ten times the error
        {0.0f, -50.0f, 40.0f, -6.9813170f},  // clamped with its sign
        {0.0f, 190.0f, 40.0f, -6.9813170f},  // folded to -170, then clamped
        {350.0f, -5.0f, 40.0f, 0.8726646f},  // the short way across +-180
        {10.0f, 10.0f, 40.0f, 0.0f},         // no error
        {0.0f, 30.0f, 0.0f, 0.0f},           // a limit of 0 holds the joint
        {0.0f, 180.0f, 1000.0f, 31.415927f}, // the largest foldable error
        {nan, 30.0f, 40.0f, 0.0f},           // a broken angle never drives a joint
        {0.0f, nan, 40.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        float angles[24] = {};
        float velocities[24] = {};
        // Current angles are in radians, while the target and the limit are passed in degrees.
        angles[7] = salt::gDegToRad(c.currentDeg);
        // A value no case expects, so a call that leaves the velocity unwritten fails even where 0
        // is due.
        velocities[7] = 55.0f;
        CalculateJointVel(angles, velocities, 7, c.targetDeg, c.limitDeg);
        EXPECT_NEAR(velocities[7], c.expected, 1e-4f)
            << c.currentDeg << " -> " << c.targetDeg << " / " << c.limitDeg;
    }
    // The case with a limit of 0 must not be logged: only a limit below 0 is an error.
    EXPECT_EQ(Count(actionLog(), "NaoAction ERROR: (CalculateVel) maxVel < 0"), 0);
}

TEST_F(VelocityRuleTest, NegativeLimitIsLoggedAndGivesZero)
{
    float angles[24] = {};
    float velocities[24] = {};
    // Starts away from 0 to show that the error path overwrites the old velocity.
    velocities[5] = 3.0f;
    CalculateJointVel(angles, velocities, 5, 30.0f, -1.0f);
    EXPECT_EQ(velocities[5], 0.0f);
    EXPECT_EQ(Count(actionLog(), "NaoAction ERROR: (CalculateVel) maxVel < 0"), 1);
}

class JointCommandTest : public MotionFixture
{
  protected:
    void SetUp() override { Start(); }
};

TEST_F(JointCommandTest, ListsEveryEffectorInLinkOrderWithTruncatedNumbers)
{
    float velocities[24] = {};
    velocities[1] = 9.0f; // the torso has no effector
    velocities[2] = 0.5f;
    velocities[3] = 100.0f;
    velocities[4] = 0.0009f;
    velocities[5] = -0.0019f;
    velocities[6] = 2.0f;
    // Sent as plain 0, without the minus sign that a negative zero would print.
    velocities[7] = -0.0009f;
    velocities[8] = 1.23456f;
    velocities[9] = -1.23456f;
    // Neither NaN nor infinity may reach the command text; both are sent as 0.
    velocities[10] = std::numeric_limits<float>::quiet_NaN();
    velocities[11] = std::numeric_limits<float>::infinity();
    // Truncation gives 1234.567, and printing with six significant digits then makes it 1234.57.
    velocities[12] = 1234.5678f;
    velocities[13] = -6.9813170f;
    velocities[14] = 1e7f;
    // A leg velocity from a wildly perceived angle; scaled by 1000 it would print as inf.
    velocities[15] = -3e38f;
    EXPECT_EQ(
        FormatJointCommand(nao(), velocities),
        "(he2 0.5)(he1 100)(lae1 0)(rae1 -0.001)(lae2 2)(rae2 0)(lae3 1.234)(rae3 -1.234)(lae4 0)(rae4 0)"
        "(lle1 1234.57)(rle1 -6.981)(lle2 1e+07)(rle2 -3e+38)(lle3 0)(rle3 0)(lle4 0)(rle4 0)(lle5 0)(rle5 0)"
        "(lle6 0)(rle6 0)");
}

TEST_F(JointCommandTest, UniversalJointsCarryBothAxesOnlyWithTheirChildAsPartner)
{
    float velocities[24] = {};
    velocities[2] = 0.25f;
    velocities[3] = 1.5f;
    // The copied shared_array points at the robot's own links, so the changes below reach nao().
    boost::shared_array<Robot::Link> links = nao().GetLink();
    links[3].universalJointPartner = links[3].child; // the neck carries the head pitch as second axis
    links[4].universalJointPartner = 9;              // a partner that is not the child: not sent
    const std::string command = FormatJointCommand(nao(), velocities);
    // The neck's own velocity comes first and its child's second, and the child still has its own
    // entry. Link 4 is left out altogether, so rae1 follows he1 directly.
    EXPECT_EQ(command.substr(0, 30), "(he2 0.25)(he1 1.5 0.25)(rae1 ");
    EXPECT_EQ(command.find("lae1"), std::string::npos);
}

// The action control with walking engine 1, special action 1 and no kick or get-up engine.
class ActionControlTest : public ActionControlFixture
{
  protected:
    // StartConfig is virtual and called from here rather than from a constructor, so a derived
    // fixture can change the configuration before the control is built.
    void SetUp() override
    {
        Start(StartConfig());
        control = std::make_unique<NaoActionControl>(handler, interfaces);
    }

    virtual kestro::test::TestConfig StartConfig() const { return MotionConfig(); }

    // One cycle; the model's angles are those perceived, as the world update leaves them.
    std::map<std::string, float> Cycle()
    {
        // The command is not fed back into perceived: the joints seem to stay where the test put
        // them, however many cycles run.
        NextCycle();
        boost::shared_array<Robot::Link> links = nao().GetLink();
        for (int id = 2; id <= 23; ++id)
        {
            links[id].q = perceived[id];
        }
        control->execute();
        return ParseCommand(control->GetActionCommand());
    }

    // An effector absent from the command counts as not moving.
    static bool LegsMove(std::map<std::string, float> const& velocities)
    {
        for (int i = 10; i < 22; ++i)
        {
            auto found = velocities.find(kEffectors[i]);
            if (found != velocities.end() && found->second != 0.0f)
            {
                return true;
            }
        }
        return false;
    }

    // Here an absent effector fails the check, so true also means that every arm and leg joint was
    // sent. The head is left out because it follows its own request.
    static bool AllZeroButHead(std::map<std::string, float> const& velocities)
    {
        for (int i = 2; i < 22; ++i)
        {
            auto found = velocities.find(kEffectors[i]);
            if (found == velocities.end() || found->second != 0.0f)
            {
                return false;
            }
        }
        return true;
    }

    float perceived[24] = {}; // rad, by link id
};

TEST_F(ActionControlTest, EachRequestRunsItsEngine)
{
    struct Case
    {
        ActionRequest::ActionID action;
        int state;
        bool stopWalking;
        bool legsMove;
        bool zeroButHead;
    };
    // The special action has both flags false because it moves the arms while the legs stay still.
    // A stop still moves the legs, since it is carried out by walking.
    const Case cases[] = {
        {ActionRequest::stand, NaoActionControl::Standing, false, true, false},
        {ActionRequest::walk, NaoActionControl::Walking, false, true, false},
        {ActionRequest::kick, NaoActionControl::Kicking, false, false, true},
        {ActionRequest::getup, NaoActionControl::GettingUp, false, false, true},
        {ActionRequest::stop, NaoActionControl::Stopping, true, true, false},
        {ActionRequest::specialAction, NaoActionControl::DoingSpecialAction, false, false, false},
    };
    request.walkRequest.translation = salt::Vector2f(0.05f, 0.0f);
    request.specialActionRequest.specialActionID = SpecialActionRequest::init;
    for (const Case& c : cases)
    {
        // A new control for each case, so that no state or busy engine carries over from the one
        // before.
        control.reset();
        ModuleHandler freshHandler;
        control = std::make_unique<NaoActionControl>(freshHandler, interfaces);
        request.actionID = c.action;
        // Set to something other than stand, so that a stand found afterwards was reported by this
        // cycle.
        info.actionRequest.actionID = ActionRequest::kick;
        const std::map<std::string, float> velocities = Cycle();
        EXPECT_EQ(control->GetActionControlState(), c.state) << c.action;
        EXPECT_EQ(info.stopWalking, c.stopWalking) << c.action;
        EXPECT_EQ(LegsMove(velocities), c.legsMove) << c.action;
        EXPECT_EQ(AllZeroButHead(velocities), c.zeroButHead) << c.action;
        EXPECT_EQ(velocities.size(), 22u) << c.action;
        // Only standing reports stand.
        EXPECT_EQ(info.actionRequest.actionID == ActionRequest::stand, c.action == ActionRequest::stand);
        // The control was built on freshHandler, which ends with this pass, so the control has to
        // go first.
        control.reset();
    }
}

TEST_F(ActionControlTest, InitPostureDrivesTheArmsDown)
{
    request.actionID = ActionRequest::specialAction;
    request.specialActionRequest.specialActionID = SpecialActionRequest::init;
    const std::map<std::string, float> velocities = Cycle();
    // The same speed as a 40 degree limit gives in the velocity rule, 6.98132, cut to three
    // decimals.
    EXPECT_NEAR(velocities.at("lae1"), -6.981f, 1e-6f);
    EXPECT_NEAR(velocities.at("rae1"), -6.981f, 1e-6f);
}

TEST_F(ActionControlTest, UnknownActionKeepsTheState)
{
    request.actionID = ActionRequest::walk;
    Cycle();
    // No enumerator has this value. The cycle logs the fallback name once and stays in the state
    // the walk left.
    request.actionID = static_cast<ActionRequest::ActionID>(9);
    Cycle();
    EXPECT_EQ(control->GetActionControlState(), NaoActionControl::Walking);
    EXPECT_EQ(
        Count(actionLog(), "Action Type :Unknown action name, please edit ActionRequest::getActionName"), 1);
}

TEST_F(ActionControlTest, BusyEngineHoldsItsStateAndTheWalkRequestIsRemembered)
{
    request.actionID = ActionRequest::specialAction;
    request.specialActionRequest.specialActionID = SpecialActionRequest::init;
    std::vector<int> states;
    for (int cycle = 1; cycle <= 12; ++cycle)
    {
        if (cycle == 3)
        {
            // Taken into the remembered walk request while the special action runs.
            request.actionID = ActionRequest::walk;
            request.walkRequest.translation = salt::Vector2f(0.1f, 0.05f);
        }
        if (cycle == 5)
        {
            // This translation comes with a stop, not a walk, so it is not the one remembered.
            request.actionID = ActionRequest::stop;
            request.walkRequest.translation = salt::Vector2f(0.3f, 0.3f);
        }
        Cycle();
        states.push_back(control->GetActionControlState());
    }
    // Ten cycles of posture, the eleventh reports done, the twelfth takes the request.
    const std::vector<int> expected = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 6};
    EXPECT_EQ(states, expected);
    // Three actions were asked for but only two are logged, as the walk came and went while the
    // engine was busy. The state line is written in each cycle.
    EXPECT_EQ(Count(actionLog(), "Action Type :"), 2);
    EXPECT_EQ(Count(actionLog(), "Current Action State :"), 12);
    EXPECT_TRUE(info.stopWalking);
    // The stop walks with the remembered request, smoothed from rest: y sideways, x forward.
    EXPECT_NEAR(self().walkingDs.x(), 0.001f, 1e-7f);
    // One cycle from rest covers only 0.0015 of the 0.1 asked forward, and 0.001 of the 0.05
    // sideways.
    EXPECT_NEAR(self().walkingDs.y(), 0.0015f, 1e-7f);
}

// Behaviour plans with what the walking engine reports: its limits, the step it walks and whether it has
// reached the request.
TEST_F(ActionControlTest, ReportsTheWalkingEnginesStepAndLimits)
{
    request.actionID = ActionRequest::walk;
    request.walkRequest.translation = salt::Vector2f(0.06f, 0.0f);
    request.walkRequest.rotation = 0.0;
    Cycle();
    EXPECT_FLOAT_EQ(info.walkLimits.maxForward, WalkLimits{}.maxForward);
    // The first cycle reaches 0.0015 of the 0.06 asked for, so the request is not yet met.
    EXPECT_FALSE(info.walkRequestTaken);
    EXPECT_NEAR(info.walkedStep.translation.x(), 0.0015f, 1e-7f);
    // A step within one cycle's ramp is reached at once.
    request.walkRequest.translation = salt::Vector2f(0.001f, 0.0f);
    // From 0.0015 to 0.001 is a change of 0.0005, less than the 0.0015 the first cycle managed.
    Cycle();
    EXPECT_TRUE(info.walkRequestTaken);
    EXPECT_EQ(info.walkedStep.translation, request.walkRequest.translation);
}

TEST_F(ActionControlTest, HeadJointsFollowTheHeadRequest)
{
    request.actionID = ActionRequest::kick; // no kick engine: nothing else moves
    head.yaw = 30.0f;
    head.pitch = 190.0f;
    perceived[3] = salt::gDegToRad(20.0f);
    Cycle();
    const std::string command = control->GetActionCommand();
    // The neck has 10 degrees to go, 0.1745 rad, which gives 1.745. The pitch of 190 folds to -170
    // and is clamped to -40 degrees, which gives -6.981.
    EXPECT_EQ(command.substr(0, 24), "(he2 -6.981)(he1 1.745)(") << command;
    EXPECT_NE(actionLog().find("Nao::NECK: 20"), std::string::npos);
    EXPECT_NE(actionLog().find("Nao::HEAD: 0"), std::string::npos);
}

TEST_F(ActionControlTest, MissingKickEngineNeitherMovesNorHolds)
{
    request.actionID = ActionRequest::kick;
    const std::map<std::string, float> kick = Cycle();
    EXPECT_TRUE(AllZeroButHead(kick));
    EXPECT_EQ(control->GetActionControlState(), NaoActionControl::Kicking);
    // Unlike a running special action, the missing engine does not keep the control busy: the walk
    // is taken in the very next cycle.
    request.actionID = ActionRequest::walk;
    Cycle();
    EXPECT_EQ(control->GetActionControlState(), NaoActionControl::Walking);
}

TEST_F(ActionControlTest, CommandIsLoggedWithItsEndLine)
{
    Cycle();
    // Parentheses are needed: with braces this would be a string of two characters.
    const std::string stars(40, '*');
    EXPECT_NE(
        actionLog().find(control->GetActionCommand() + "\n" + stars + "the end of send message" + stars),
        std::string::npos);
}

TEST_F(ActionControlTest, SpecialActionSelectorLogsEveryCall)
{
    request.actionID = ActionRequest::specialAction;
    request.specialActionRequest.specialActionID = SpecialActionRequest::init;
    // Ten cycles of posture and the one that reports done.
    for (int cycle = 0; cycle < 11; ++cycle)
    {
        Cycle();
    }
    EXPECT_EQ(Count(actionLog(), "DivingSave: "), 11);
    // The newline in the pattern keeps the longer velocity error line, which goes on after ERROR,
    // out of the count.
    EXPECT_EQ(Count(actionLog(), "NaoAction ERROR\n"), 11);
}

// The solution is kept as text, the form in which it is written into the configuration.
struct WalkingSolutionCase
{
    const char* solution;
    bool legsMove;
};

// GoogleTest finds this through the argument's namespace and uses it to show the parameter in
// messages; without it the struct would be printed as raw bytes.
void PrintTo(WalkingSolutionCase const& c, std::ostream* out)
{
    *out << "solution " << c.solution;
}

class WalkingSolutionTest : public ActionControlTest,
                            public ::testing::WithParamInterface<WalkingSolutionCase>
{
  protected:
    // SetUp calls this before it builds the control, so the engine choice is in place in time.
    kestro::test::TestConfig StartConfig() const override
    {
        kestro::test::TestConfig config = MotionConfig();
        config.set("/Kestro/Module/WalkingEngine", GetParam().solution);
        return config;
    }
};

TEST_P(WalkingSolutionTest, OnlySolutionsZeroToTwoWalk)
{
    // Standing normally moves the legs, as EachRequestRunsItsEngine shows, so legs at rest here
    // mean that no walking engine runs.
    request.actionID = ActionRequest::stand;
    const std::map<std::string, float> velocities = Cycle();
    EXPECT_EQ(LegsMove(velocities), GetParam().legsMove);
    EXPECT_EQ(AllZeroButHead(velocities), !GetParam().legsMove);
}

INSTANTIATE_TEST_SUITE_P(Solutions, WalkingSolutionTest,
                         ::testing::Values(WalkingSolutionCase{"0", true}, WalkingSolutionCase{"1", true},
                                           WalkingSolutionCase{"2", true}, WalkingSolutionCase{"3", false},
                                           WalkingSolutionCase{"-1", false}),
                         [](::testing::TestParamInfo<WalkingSolutionCase> const& param)
                         {
                             // Test names may hold only letters, digits and underscores, so the
                             // minus sign of -1 cannot be used.
                             const std::string solution = param.param.solution;
                             return "Solution" + (solution == "-1" ? std::string("Disabled") : solution);
                         });

} // namespace
