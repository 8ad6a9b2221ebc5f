#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "Action/ActionInfo.h"
#include "Action/ActionRequest.h"
#include "HeadControl/HeadMotionRequest.h"
#include "HeadControl/NaoHeadControl.h"
#include "Module/HeadControlInterfaces.h"
#include "Module/HeadControlMode.h"
#include "Module/ModuleHandler.h"
#include "RobotModel/Nao.h"
#include "TempFolder.h"
#include "TestConfig.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"
#include "WorldModel/WorldModel.h"

namespace
{
using kestro::test::TempFolder;
using kestro::test::TestConfig;

// Vision of one far flag only: a vision message without the ball.
const std::string noBall = "(See (F1L (pol 20.00 50.00 -5.00)))";
const std::string noVision = "";

std::string ballAt(float theta, float phi)
{
    std::ostringstream see;
    see << "(See (F1L (pol 20.00 50.00 -5.00)) (B (pol 2.00 " << theta << " " << phi << ")))";
    return see.str();
}

struct Head
{
    float yaw;
    float pitch;
};

class NaoHeadControlTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        mFolder.writeConfig(TestConfig().xml());
        mFolder.enter();
        StaticModule<XMLParser>::init();
        StaticModule<Logger>::init();
        StaticModule<Nao>::init();
        StaticModule<WorldModel>::init();
        ASSERT_TRUE(wm().getSelf().Init());
        wm().getFieldInfo().teamIndex = TI_LEFT;
        wm().getSelf().setUnum(3);
        mHead = std::make_unique<NaoHeadControl>(
            mHandler, HeadControlInterfaces(mActionRequest, mActionInfo, mMode, false, mRequest));
    }

    static WorldModel& wm() { return StaticModule<WorldModel>::getInstance(); }

    // One perception with the given neck and head pitch angles (degrees), then one head-control cycle.
    Head cycle(int type, std::string const& see, float neck = 0.0f, float headPitch = 0.0f)
    {
        perceive(see, neck, headPitch);
        mRequest.headMotionType = type;
        mHead->execute();
        return Head{mRequest.yaw, mRequest.pitch};
    }

    void perceive(std::string const& see, float neck = 0.0f, float headPitch = 0.0f)
    {
        mTime += 0.02f;
        std::ostringstream message;
        message << "(time (now " << mTime << "))(GS (t " << mTime << ") (pm PlayOn))"
                << "(HJ (n hj1) (ax " << neck << "))(HJ (n hj2) (ax " << headPitch << "))" << see;
        wm().Update(message.str());
    }

    void setRequest(float yaw, float pitch)
    {
        mRequest.yaw = yaw;
        mRequest.pitch = pitch;
    }

    TempFolder mFolder;
    float mTime = 10.0f;
    HeadMotionRequest mRequest;
    ActionRequest mActionRequest;
    ActionInfo mActionInfo;
    HeadControlMode mMode;
    ModuleHandler mHandler;
    std::unique_ptr<NaoHeadControl> mHead;
};
} // namespace

TEST_F(NaoHeadControlTest, HandModeKeepsLookForwardZeroesAndUnknownTypesAreRejected)
{
    setRequest(30.0f, 10.0f);
    Head h = cycle(HeadMotionRequest::HandMode, noBall);
    EXPECT_FLOAT_EQ(h.yaw, 30.0f);
    EXPECT_FLOAT_EQ(h.pitch, 10.0f);

    for (int type : {9, -1, 100})
    {
        setRequest(30.0f, 10.0f);
        testing::internal::CaptureStderr();
        h = cycle(type, noBall);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "There is No Such headMotionType!\n");
        EXPECT_FLOAT_EQ(h.yaw, 30.0f);
        EXPECT_FLOAT_EQ(h.pitch, 10.0f);
    }

    h = cycle(HeadMotionRequest::LookForward, noBall);
    EXPECT_FLOAT_EQ(h.yaw, 0.0f);
    EXPECT_FLOAT_EQ(h.pitch, 0.0f);
}

// A held look wins over the mode's angles for its cycle, and the mode's own path goes on beneath it.
TEST_F(NaoHeadControlTest, AHeldLookOutlastsTheModeForItsCycleOnly)
{
    mRequest.hold = true;
    mRequest.holdYaw = -20.0f;
    mRequest.holdPitch = -45.0f;
    Head h = cycle(HeadMotionRequest::LookLeft, noBall);
    EXPECT_FLOAT_EQ(h.yaw, -20.0f);
    EXPECT_FLOAT_EQ(h.pitch, -45.0f);

    mRequest.hold = false;
    h = cycle(HeadMotionRequest::LookLeft, noBall);
    const float first = 120.0f / 12.0f;
    EXPECT_NEAR(h.yaw, first + (120.0f - first) / 12.0f, 1e-3f);
    EXPECT_FLOAT_EQ(h.pitch, 0.0f);
}

