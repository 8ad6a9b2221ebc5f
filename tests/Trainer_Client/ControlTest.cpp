/*
 * Checks how a motion is played: the joint tables, the rate for one joint, the end of a state, the
 * stepping from state to state and the command text. Tests set joint angles and simulation time
 * through the fixture, call the control object, and read its return value or its public members.
 * The layers build on one another: do_action steps through states, go_to_state drives the
 * important joints of one state and tells whether it has ended, and do_command turns powers into
 * text. Nothing moves by itself here, so a joint reaches its target when the test puts it there.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "TrainerFixture.h"
#include "Trainer_Client/control.h"
#include "Trainer_Client/trainer_common.h"

namespace
{
// GoogleTest builds a new fixture object for each test, so mControl starts from its initial state
// and mCommand carries no powers over from an earlier test.
class ControlTest : public TrainerFixture
{
  protected:
    // A state whose joint 0 alone is important, aiming at target.
    static state oneJoint(float target, double minTime, double maxTime)
    {
        state s;
        s.min_time = minTime;
        s.max_time = maxTime;
        s.angle[0] = target;
        s.gain[0] = 90.0f;
        // Narrow enough that a joint a whole degree off does not count as there, yet wide enough
        // for the rounding of an angle stored in radians.
        s.precision[0] = 0.05f;
        s.important[0] = true;
        return s;
    }

    control mControl;
    command mCommand;
};
} // namespace

TEST(TrainerJointsTest, TablesMapTrainerOrderToBodyLinks)
{
    EXPECT_EQ(transJointAngle(0), 5);
    EXPECT_EQ(transJointAngle(1), 4);
    EXPECT_EQ(transJointAngle(8), 13);
    EXPECT_EQ(transJointAngle(19), 22);
    EXPECT_EQ(transJointAngle(18), 23);
    // Indexed by link id, with room for ids up to 23. The range check in the loop is an ASSERT, so
    // an id outside 4 to 23 ends the test before it can index past the array.
    bool seen[24] = {};
    for (int i = 0; i < kTrainerJointCount; ++i)
    {
        int const id = transJointAngle(i);
        ASSERT_TRUE(id >= 4 && id <= 23) << i;
        EXPECT_FALSE(seen[id]) << id;
        seen[id] = true;
    }
    EXPECT_STREQ(joint_number_to_name[0], "rae1");
    EXPECT_STREQ(joint_number_to_name[19], "lle6");
    EXPECT_STREQ(joint_number_to_name[21], "he2");

    struct Case
    {
        char const* name;
        int expected;
    };
    // Joint names ("raj1") and effector names ("rae1") are different sets: number 0 has the
    // effector name "rae1", but that name is not accepted here. A bare prefix such as "raj" is
    // refused too.
    for (Case const& c : {Case{"raj1", 0}, Case{"laj1", 1}, Case{"rlj3", 12}, Case{"llj6", 19},
                          Case{"hj1", 20}, Case{"hj2", 21}, Case{"rae1", -7}, Case{"", -7}, Case{"raj", -7}})
    {
        // The number -7 is no joint, so finding it unchanged shows that an unknown name leaves the
        // caller's variable alone and is reported on stderr instead.
        int number = -7;
        testing::internal::CaptureStderr();
        joint_name_to_number(c.name, number);
        std::string const err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(number, c.expected) << c.name;
        EXPECT_EQ(err, c.expected == -7 ? "joint_name_to_number\n" : "") << c.name;
    }
}

TEST_F(ControlTest, RateFollowsTheVelocityRule)
{
    struct Case
    {
        float target, current, gain, precision;
        float rate;
        bool reached;
    };
    // The expected rate is the angle difference in radians times ten. For 10 degrees that is
    // 0.17453 * 10, about 1.745. From 170 to -170 the plain difference is -340 degrees, which
    // wraps to +20 and so gives twice this rate.
    float const tenDegrees = 10.0f * 3.14159265f / 180.0f * 10.0f;
    for (Case const& c : {
             Case{10, 0, 90, 0.1f, tenDegrees, false}, Case{0, 10, 90, 0.1f, -tenDegrees, false},
             Case{50, 0, 10, 0.1f, tenDegrees, false},         // clamped to the gain
             Case{-170, 170, 90, 0.1f, 2 * tenDegrees, false}, // the short way round
             Case{5, 5, 90, 0.1f, 0, true}, Case{0.1f, 0, 90, 0.2f, 0.1f * 3.14159265f / 18.0f, true},
             Case{10, 0, -1, 0.1f, 0, true},  // a negative gain stops the joint
             Case{10, 0, -1, 0.0f, 0, false}, // ... which counts as reached only with a positive precision
         })
    {
        // A value far from the expected rates, so a path that forgets to write the result shows
        // up.
        float rate = 99.0f;
        EXPECT_EQ(mControl.get_rate(c.target, c.current, c.gain, c.precision, rate), c.reached)
            << c.target << " from " << c.current;
        EXPECT_NEAR(rate, c.rate, 1e-4f) << c.target << " from " << c.current;
    }
    // The two cases with a negative gain must also leave their message in the log that the fixture
    // captures.
    EXPECT_NE(mTrainerLog.str().find("NaoAction ERROR: (CalculateVel) maxVel < 0"), std::string::npos);
}

TEST_F(ControlTest, StateEndsByItsTimes)
{
    struct Case
    {
        char const* what;
        double minTime, maxTime;
        float angleNow;
        float elapsed;
        bool finished;
    };
    // A minimum of -1 and a maximum of 0 mean that the limit is not set: the second case is still
    // unfinished after 100 seconds. A set minimum holds back a joint that has arrived, and a set
    // maximum ends the state even when the joint is still away.
    for (Case const& c : {
             Case{"reached, no times", -1, 0, 30, 0.0f, true},
             Case{"away, no times", -1, 0, 0, 100.0f, false},
             Case{"away, before the maximum", -1, 2.0, 0, 1.9f, false},
             Case{"away, past the maximum", -1, 2.0, 0, 2.1f, true},
             Case{"reached, before the minimum", 1.0, 0, 30, 0.5f, false},
             Case{"reached, past the minimum", 1.0, 0, 30, 1.5f, true},
         })
    {
        setJointDeg(0, c.angleNow);
        // Set anew for each case, because elapsed time is the simulation time minus this mark: 10
        // + 1.9 is still before a maximum of 2 seconds, 10 + 2.1 is past it.
        mControl.start_time = 10.0f;
        setSimTime(10.0f + c.elapsed);
        state s = oneJoint(30.0f, c.minTime, c.maxTime);
        EXPECT_EQ(mControl.go_to_state(&s, &mCommand), c.finished) << c.what;
    }
}

TEST_F(ControlTest, UnimportantJointsAreNeitherDrivenNorWaitedFor)
{
    // A power left from before must survive, since go_to_state writes nothing for a joint that is
    // not important, even with a target 90 degrees away.
    mCommand.power[3] = 0.75f;
    state s;
    s.min_time = -1.0;
    s.angle[3] = 90.0f;
    s.gain[3] = 90.0f;
    EXPECT_TRUE(mControl.go_to_state(&s, &mCommand));
    EXPECT_FLOAT_EQ(mCommand.power[3], 0.75f);

    // With no joint to wait for, the minimum time still counts: 0.5 of 1.0 seconds has passed, so
    // the state goes on.
    s.min_time = 1.0;
    mControl.start_time = 0.0f;
    setSimTime(0.5f);
    EXPECT_FALSE(mControl.go_to_state(&s, &mCommand));
}

TEST_F(ControlTest, PlaybackAdvancesAndWrapsToTheRepeatIndex)
{
    action a;
    a.repeat = 1;
    a.states = {oneJoint(0, -1, 0), oneJoint(20, -1, 0), oneJoint(40, -1, 0)};
    setJointDeg(0, 0.0f);
    // One call may pass through several states: state 0 ends at once because the joint stands at
    // its target, and the same call already drives towards the 20 degrees of state 1.
    mControl.do_action(&a);
    EXPECT_EQ(mControl.statenum, 1); // state 0 was reached, state 1 is not
    EXPECT_GT(mControl.cmd.power[0], 0.0f);

    setJointDeg(0, 20.0f);
    mControl.do_action(&a);
    EXPECT_EQ(mControl.statenum, 2);

    setJointDeg(0, 40.0f);
    // State 2 ends at 40 degrees and playback wraps to state 1, whose target of 20 is not met, so
    // it rests there and returns the command text.
    std::string const text = mControl.do_action(&a);
    EXPECT_EQ(mControl.statenum, 1); // after the last state, back to the repeat index
    EXPECT_EQ(mControl.statecount, 3);
    EXPECT_EQ(text.rfind("(rae1 ", 0), 0u);
}

TEST_F(ControlTest, PlaybackOfStatesThatAllEndAtOnceReturns)
{
    // Nothing important and no minimum time: every state ends as soon as it starts, and with the repeat
    // index past the first state playback never comes back to where it began.
    action a;
    a.repeat = 1;
    a.states.resize(3);
    for (int call = 0; call < 3; ++call)
    {
        mControl.do_action(&a);
        // The order is 0, 1, 2, 1, 2 and so on, so the call needs a bound of its own to return.
        // Whether it stops on state 1 or 2 is left open.
        EXPECT_GE(mControl.statenum, 1);
        EXPECT_LT(mControl.statenum, 3);
    }
}

TEST_F(ControlTest, PlaybackStaysInsideAMotionWithABrokenRepeatIndex)
{
    // Built by hand, as load refuses a repeat index past the last state. Both default states end
    // at once, so the first call already jumps to index 7.
    action a;
    a.repeat = 7;
    a.states.resize(2);
    mControl.do_action(&a);
    EXPECT_EQ(mControl.statenum, 7);
    mControl.do_action(&a); // nothing to play from there, and nothing read out of range
    EXPECT_EQ(mControl.statenum, 7);
    mControl.reset();
    EXPECT_EQ(mControl.statenum, 0);
}

TEST_F(ControlTest, CommandTextListsEveryEffectorWithTwoDecimals)
{
    command c;
    c.power[0] = 1.234f;
    c.power[1] = -0.5f;
    c.power[19] = 100.0f;
    // Effectors appear in index order, 0 to 21, and powers are rounded to two places, so 1.234
    // becomes 1.23. Index 19 is spelled out after the loop because its power is not zero.
    std::string const text = mControl.do_command(&c);
    std::string expected = "(rae1 1.23)(lae1 -0.50)";
    for (int i = 2; i < 19; ++i)
    {
        expected += std::string("(") + joint_number_to_name[i] + " 0.00)";
    }
    expected += "(lle6 100.00)(he1 0.00)(he2 0.00)";
    EXPECT_EQ(text, expected);
}
