#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../Parser/PerceptionWorld.h"
#include "Utilities/TeamMessage.h"
#include "salt/gmath.h"

using namespace perception_test;

namespace
{

struct PoseCase
{
    const char* name;
    std::vector<VisionObject> landmarks; // seen in this cycle
    bool rightSide;
    float x, y, yaw, pitch; // m, m, degrees, degrees
};

void PrintTo(const PoseCase& c, std::ostream* os)
{
    *os << c.name;
}

// Upright torso height of the standing Nao.
constexpr float TORSO_HEIGHT = 0.385f;

const PoseCase POSE_CASES[] = {
    {"TriangleLeft", {VO_F1L, VO_F1R, VO_F2L}, false, -3.0f, 2.0f, 30.0f, 0},
    {"TriangleRight", {VO_F1L, VO_F1R, VO_F2L}, true, 4.5f, -6.0f, -120.0f, 0},
    {"TriangleOfAllFourFlags", {VO_F1L, VO_F1R, VO_F2L, VO_F2R}, false, 0.5f, 0.5f, 179.0f, 0},
    {"TriangleLeaningForward", {VO_F1L, VO_F1R, VO_F2L}, false, 1.0f, -1.0f, 10.0f, 15.0f},
    {"LineOwnGoalLeft", {VO_F1L, VO_G1L, VO_G2L}, false, -10.0f, 1.0f, 160.0f, 0},
    {"LineOpponentGoalRight", {VO_F1R, VO_G1R, VO_G2R}, true, 11.0f, -2.0f, -20.0f, 0},
    {"LineTwoFlagsAndAPost", {VO_F1R, VO_F2R, VO_G1R, VO_G2R}, false, 8.0f, 3.0f, 5.0f, 0},
    {"LineLeaningForward", {VO_F2L, VO_G1L, VO_G2L}, true, -12.0f, -3.0f, -170.0f, 10.0f},
};

// One vision cycle of a left-side agent at pose.
void seeFrom(PerceptionWorld& w, const salt::Matrix& pose, const std::vector<VisionObject>& landmarks)
{
    w.world().Update(timeText(5.0) + "(GS (team left))" + seeLandmarks(pose, landmarks, false));
}

class LocalizationPoses : public ::testing::TestWithParam<PoseCase>
{
};

TEST_P(LocalizationPoses, ExactSightingsGiveThePoseBack)
{
    const PoseCase& c = GetParam();
    PerceptionWorld w(2);
    const salt::Matrix truth = agentPose(c.x, c.y, TORSO_HEIGHT, c.yaw, c.pitch);
    w.world().Update(timeText(5.0) + std::string("(GS (team ") + (c.rightSide ? "right" : "left") + "))" +
                     seeLandmarks(truth, c.landmarks, c.rightSide));

    ASSERT_TRUE(w.world().CanLocalize());
    const Self& self = w.world().getSelf();
    EXPECT_NEAR(self.pos.x(), c.x, 0.01);
    EXPECT_NEAR(self.pos.y(), c.y, 0.01);
    EXPECT_NEAR(self.pos.z(), TORSO_HEIGHT, 0.01);
    EXPECT_NEAR(salt::gNormalizeDeg(self.GetTorsoYawAngle() - c.yaw), 0.0f, 1.0f);
    EXPECT_NEAR(self.GetTorsoPitchAngle(), c.pitch, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Perception, LocalizationPoses, ::testing::ValuesIn(POSE_CASES),
                         [](const ::testing::TestParamInfo<PoseCase>& row) { return row.param.name; });

TEST(LocalizationFailure, ACycleWithoutAPoseKeepsThePrevious)
{
    PerceptionWorld w(2);
    seeFrom(w, agentPose(-3.0f, 2.0f, TORSO_HEIGHT, 30.0f), {VO_F1L, VO_F1R, VO_F2L});
    ASSERT_TRUE(w.world().CanLocalize());
    const salt::Vector3f before = w.world().getSelf().pos;

    // Two landmarks are not enough.
    w.world().Update(timeText(5.02) +
                     seeLandmarks(agentPose(5, 5, TORSO_HEIGHT, 0), {VO_F1L, VO_F1R}, false));
    EXPECT_FALSE(w.world().CanLocalize());
    EXPECT_EQ(w.world().getSelf().pos, before);
    EXPECT_NE(w.actionText().find("***********No Enough Data! Can't Localize!************"),
              std::string::npos);

    // Distances that no point on the field can have: the line method finds no position.
    w.world().Update(timeText(5.04) + "(See (F1R (pol 0.5 10 0)) (G1R (pol 40 20 0)) (G2R (pol 0.3 -20 0)))");
    EXPECT_FALSE(w.world().CanLocalize());
    EXPECT_EQ(w.world().getSelf().pos, before);

    // A message without vision keeps the flag of the last vision message.
    w.world().Update(timeText(5.06));
    EXPECT_FALSE(w.world().CanLocalize());
    EXPECT_EQ(w.world().getSelf().pos, before);
}

TEST(LocalizationChoice, MoreThanThreeLandmarksUseTheThreeLowestIds)
{
    PerceptionWorld w(2);
    const salt::Matrix truth = agentPose(2.0f, 1.0f, TORSO_HEIGHT, 45.0f);
    // The goal posts carry a wrong distance: using them would move the agent.
    const std::string wrongPosts = " (G1R (pol 1.0 0 0)) (G2R (pol 1.0 5 0))";
    w.world().Update(timeText(5.0) + "(GS (team left))" +
                     seeLandmarks(truth, {VO_F1L, VO_F1R, VO_F2L}, false, wrongPosts));
    ASSERT_TRUE(w.world().CanLocalize());
    EXPECT_NEAR(w.world().getSelf().pos.x(), 2.0f, 0.01);
    EXPECT_NEAR(w.world().getSelf().pos.y(), 1.0f, 0.01);
    EXPECT_NE(w.actionText().find("LocalizeWithThreeFlagsTriangle"), std::string::npos);
}

TEST(LocalizationChoice, TwoFlagsOfOneEndAndAFarPostSwapTheFlags)
{
    PerceptionWorld w(2);
    const salt::Matrix truth = agentPose(-5.0f, 3.0f, TORSO_HEIGHT, 20.0f);
    seeFrom(w, truth, {VO_F1L, VO_F2L, VO_G1R});
    ASSERT_TRUE(w.world().CanLocalize());

    // G1R does not share F1L's y, so F2L becomes s1; the x formula is then not exact. With F1L as s1 it
    // would yield two metres less here.
    const salt::Vector3f p = truth.Pos();
    const salt::Vector3f s1 = landmarkGlobal(VO_F2L);
    const salt::Vector3f s3 = landmarkGlobal(VO_G1R);
    const float expectedX =
        (s1.x() + s3.x()) / 2 + ((p - s1).SquareLength() - (p - s3).SquareLength()) / (2 * (s3.x() - s1.x()));
    EXPECT_NEAR(w.world().getSelf().pos.x(), expectedX, 0.01);
    EXPECT_NEAR(w.world().getSelf().pos.y(), 3.0f, 0.01);

    std::ostringstream records;
    records << "LocalizeWithThreeFlagsTriangle: \nvs1: " << s1 << " ";
    EXPECT_NE(w.actionText().find(records.str()), std::string::npos) << w.actionText();
}

TEST(LocalizationLine, PostsAtOneHorizontalAngleGiveSignZero)
{
    PerceptionWorld w(2);
    // Two metres in front of the own goal line, but the posts reported at one horizontal angle, as seen
    // from the line itself: the side of the line is undecided and the agent is put on it.
    const salt::Matrix truth = agentPose(-13.0f, 4.0f, TORSO_HEIGHT, 180.0f);
    const Polar flag = polarOf(truth, landmarkGlobal(VO_F1L), cameraMatrix());
    const Polar leftPost = polarOf(truth, landmarkGlobal(VO_G1L), cameraMatrix());
    Polar rightPost = polarOf(truth, landmarkGlobal(VO_G2L), cameraMatrix());
    rightPost.theta = leftPost.theta;
    w.world().Update(timeText(5.0) + "(GS (team left))(See (F1L " + polarText(flag) + ") (G1L " +
                     polarText(leftPost) + ") (G2L " + polarText(rightPost) + "))");

    ASSERT_TRUE(w.world().CanLocalize());
    EXPECT_NE(w.actionText().find(" sign: 0\n"), std::string::npos) << w.actionText();
    EXPECT_NEAR(w.world().getSelf().pos.x(), -FIELD_LENGTH / 2, 1e-3);
}

// Without a pose the heading is the last pose's, turned on by the gyro. Before, the heard heading took its
// place whenever the ball was seen: the direction between the heard agent and the heard ball, which at the
// ball lie a few centimetres apart, was off by tens of degrees; and without the ball the last pose's heading
// stayed behind every turn.
TEST(LocalizationHeading, WithoutAPoseTheHeadingTurnsWithTheGyro)
{
    PerceptionWorld w(2);
    auto const body = [](float turnRate)
    { return "(GYR (n torso) (rt 0 0 " + std::to_string(turnRate) + "))(ACC (n torso) (a 0 0 9.81))"; };
    const salt::Matrix truth = agentPose(5.0f, 2.0f, TORSO_HEIGHT, 30.0f);
    w.world().Update(timeText(5.0) + "(GS (team left))" + body(0) +
                     seeLandmarks(truth, {VO_F1L, VO_F1R, VO_F2L}, false));
    ASSERT_TRUE(w.world().CanLocalize());
    ASSERT_NEAR(w.world().getSelf().GetTorsoYawAngle(), 30.0f, 0.5f);

    // Turning left at 40 degrees a second for 0.5 s, the ball seen before the feet, no landmark.
    const std::string ballAhead = "(See (B (pol 0.4 0 -40)))";
    double now = 5.0;
    for (int cycle = 1; cycle <= 25; ++cycle)
    {
        now += 0.02;
        w.world().Update(timeText(now) + body(40) + (cycle % 3 == 0 ? ballAhead : ""));
    }
    ASSERT_FALSE(w.world().CanLocalize());
    EXPECT_NEAR(w.world().getSelf().GetTorsoYawAngle(), 50.0f, 0.5f);

    // The team message puts the ball 0.1 m to the agent's left: that heading (90 degrees) is not taken.
    TeamMessage m;
    m.target = 2;
    m.forward1 = 1;
    m.forward2 = 3;
    m.targetPos = salt::Vector3f(5.0f, 2.0f, 0.0f);
    m.ballPos = salt::Vector3f(5.0f, 2.1f, 0.0f);
    now += 0.02;
    w.world().Update(timeText(now) + body(40) + ballAhead + "(hear 5.0 -30 " + m.encode(1) + ")");
    ASSERT_NE(w.actionText().find("### Using Hearing Infomation!"), std::string::npos)
        << "the heard fallback";
    EXPECT_NEAR(w.world().getSelf().GetTorsoYawAngle(), 50.8f, 0.5f);

    // Seeing landmarks again, the pose holds.
    now += 0.02;
    w.world().Update(
        timeText(now) + body(0) +
        seeLandmarks(agentPose(5.0f, 2.0f, TORSO_HEIGHT, 55.0f), {VO_F1L, VO_F1R, VO_F2L}, false));
    ASSERT_TRUE(w.world().CanLocalize());
    EXPECT_NEAR(w.world().getSelf().GetTorsoYawAngle(), 55.0f, 0.5f);
}

} // namespace