TEST_F(NaoHeadControlTest, LookLeftAndRightCoverATwelfthOfTheWayPerCycle)
{
    float expected = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const Head h = cycle(HeadMotionRequest::LookLeft, noBall);
        expected += (120.0f - expected) / 12.0f;
        EXPECT_NEAR(h.yaw, expected, 1e-3f) << "cycle " << i;
        EXPECT_FLOAT_EQ(h.pitch, 0.0f);
    }

    // Looking forward does not move the start of the next path, which is the last real command.
    cycle(HeadMotionRequest::LookForward, noBall);
    const Head right = cycle(HeadMotionRequest::LookRight, noBall);
    EXPECT_NEAR(right.yaw, expected + (-120.0f - expected) / 12.0f, 1e-3f);
}

TEST_F(NaoHeadControlTest, ScansAlternateSidesAndLastThirtyOneCycles)
{
    float minYaw = 0.0f;
    float maxYaw = 0.0f;
    Head first{};
    for (int i = 0; i < 31; ++i)
    {
        const Head h = cycle(HeadMotionRequest::AutoMode, noBall);
        if (i == 0)
        {
            first = h;
        }
        minYaw = std::min(minYaw, h.yaw);
        maxYaw = std::max(maxYaw, h.yaw);
        EXPECT_GE(h.pitch, -45.0f);
        EXPECT_LE(h.pitch, 0.0f);
    }
    // From straight ahead down to the start position in two frames, then to the right side only.
    EXPECT_FLOAT_EQ(first.pitch, -22.5f);
    EXPECT_FLOAT_EQ(first.yaw, 0.0f);
    EXPECT_FLOAT_EQ(minYaw, -120.0f);
    EXPECT_FLOAT_EQ(maxYaw, 0.0f);
    EXPECT_FLOAT_EQ(mRequest.pitch, -45.0f);
    EXPECT_FLOAT_EQ(mRequest.yaw, 0.0f);

    minYaw = 0.0f;
    for (int i = 0; i < 31; ++i)
    {
        const Head h = cycle(HeadMotionRequest::AutoMode, noBall);
        minYaw = std::min(minYaw, h.yaw);
        maxYaw = std::max(maxYaw, h.yaw);
    }
    EXPECT_FLOAT_EQ(minYaw, 0.0f);
    EXPECT_FLOAT_EQ(maxYaw, 120.0f);
}

TEST_F(NaoHeadControlTest, LookLeftMakesTheNextScanSweepTheRightSide)
{
    cycle(HeadMotionRequest::LookLeft, noBall);
    // The look-left path goes on first (11 more frames), then one full scan follows.
    float minYaw = 0.0f;
    for (int i = 0; i < 11 + 31; ++i)
    {
        const Head h = cycle(HeadMotionRequest::LookAtBall, noBall);
        if (i == 10)
        {
            EXPECT_FLOAT_EQ(h.yaw, 120.0f);
        }
        if (i > 10)
        {
            minYaw = std::min(minYaw, h.yaw);
        }
    }
    EXPECT_FLOAT_EQ(minYaw, -120.0f);
}

TEST_F(NaoHeadControlTest, LookAtBallAimsAtTheBallFromTheCurrentHeadPosition)
{
    Head h = cycle(HeadMotionRequest::LookAtBall, ballAt(20.0f, -10.0f), 30.0f, -5.0f);
    EXPECT_NEAR(h.yaw, 50.0f, 1e-3f);
    EXPECT_NEAR(h.pitch, -15.0f, 1e-3f);

    // A yaw of 150 and a pitch of -70 are beyond the joints.
    h = cycle(HeadMotionRequest::LookAtBall, ballAt(100.0f, -40.0f), 50.0f, -30.0f);
    EXPECT_FLOAT_EQ(h.yaw, 120.0f);
    EXPECT_FLOAT_EQ(h.pitch, -45.0f);
    h = cycle(HeadMotionRequest::LookAtBall, ballAt(-100.0f, 40.0f), -50.0f, 30.0f);
    EXPECT_FLOAT_EQ(h.yaw, -120.0f);
    EXPECT_FLOAT_EQ(h.pitch, 45.0f);
}

