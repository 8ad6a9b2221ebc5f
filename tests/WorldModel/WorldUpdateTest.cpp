/*
 * Feeds server message texts to the world model and checks what one update, or a run of them,
 * leaves behind. The helpers build vision texts as seen from one fixed standing pose, so a point
 * given in field coordinates should come back from the model at the same place. Three landmarks
 * give the agent a pose and two do not, and many of the tests turn on that difference. Others
 * count cycles without a sighting, follow obstacle hulls, watch the time step, or let a heard team
 * message replace a lost pose.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Parser/PerceptionWorld.h"
#include "Utilities/TeamMessage.h"

using namespace perception_test;

namespace
{

constexpr float TORSO_HEIGHT = 0.385f;

// One pose serves landmarks, ball and players alike, built on the first call. If they were
// described from different poses, the places computed by the model would no longer match the ones
// the tests name.
const salt::Matrix& standingPose()
{
    static const salt::Matrix pose = agentPose(-2.0f, 1.0f, TORSO_HEIGHT, 20.0f);
    return pose;
}

// "(P (team T) (id N) (part (pol ...)) ...)" for body points at the given field positions.
std::string playerText(const std::string& team, int unum,
                       const std::vector<std::pair<std::string, salt::Vector3f>>& points)
{
    std::string text = "(P (team " + team + ") (id " + std::to_string(unum) + ")";
    for (const auto& point : points)
    {
        // The field position is turned into what the camera would report from the standing pose;
        // the model has to undo the same pose and camera to get back to it.
        text += " (" + point.first + " " + polarText(standingPose(), point.second, cameraMatrix()) + ")";
    }
    return text + ")";
}

// A vision message from which the agent localises at standingPose().
std::string localisedVision(double time, const std::string& extra = "")
{
    // The time comes first and the extra sightings travel with the landmarks, so that they belong
    // to the same vision message. Callers begin the extra text with a blank.
    return timeText(time) + seeLandmarks(standingPose(), {VO_F1L, VO_F1R, VO_F2L}, false, extra);
}

// Two landmarks only: no pose.
std::string unlocalisedVision(double time, const std::string& extra = "")
{
    // Same pose and same text as the localised message, less the landmark VO_F2L; sightings passed
    // as extra still arrive, but there is no pose to place them with.
    return timeText(time) + seeLandmarks(standingPose(), {VO_F1L, VO_F1R}, false, extra);
}

// The leading blank lets the result be appended straight after "(See" or after a landmark.
std::string ballText(const salt::Vector3f& ball)
{
    return " (B " + polarText(standingPose(), ball, cameraMatrix()) + ")";
}

// Compares each coordinate by itself; the tolerance leaves room for what is lost on the way
// through polar text and back.
void expectNear(const salt::Vector3f& v, const salt::Vector3f& expected, float tolerance)
{
    EXPECT_NEAR(v.x(), expected.x(), tolerance);
    EXPECT_NEAR(v.y(), expected.y(), tolerance);
    EXPECT_NEAR(v.z(), expected.z(), tolerance);
}

// Makes the agent number 2 of the left team. A test that needs another number has to write its own
// game state, as the one for own body points does.
const std::string GAME_STATE = "(GS (unum 2) (team left) (t 0.00) (pm PlayOn))";

} // namespace

TEST(WorldUpdate, FirstUpdateWithoutVisionCreatesUnseenRecords)
{
    PerceptionWorld w;
    w.world().Update(timeText(0.02) + GAME_STATE);
    for (int id = 0; id < VISION_OBJECT_COUNT; ++id)
    {
        // Each vision object has to have a record after the first update, marked as not seen, even
        // though the message held no vision at all.
        EXPECT_EQ(w.world().getVisionSense(static_cast<VisionObject>(id)).distance, VisionSense::NOT_SEEN);
    }
    EXPECT_FALSE(w.world().CanLocalize());
    EXPECT_FALSE(w.world().SeeBall());
    EXPECT_FALSE(w.world().getBall().isValid());
    // An unseen ball keeps the default position, so the position alone does not tell whether the
    // ball was seen; isValid() does.
    EXPECT_EQ(w.world().getBall().pos, salt::Vector3f());
    EXPECT_EQ(w.world().getSelf().CurrentCycle, 1);
    EXPECT_NE(w.actionText().find("I Can't See The Ball!"), std::string::npos);
    EXPECT_EQ(w.world().getSelf().GetUnum(), 2);
}

TEST(WorldUpdate, PlayersAreUpdatedOnlyWhileLocalised)
{
    PerceptionWorld w;
    const salt::Vector3f head(1.0f, 3.0f, 0.5f);
    // Number 4 in the text is index 3 in the model.
    const std::string opponent = " " + playerText("Other", 4, {{"head", head}});
    // The opponent is in this message too, but without a pose its place on the field cannot be
    // computed, so the record stays invalid.
    w.world().Update(GAME_STATE + unlocalisedVision(3.0, opponent));
    EXPECT_FALSE(w.world().CanLocalize());
    EXPECT_FALSE(w.world().getOpp(3).isValid());

    w.world().Update(localisedVision(3.02, opponent));
    ASSERT_TRUE(w.world().CanLocalize());
    // The reference is kept across the next update, so the later checks look at the same record
    // and not at a new one.
    Player& seen = w.world().getOpp(3);
    EXPECT_TRUE(seen.isValid());
    expectNear(seen.GetHeadGloblePosition(), head, 0.01f);
    EXPECT_EQ(seen.GetName(), "Other");

    // Without vision the agent stays localised; no sighting is stored, the valid player is renewed.
    w.world().Update(timeText(3.04));
    EXPECT_TRUE(w.world().CanLocalize());
    EXPECT_TRUE(seen.isValid());
    EXPECT_TRUE(seen.ICanSeeHead());
}

// A player out of sight turns invalid after LOST_LIMIT cycles, but the cycles since its sighting count on.
TEST(WorldUpdate, SightingsAgeInEveryCycleValidOrNot)
{
    PerceptionWorld w;
    const std::string opponent = " " + playerText("Other", 4, {{"head", salt::Vector3f(1.0f, 3.0f, 0.5f)}});
    // Before any sighting the count holds a special value and not a number of cycles.
    EXPECT_EQ(w.world().getOpp(3).CyclesSinceSeen(), Player::NEVER_SEEN);
    w.world().Update(GAME_STATE + localisedVision(3.0, opponent));
    Player& seen = w.world().getOpp(3);
    ASSERT_TRUE(seen.isValid());
    // The cycle of the sighting itself already counts as 1, so after n further updates without a
    // sighting the count is n + 1.
    EXPECT_EQ(seen.CyclesSinceSeen(), 1);
    // Three times the limit: the player turns invalid well before the loop ends, and the count has
    // to go on after that.
    const int cycles = 3 * Player::LOST_LIMIT;
    for (int cycle = 1; cycle <= cycles; ++cycle)
    {
        // Times advance by 0.02 per cycle, the same regular step that the time check accepts
        // without a report.
        w.world().Update(timeText(3.0 + 0.02 * cycle));
    }
    EXPECT_FALSE(seen.isValid());
    EXPECT_EQ(seen.CyclesSinceSeen(), cycles + 1);
    // Index 4 is number 5, who appears in no message; the ageing must not turn the special value
    // into an ordinary count.
    EXPECT_EQ(w.world().getOpp(4).CyclesSinceSeen(), Player::NEVER_SEEN) << "never seen stays never seen";
}

// The ball's sighting ages past the few cycles for which its place is trusted, so that a set play's claim can
// ask how old the place is; a sighting without a pose places nothing and renews nothing.
TEST(WorldUpdate, TheBallsSightingAgesUntilItIsSeenWithAPose)
{
    PerceptionWorld w;
    Ball const& ball = w.world().getBall();
    EXPECT_EQ(ball.CyclesSinceSeen(), Ball::NEVER_SEEN);
    const salt::Vector3f place(-1.0f, 2.0f, 0.04f);
    w.world().Update(GAME_STATE + localisedVision(3.0, ballText(place)));
    EXPECT_EQ(ball.CyclesSinceSeen(), 1);
    // Ten times the limit, to show that the count does not stop where the ball's place stops being
    // valid.
    const int cycles = 10 * Ball::LOST_LIMIT;
    for (int cycle = 1; cycle <= cycles; ++cycle)
    {
        w.world().Update(timeText(3.0 + 0.02 * cycle));
    }
    EXPECT_EQ(ball.CyclesSinceSeen(), cycles + 1);
    // This text holds the ball but no landmarks. The count therefore goes up by one more, from
    // cycles + 1 to cycles + 2, and does not fall back to 1.
    w.world().Update(timeText(4.5) + "(See" + ballText(place) + ")");
    EXPECT_EQ(ball.CyclesSinceSeen(), cycles + 2) << "seen, but not placed on the field";
    w.world().Update(localisedVision(4.52, ballText(place)));
    EXPECT_EQ(ball.CyclesSinceSeen(), 1);
}

// Close by and to the side a robot leaves the camera's view: an opponent out of sight stays an obstacle
// for a while at the place where it was seen; a teammate does not.
TEST(WorldUpdate, OpponentsOutOfSightStayObstaclesForAWhile)
{
    PerceptionWorld w;
    // The opponent stands at y = 3 and the teammate at y = -3, both at x = 1. The agent is number
    // 2, so number 3 is a real teammate and not the agent itself.
    w.world().Update(GAME_STATE +
                     localisedVision(3.0, " " + playerText("Other", 4, {{"head", {1, 3, 0.5f}}}) + " " +
                                              playerText("Kestro3D", 3, {{"head", {1, -3, 0.5f}}})));
    ConvexHullManager& safe = w.world().getSafeConvexHullManager();
    // Tests a segment from x = 0 to x = 2 at the given y; it runs through x = 1, where the player
    // of that side was seen.
    auto blocked = [&safe](float y)
    { return safe.IsSegmentCross(salt::Vector3f(0, y, 0), salt::Vector3f(2, y, 0)); };
    ASSERT_TRUE(blocked(3.0f));
    ASSERT_TRUE(blocked(-3.0f));
    int cycle = 0;
    // The counter lives outside the lambda and goes on between calls, so the argument is a total:
    // unseenFor(100) makes 100 updates, or 2 s at 0.02 s each, and unseenFor(600) then adds 500
    // more to reach 12 s.
    auto unseenFor = [&](int cycles)
    {
        for (; cycle < cycles; ++cycle)
        {
            // These messages carry landmarks but no players: the agent keeps seeing and stays
            // localised, and only the robots are missing.
            w.world().Update(localisedVision(3.02 + 0.02 * cycle));
        }
    };
    unseenFor(100);
    EXPECT_TRUE(blocked(3.0f)) << "opponent out of sight for 2 s";
    EXPECT_FALSE(blocked(-3.0f)) << "teammate out of sight for 2 s";
    unseenFor(600);
    EXPECT_FALSE(blocked(3.0f)) << "opponent out of sight for 12 s";
}

TEST(WorldUpdate, HullsAreMergedOnlyInVisionCycles)
{
    PerceptionWorld w;
    w.world().Update(GAME_STATE +
                     localisedVision(3.0, " " + playerText("Other", 4, {{"head", {1, 3, 0.5f}}})));
    // A copy and not a reference, since it is compared with the manager's hulls after another
    // update.
    const std::vector<std::vector<salt::Vector3f>> merged =
        w.world().getSafeConvexHullManager().GetConvexHull();
    ASSERT_FALSE(merged.empty());
    EXPECT_FALSE(w.world().getConvexHullManager().GetConvexHull().empty());
    EXPECT_NE(w.actionText().find("ConvexHull No.0"), std::string::npos);

    // Without clearing, the hull lines logged by the first update would still be found by the
    // search below.
    w.clearLogs();
    w.world().Update(timeText(3.02));
    EXPECT_EQ(w.actionText().find("ConvexHull No."), std::string::npos);
    // A message without vision leaves the merged hulls exactly as they were; they are not emptied.
    EXPECT_EQ(w.world().getSafeConvexHullManager().GetConvexHull(), merged);
}

TEST(WorldUpdate, TimeStepCheck)
{
    // A step from 12.34 to 12.36 is silent, and one to 12.40 is reported with the old and the new
    // time. The larger step from 0.50 to 0.90 is silent, so the start of a run is exempt. A
    // message without a time leaves the clock at 12.34, and that standstill is reported too.
    struct Case
    {
        std::string first, second;
        std::string report; // empty: none
    } cases[] = {
        {timeText(12.34), timeText(12.36), ""},
        {timeText(12.34), timeText(12.40), "(Time Jump) 12.34 12.4\n"},
        {timeText(0.50), timeText(0.90), ""},
        {timeText(12.34), "(GS (t 1))", "(Time Jump) 12.34 12.34\n"},
    };
    PerceptionWorld w;
    for (const Case& c : cases)
    {
        // One world serves all cases, so this update may itself jump from the time of the case
        // before. It runs ahead of the capture, and such a report does not count.
        w.world().Update(c.first);
        ::testing::internal::CaptureStderr();
        w.world().Update(c.second);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.report) << c.first << " then " << c.second;
    }
}

TEST(WorldUpdate, SightingsUseTheHeadAnglesOfTheSameMessage)
{
    PerceptionWorld w;
    // Neck turned a quarter to the left: a ball straight ahead of the camera lies to the agent's left.
    w.world().Update(timeText(1.0) + "(HJ (n hj1) (ax 90))(HJ (n hj2) (ax 0))(See (B (pol 2 0 0)))");
    // The ball is 2 away along a direction turned by 90 degrees, which gives x = 2 cos 90 = 0 and
    // y = 2 sin 90 = 2. With the neck angles of an earlier message it would not land there.
    const salt::Vector3f local = w.world().getBall().GetBallLocalPos();
    EXPECT_NEAR(local.x(), 0.0f, 0.01f);
    EXPECT_NEAR(local.y(), 2.0f, 0.01f);
}

TEST(WorldUpdate, NoFallbackToHeardValuesBeforeATeamMessage)
{
    PerceptionWorld w;
    w.world().Update(GAME_STATE + localisedVision(3.0));
    ASSERT_TRUE(w.world().CanLocalize());
    // Copied, because the record itself goes on being used by the next update.
    const salt::Vector3f localised = w.world().getSelf().pos;

    // The pose is lost and the ball is seen, which is when heard values would be used, but nothing
    // has been heard yet. The last position has to stay.
    w.world().Update(unlocalisedVision(3.02, ballText({0, 1, 0.04f})));
    EXPECT_FALSE(w.world().CanLocalize());
    EXPECT_TRUE(w.world().SeeBall());
    EXPECT_EQ(w.world().getSelf().pos, localised);
    EXPECT_EQ(w.actionText().find("### Using Hearing Infomation!"), std::string::npos);
}

TEST(WorldUpdate, FallbackToHeardValuesWhenLostButSeeingTheBall)
{
    PerceptionWorld w;
    w.world().Update(GAME_STATE + localisedVision(3.0));
    ASSERT_TRUE(w.world().CanLocalize());

    // The target is number 2, the agent itself, so the target position is the agent's own place as
    // a teammate saw it. Both positions lie far from the standing pose at (-2, 1), and a value
    // left over from the first update could not pass for them.
    TeamMessage said;
    said.target = 2;
    said.forward1 = 3;
    said.forward2 = 4;
    said.targetPos = salt::Vector3f(5.0f, -4.0f, 0);
    said.ballPos = salt::Vector3f(6.0f, -4.0f, 0);
    const std::string heard = "(hear Kestro3D 3.00 -30 " + said.encode(TI_LEFT) + ")";
    // The sighting and the heard message arrive in the same update, and the heard values already
    // take effect in it.
    w.world().Update(unlocalisedVision(3.02, ballText({0, 1, 0.04f})) + heard);
    EXPECT_FALSE(w.world().CanLocalize());
    expectNear(w.world().getSelf().pos, said.targetPos, 0.001f);
    expectNear(w.world().getBall().pos, said.ballPos, 0.001f);
    // The heading comes from the heard values as well, along with the position.
    EXPECT_FLOAT_EQ(w.world().getSelf().torsoYaw, w.world().getSelf().heardYaw);
    EXPECT_NE(w.actionText().find("### Using Hearing Infomation!"), std::string::npos);
}

TEST(WorldUpdate, OwnBodyPointsGoToTheAgentsRecord)
{
    // The agent is number 3 here, so a seen teammate with number 3 is the agent's own body. Its
    // points belong in the agent's record and not in the teammate table.
    PerceptionWorld w(3);
    const salt::Vector3f foot(-1.9f, 1.1f, 0.02f);
    const salt::Vector3f head(-2.0f, 1.0f, 0.55f);
    w.world().Update("(GS (unum 3) (team left) (t 0.00) (pm PlayOn))" +
                     localisedVision(3.0, " " + playerText("Kestro3D", 3, {{"lfoot", foot}, {"head", head}}) +
                                              " " + playerText("Kestro3D", 5, {{"head", {0, 0, 0.5f}}})));
    ASSERT_TRUE(w.world().CanLocalize());
    Self& self = w.world().getSelf();
    expectNear(self.GetLeftFootGloblePosition(), foot, 0.01f);
    // The head point was in the message too, but the local head position in the agent's record
    // stays at the zero vector.
    EXPECT_EQ(self.GetHeadLocalPosition(), salt::Vector3f());
    // Index 2 is number 3, the agent's own entry in the teammate table; it stays invalid and
    // untouched, while number 5 at index 4 is filled in as usual.
    EXPECT_FALSE(w.world().getTmm(2).isValid());
    EXPECT_EQ(w.world().getTmm(2).GetLeftFootGloblePosition(), salt::Vector3f());
    EXPECT_TRUE(w.world().getTmm(4).isValid());
    EXPECT_EQ(w.world().getTmm(4).GetName(), "Kestro3D");
    EXPECT_EQ(self.GetName(), "Kestro3D");
}
