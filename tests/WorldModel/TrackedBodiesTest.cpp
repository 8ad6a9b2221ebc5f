/*
 * Drives Player and Ball through simulated vision cycles and checks the validity, position,
 * velocity, motion state and occupied area they derive. A cycle consists of the setters for
 * whatever was seen, followed by one renew, which does the derivation; a renew without setters
 * stands for a cycle in which nothing was seen. Velocity comes from a window of 40 entries, so
 * tests that depend on speed first run enough cycles to fill it. Polygons are compared corner by
 * corner, which makes the order of corners part of what is checked.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/Ball.h"
#include "WorldModel/Player.h"

namespace
{
constexpr float CYCLE = 0.02f;
constexpr float STANDING_HEAD = 0.5f; // m above the ground

void ExpectNear(const salt::Vector3f& expected, const salt::Vector3f& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x(), actual.x(), tolerance);
    EXPECT_NEAR(expected.y(), actual.y(), tolerance);
    EXPECT_NEAR(expected.z(), actual.z(), tolerance);
}

// Corners must match in order, so the same shape starting at another corner fails. The fatal size
// check protects the indexing below, but it leaves only this helper and the calling test carries
// on.
void ExpectPolygon(const std::vector<salt::Vector3f>& expected, const std::vector<salt::Vector3f>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        ExpectNear(expected[i], actual[i]);
    }
}

// A robot walking along x at a chosen speed, seen (head only) in every cycle.
class WalkingRobot
{
  public:
    void walk(float speed, int cycles)
    {
        for (int i = 0; i < cycles; ++i)
        {
            // The position carries over between calls, so a change of speed never shows up as a
            // jump that would distort the measured velocity.
            mX += speed * CYCLE;
            const salt::Vector3f head(mX, 1.0f, STANDING_HEAD);
            player.SetHead(head, head);
            player.renew();
        }
    }

    Player player;

  private:
    float mX = 0.0f;
};

class TrackedBodies : public ::testing::Test
{
  protected:
    // The Logger is initialised here because the bodies are created later, inside the tests.
    void SetUp() override { StaticModule<Logger>::init(); }
};
} // namespace

TEST_F(TrackedBodies, FreshBodiesAreNotTrustedBeforeTheyAreSeen)
{
    Player player;
    // Renewing a body that was never seen must not make it valid.
    player.renew();
    EXPECT_FALSE(player.isValid());
    EXPECT_EQ(PS_UNSEEN, player.GetState());

    Ball ball;
    EXPECT_EQ(-1000.0, ball.GetBallDistance());
    EXPECT_EQ(-1000.0, ball.GetBallTheta());
    EXPECT_EQ(-1000.0, ball.GetBallPhi());
    ball.renew();
    EXPECT_FALSE(ball.isValid());
}

TEST_F(TrackedBodies, MotionStateFollowsTheSpeedWithHysteresis)
{
    struct Phase
    {
        float speed; // m/s
        PlayerState expected;
    };
    // Each phase lasts long enough for the 0.8 s window to settle on its speed.
    const Phase phases[] = {
        {0.0f, PS_STILL},   {0.3f, PS_WALKING},  {0.35f, PS_WALKING}, {0.6f, PS_RUNNING}, {0.35f, PS_RUNNING},
        {0.2f, PS_WALKING}, {0.15f, PS_WALKING}, {0.05f, PS_STILL},   {0.15f, PS_STILL},
    };
    WalkingRobot robot;
    for (const Phase& phase : phases)
    {
        SCOPED_TRACE(phase.speed);
        // 60 cycles are more than the 40 the window holds, so nothing of the previous phase's
        // speed is left in it.
        robot.walk(phase.speed, 60);
        EXPECT_EQ(phase.expected, robot.player.GetState());
        // 40 positions 0.02 s apart span 0.78 s of motion, taken over 0.8 s.
        EXPECT_NEAR(phase.speed * 0.975f, robot.player.vel.x(), 1e-3f);
        EXPECT_NEAR(0.0f, robot.player.vel.y(), 1e-5f);
    }
}

TEST_F(TrackedBodies, VelocityStaysZeroUntilTheWindowIsFull)
{
    WalkingRobot robot;
    // One cycle short of a full window the velocity is still zero, not a partial estimate. The
    // 40th position completes it: 39 steps of 0.02 m are 0.78 m, and over 0.8 s that gives 0.975
    // m/s.
    robot.walk(1.0f, 39);
    ExpectNear(salt::Vector3f(), robot.player.vel);
    robot.walk(1.0f, 1);
    EXPECT_NEAR(0.975f, robot.player.vel.x(), 1e-4f);
}

TEST_F(TrackedBodies, PlayerTurnsInvalidInTheEleventhRenewalWithoutItsHead)
{
    Player player;
    const salt::Vector3f head(2, 3, STANDING_HEAD);
    player.SetHead(head, head);
    // This renewal belongs to the cycle of the sighting, so the count of missed cycles starts with
    // the next one.
    player.renew();
    for (int i = 1; i <= 10; ++i)
    {
        player.renew();
        EXPECT_TRUE(player.isValid()) << i;
    }
    player.renew();
    EXPECT_FALSE(player.isValid());
    EXPECT_FALSE(player.ICanSeeHead());
    EXPECT_EQ(PS_UNSEEN, player.GetState());
    // Losing the player clears its validity and state but not its position, which remains the last
    // one seen.
    ExpectNear(head, player.pos);
}

TEST_F(TrackedBodies, OnlyTheHeadRevalidatesAPlayer)
{
    Player player;
    const salt::Vector3f foot(1, 1, 0.05f);
    // There is no renew here: the setters alone update the visibility flags and the stored limb
    // positions, while validity waits for the head.
    player.SetLeftFoot(foot, foot);
    player.SetLeftArm(foot, foot);
    EXPECT_FALSE(player.isValid());
    EXPECT_FALSE(player.ICanSeeHead());
    EXPECT_TRUE(player.ICanSeeLeftFoot());
    ExpectNear(foot, player.GetLeftFootGloblePosition());
}

TEST_F(TrackedBodies, PositionIsTheMeanOfTheFeetWhenBothAreSeen)
{
    Player player;
    const salt::Vector3f head(1, 1, STANDING_HEAD);
    const salt::Vector3f left(1.1f, 1.2f, 0.04f);
    const salt::Vector3f right(0.9f, 0.8f, 0.02f);
    player.SetHead(head, head);
    player.renew();
    ExpectNear(head, player.pos);
    EXPECT_EQ(PS_STILL, player.GetState());

    player.SetHead(head, head);
    player.SetLeftFoot(left, left);
    player.SetRightFoot(right, right);
    player.renew();
    // With both feet seen the head no longer sets the position: x = (1.1 + 0.9) / 2, y = (1.2 +
    // 0.8) / 2 and z = (0.04 + 0.02) / 2 = 0.03. The head is 0.47 m above that, high enough not to
    // count as lying.
    ExpectNear(salt::Vector3f(1.0f, 1.0f, 0.03f), player.pos);
    EXPECT_EQ(PS_STILL, player.GetState());
}

TEST_F(TrackedBodies, LyingLastsUntilTheHeadIsWellAboveBothFeet)
{
    struct Step
    {
        float headHeight; // m above the feet
        PlayerState expected;
    };
    // The robot moves at 0.6 m/s all along, so it runs as soon as it is up again.
    const Step steps[] = {{0.25f, PS_LYING}, {0.35f, PS_LYING}, {0.39f, PS_LYING}, {0.45f, PS_RUNNING}};
    Player player;
    float x = 0.0f;
    // 45 cycles fill the velocity window while the robot is lying, so the speed is already known
    // when it gets up. Head and feet share the same x, so either gives the same motion.
    for (int i = 0; i < 45; ++i)
    {
        x += 0.6f * CYCLE;
        const salt::Vector3f head(x, 0, 0.25f);
        const salt::Vector3f left(x, 0.1f, 0), right(x, -0.1f, 0);
        player.SetHead(head, head);
        player.SetLeftFoot(left, left);
        player.SetRightFoot(right, right);
        player.renew();
    }
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.headHeight);
        x += 0.6f * CYCLE;
        const salt::Vector3f head(x, 0, step.headHeight);
        const salt::Vector3f left(x, 0.1f, 0), right(x, -0.1f, 0);
        player.SetHead(head, head);
        player.SetLeftFoot(left, left);
        player.SetRightFoot(right, right);
        player.renew();
        EXPECT_EQ(step.expected, player.GetState());
    }
}

TEST_F(TrackedBodies, HeadOnlyNeverCountsAsLying)
{
    Player player;
    // The head is only 5 cm above the ground, but lying is judged against the feet, and without
    // them the low head proves nothing.
    const salt::Vector3f head(0, 0, 0.05f);
    player.SetHead(head, head);
    player.renew();
    EXPECT_EQ(PS_STILL, player.GetState());
}

TEST_F(TrackedBodies, StandingAreaIsADiamondAtRestAndStretchesWithSpeed)
{
    Player player;
    const salt::Vector3f p(2, -1, STANDING_HEAD);
    player.SetHead(p, p);
    player.renew();
    // The corners run right, ahead, left and behind as if the player faced +x, each 0.3 m from the
    // centre. The safe area has the same shape at 1.5 times the size, 0.45 m.
    ExpectPolygon({p + salt::Vector3f(0, -0.3f, 0), p + salt::Vector3f(0.3f, 0, 0),
                   p + salt::Vector3f(0, 0.3f, 0), p + salt::Vector3f(-0.3f, 0, 0)},
                  player.area);
    ExpectPolygon({p + salt::Vector3f(0, -0.45f, 0), p + salt::Vector3f(0.45f, 0, 0),
                   p + salt::Vector3f(0, 0.45f, 0), p + salt::Vector3f(-0.45f, 0, 0)},
                  player.GetSafeArea());

    // 1 m/s along +y: 0.8 m ahead and behind, safe area 1.2 m with half-width 0.45 m.
    player.vel = salt::Vector3f(0, 1, 0);
    player.SetHead(p, p);
    player.renew();
    ExpectPolygon({p + salt::Vector3f(0.3f, 0, 0), p + salt::Vector3f(0, 0.8f, 0),
                   p + salt::Vector3f(-0.3f, 0, 0), p + salt::Vector3f(0, -0.8f, 0)},
                  player.area);
    ExpectPolygon({p + salt::Vector3f(0.45f, 0, 0), p + salt::Vector3f(0, 1.2f, 0),
                   p + salt::Vector3f(-0.45f, 0, 0), p + salt::Vector3f(0, -1.2f, 0)},
                  player.GetSafeArea());
}

TEST_F(TrackedBodies, LyingAreaPushesTheSeenPointsOutwards)
{
    Player player;
    const salt::Vector3f head(1.0f, 0.0f, 0.1f);
    const salt::Vector3f rightArm(0.6f, -0.2f, 0.1f);
    const salt::Vector3f rightFoot(0.2f, -0.1f, 0.0f);
    const salt::Vector3f leftFoot(0.2f, 0.1f, 0.0f);
    const salt::Vector3f leftArm(0.6f, 0.2f, 0.1f);
    player.SetHead(head, head);
    player.SetRightArm(rightArm, rightArm);
    player.SetRightFoot(rightFoot, rightFoot);
    player.SetLeftFoot(leftFoot, leftFoot);
    player.SetLeftArm(leftArm, leftArm);
    player.renew();
    ASSERT_EQ(PS_LYING, player.GetState());

    const salt::Vector3f mean = (head + rightArm + rightFoot + leftFoot + leftArm) / 5.0f;
    // This order goes once around the body, clockwise seen from above, so the corners form a
    // simple outline rather than one that crosses itself.
    const salt::Vector3f order[] = {head, rightArm, rightFoot, leftFoot, leftArm};
    std::vector<salt::Vector3f> body, safe;
    for (const salt::Vector3f& point : order)
    {
        // Only the horizontal offset is stretched, so all corners lie at the mean height. The mean
        // is (0.52, 0, 0.06): the head at x = 1.0 is 0.48 away and moves to 1.48 in the body area
        // and 1.96 in the safe area.
        const salt::Vector3f d(point.x() - mean.x(), point.y() - mean.y(), 0);
        body.push_back(mean + d * 2.0f);
        safe.push_back(mean + d * 3.0f);
    }
    ExpectPolygon(body, player.area);
    ExpectPolygon(safe, player.GetSafeArea());
}

TEST_F(TrackedBodies, LyingAreaIgnoresBodyPointsThatWereNeverSeen)
{
    // Far from the origin, where never-seen points would sit.
    const salt::Vector3f spot(6.0f, 4.0f, 0.0f);
    Player threePoints;
    const salt::Vector3f head = spot + salt::Vector3f(0.4f, 0, 0.1f);
    const salt::Vector3f leftFoot = spot + salt::Vector3f(-0.4f, 0.1f, 0);
    const salt::Vector3f leftArm = spot + salt::Vector3f(0.1f, 0.2f, 0.1f);
    threePoints.SetHead(head, head);
    threePoints.SetLeftFoot(leftFoot, leftFoot);
    threePoints.SetLeftArm(leftArm, leftArm);
    threePoints.renew();
    ASSERT_EQ(PS_LYING, threePoints.GetState());
    ASSERT_EQ(3u, threePoints.area.size());
    for (const salt::Vector3f& corner : threePoints.GetSafeArea())
    {
        // The farthest correct corner is about 1.3 m from the spot. A never-seen point at the
        // origin, some 7.2 m away, would drag the mean and the corners far beyond 2 m.
        EXPECT_LT((corner - spot).To2D().Length(), 2.0f);
    }

    // Two points span no area: the standing diamond around the head stands in.
    Player twoPoints;
    twoPoints.SetHead(head, head);
    twoPoints.SetLeftFoot(leftFoot, leftFoot);
    twoPoints.renew();
    ASSERT_EQ(PS_LYING, twoPoints.GetState());
    ExpectPolygon({head + salt::Vector3f(0, -0.3f, 0), head + salt::Vector3f(0.3f, 0, 0),
                   head + salt::Vector3f(0, 0.3f, 0), head + salt::Vector3f(-0.3f, 0, 0)},
                  twoPoints.area);
}

TEST_F(TrackedBodies, BallOctagonHasRadius15CentimetresAndFollowsTheBall)
{
    // The corners are 45 degrees apart and counterclockwise, beginning at the lower left; -22.5
    // continues the sequence after 292.5.
    const double angles[] = {247.5, 292.5, -22.5, 22.5, 67.5, 112.5, 157.5, 202.5};
    for (int i = 0; i < Ball::OCTAGON_CORNERS; ++i)
    {
        SCOPED_TRACE(i);
        const double rad = angles[i] * M_PI / 180.0;
        EXPECT_NEAR(0.15 * std::cos(rad), Ball::DefaultPoint[i].x(), 1e-6);
        EXPECT_NEAR(0.15 * std::sin(rad), Ball::DefaultPoint[i].y(), 1e-6);
        EXPECT_EQ(0.0f, Ball::DefaultPoint[i].z());
    }
    Ball ball;
    // Before any sighting the area is the octagon around the origin. Afterwards each corner is
    // shifted by the whole ball position, height included.
    ExpectPolygon(std::vector<salt::Vector3f>(Ball::DefaultPoint, Ball::DefaultPoint + 8), ball.area);
    const salt::Vector3f spot(3, -2, 0.04f);
    ball.setPos(spot);
    ball.renew();
    std::vector<salt::Vector3f> moved;
    for (const salt::Vector3f& corner : Ball::DefaultPoint)
    {
        moved.push_back(corner + spot);
    }
    ExpectPolygon(moved, ball.area);
}

TEST_F(TrackedBodies, BallTurnsInvalidInTheFifthRenewalWithoutASighting)
{
    Ball ball;
    ball.setPos(salt::Vector3f(1, 1, 0));
    // As with the player, this renewal uses up the sighting; four missed cycles are tolerated and
    // the fifth ends validity, with the position kept.
    ball.renew();
    for (int i = 1; i <= 4; ++i)
    {
        ball.renew();
        EXPECT_TRUE(ball.isValid()) << i;
    }
    ball.renew();
    EXPECT_FALSE(ball.isValid());
    ExpectNear(salt::Vector3f(1, 1, 0), ball.pos);
}

TEST_F(TrackedBodies, BallVelocityAndItsValueOnceLost)
{
    Ball ball;
    float x = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        x += 1.0f * CYCLE;
        ball.setPos(salt::Vector3f(x, 0, 0));
        ball.renew();
    }
    // Each seen cycle adds two entries, so the 40-entry window reaches back 19 cycles: 0.38 m over 0.8 s.
    EXPECT_NEAR(0.475f, ball.vel.x(), 1e-3f);

    for (int i = 0; i < 5; ++i)
    {
        ball.renew();
    }
    ASSERT_FALSE(ball.isValid());
    // Taken only after the ball is lost, since the test makes no claim about the velocity during
    // the five missed cycles.
    const salt::Vector3f lostVelocity = ball.vel;
    // 50 renewals exceed the 40-entry window. If a lost ball kept adding its unchanged position,
    // the window would fill with standstill and the velocity would drop to zero.
    for (int i = 0; i < 50; ++i)
    {
        ball.renew();
    }
    ExpectNear(lostVelocity, ball.vel);
}