TEST_F(NaoHeadControlTest, AutoModeSearchesTracksAndLosesTheBall)
{
    setRequest(7.0f, 7.0f);
    // First sighting while searching: the state changes and the head stays this cycle.
    Head h = cycle(HeadMotionRequest::AutoMode, ballAt(20.0f, -10.0f));
    EXPECT_EQ(mHead->getAutoModeState(), NaoHeadControl::tracking);
    EXPECT_FLOAT_EQ(h.yaw, 7.0f);
    EXPECT_FLOAT_EQ(h.pitch, 7.0f);

    h = cycle(HeadMotionRequest::AutoMode, ballAt(20.0f, -10.0f), 30.0f, -5.0f);
    EXPECT_NEAR(h.yaw, 50.0f, 1e-3f);
    EXPECT_NEAR(h.pitch, -15.0f, 1e-3f);

    // Lost while tracking: back to searching without a command, then the scan starts.
    h = cycle(HeadMotionRequest::AutoMode, noBall, 30.0f, -5.0f);
    EXPECT_EQ(mHead->getAutoModeState(), NaoHeadControl::searching);
    EXPECT_NEAR(h.yaw, 50.0f, 1e-3f);
    h = cycle(HeadMotionRequest::AutoMode, noBall, 30.0f, -5.0f);
    EXPECT_NE(h.yaw, 50.0f);
    EXPECT_EQ(mHead->getAutoModeState(), NaoHeadControl::searching);
}

struct LookAroundCase
{
    int role;
    float pitchAfterSwitch; // degrees: at the ball, or up at the start of the look-away path
};

class NaoHeadControlLookAroundTest : public NaoHeadControlTest,
                                     public ::testing::WithParamInterface<LookAroundCase>
{
};

TEST_P(NaoHeadControlLookAroundTest, AfterTwoHundredCyclesOfBallOnlyForwardOneKeepsTracking)
{
    for (int i = 0; i < 200; ++i)
    {
        cycle(HeadMotionRequest::AutoMode, ballAt(20.0f, -10.0f));
    }
    EXPECT_EQ(mHead->getAutoModeState(), NaoHeadControl::tracking);
    const Head before = cycle(HeadMotionRequest::AutoMode, ballAt(20.0f, -10.0f));
    EXPECT_EQ(mHead->getAutoModeState(), NaoHeadControl::trackingLookingAround);
    EXPECT_NEAR(before.yaw, 20.0f, 1e-3f);

    ASSERT_FALSE(wm().CanLocalize());
    perceive(ballAt(20.0f, -10.0f));
    wm().getSelf().roleinteam = GetParam().role;
    mHead->execute();
    EXPECT_NEAR(mRequest.pitch, GetParam().pitchAfterSwitch, 1e-3f);

    // Twenty cycles without the ball keep the state; the twenty-first returns to searching.
    for (int i = 0; i < 20; ++i)
    {
        cycle(HeadMotionRequest::AutoMode, noBall);
    }
    EXPECT_EQ(mHead->getAutoModeState(), NaoHeadControl::trackingLookingAround);
    cycle(HeadMotionRequest::AutoMode, noBall);
    EXPECT_EQ(mHead->getAutoModeState(), NaoHeadControl::searching);
}

INSTANTIATE_TEST_SUITE_P(Roles, NaoHeadControlLookAroundTest,
                         ::testing::Values(LookAroundCase{1, -10.0f}, LookAroundCase{3, 45.0f}),
                         [](::testing::TestParamInfo<LookAroundCase> const& param)
                         { return "role" + std::to_string(param.param.role); });

TEST_F(NaoHeadControlTest, GoalModesScanUntilPostsAndBallAreSeenThenAimBetweenThem)
{
    const std::string onePost = "(See (G1R (pol 12.00 40.00 -4.00)) (B (pol 2.00 -10.00 -20.00)))";
    const std::string all =
        "(See (G1R (pol 12.00 40.00 -4.00)) (G2R (pol 12.00 20.00 -6.00)) (B (pol 2.00 -10.00 -20.00)))";
    const std::string postsOnly = "(See (G1R (pol 12.00 40.00 -4.00)) (G2R (pol 12.00 20.00 -6.00)))";

    Head h = cycle(HeadMotionRequest::LookAtOppGoal, onePost);
    EXPECT_FLOAT_EQ(h.pitch, -22.5f); // first frame of a scan
    // Everything seen, but the scan mode ends only after this cycle's scan frame.
    h = cycle(HeadMotionRequest::LookAtOppGoal, all);
    EXPECT_FLOAT_EQ(h.pitch, -45.0f);

    // Midway between the posts' mean (30, -5) and the ball (-10, -20), from the current joints.
    h = cycle(HeadMotionRequest::LookAtOppGoal, all, 5.0f, -3.0f);
    EXPECT_NEAR(h.yaw, 15.0f, 1e-3f);
    EXPECT_NEAR(h.pitch, -15.5f, 1e-3f);
    // Without vision the last angles are used.
    h = cycle(HeadMotionRequest::LookAtOppGoal, noVision, 10.0f, -3.0f);
    EXPECT_NEAR(h.yaw, 20.0f, 1e-3f);
    EXPECT_NEAR(h.pitch, -15.5f, 1e-3f);
    // The ball missing from a vision message starts scanning again.
    h = cycle(HeadMotionRequest::LookAtOppGoal, postsOnly, 10.0f, -3.0f);
    EXPECT_NE(h.yaw, 20.0f);
}

TEST_F(NaoHeadControlTest, IntelligenceModeLooksHomeOnlyWellPastTheBall)
{
    const std::string all = "(See (G1L (pol 12.00 60.00 -4.00)) (G2L (pol 12.00 40.00 -4.00))"
                            " (G1R (pol 12.00 -40.00 -4.00)) (G2R (pol 12.00 -60.00 -4.00))"
                            " (B (pol 2.00 0.00 -20.00)))";
    const struct
    {
        float selfX; // m, field frame
        float ballX; // m, field frame
        float yaw;   // degrees
    } cases[] = {{1.0f, 0.5f, 25.0f}, {0.8f, 0.5f, -25.0f}, {-3.0f, 0.0f, -25.0f}};
    for (auto const& c : cases)
    {
        perceive(all);
        wm().getSelf().pos.x() = c.selfX;
        wm().getBall().pos.x() = c.ballX;
        mRequest.headMotionType = HeadMotionRequest::IntelligenceMode;
        mHead->execute();
        EXPECT_NEAR(mRequest.yaw, c.yaw, 1e-3f) << c.selfX << " " << c.ballX;
    }
}

TEST_F(NaoHeadControlTest, CommandsAreLimitedAndNeverNotANumber)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float yaw;
        float pitch;
        float expectedYaw;
        float expectedPitch;
    } cases[] = {
        {150.0f, -60.0f, 120.0f, -45.0f},
        {-130.0f, 50.0f, -120.0f, 45.0f},
        {nan, 10.0f, -120.0f, 10.0f},
        {30.0f, nan, 30.0f, 10.0f},
    };
    for (auto const& c : cases)
    {
        mHead->setJointsDirect(c.yaw, c.pitch);
        EXPECT_FLOAT_EQ(mRequest.yaw, c.expectedYaw);
        EXPECT_FLOAT_EQ(mRequest.pitch, c.expectedPitch);
    }

    perceive(noBall, 10.0f);
    EXPECT_TRUE(mHead->headYawIsLeft());
    perceive(noBall, -10.0f);
    EXPECT_FALSE(mHead->headYawIsLeft());
}

TEST_F(NaoHeadControlTest, EachGoalTypeAimsBetweenItsOwnPostsAndTheBall)
{
    const std::string all = "(See (G1L (pol 12.00 60.00 -4.00)) (G2L (pol 12.00 40.00 -4.00))"
                            " (G1R (pol 12.00 -40.00 -4.00)) (G2R (pol 12.00 -60.00 -4.00))"
                            " (B (pol 2.00 0.00 -20.00)))";
    // Midway between the posts' mean (+-50, -4) and the ball (0, -20).
    const struct
    {
        int type;
        float yaw; // degrees
    } cases[] = {{HeadMotionRequest::LookAtOurGoal, 25.0f},
                 {HeadMotionRequest::LookAtOppGoal, -25.0f},
                 {HeadMotionRequest::LookAtOurGoal, 25.0f}};
    for (auto const& c : cases)
    {
        const Head h = cycle(c.type, all);
        EXPECT_NEAR(h.yaw, c.yaw, 1e-3f) << c.type;
        EXPECT_NEAR(h.pitch, -12.0f, 1e-3f) << c.type;
    }
}

TEST_F(NaoHeadControlTest, GoalModeWithoutVisionAimsBeforeAnythingWasSeen)
{
    // No vision message yet, so no reason to scan: it aims with the never-seen angles (-1000 degrees),
    // which fold to 80 for the ball and give -100 from the current joints.
    const Head h = cycle(HeadMotionRequest::LookAtOurGoal, noVision, 0.0f, 0.0f);
    EXPECT_NEAR(h.yaw, -100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(h.pitch, -45.0f);
}
