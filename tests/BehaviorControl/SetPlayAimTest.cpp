#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BehaviorControl/SetPlay/SetPlayAim.h"
#include "salt/gmath.h"

namespace
{

constexpr float kHalfLength = 15.0f; // m
constexpr float kHalfWidth = 10.0f;  // m

SetPlayAim::Scene sceneOf(salt::Vector2f ball, salt::Vector2f self, float yaw = 0.0f)
{
    SetPlayAim::Scene scene;
    scene.ball = ball;
    scene.self = self;
    scene.yaw = yaw;
    scene.halfLength = kHalfLength;
    scene.halfWidth = kHalfWidth;
    scene.goalHalfWidth = 1.05f;
    return scene;
}

salt::Vector2f unit(float deg)
{
    return salt::Vector2f(std::cos(salt::gDegToRad(deg)), std::sin(salt::gDegToRad(deg)));
}

float between(float a, float b)
{
    return std::fabs(salt::gNormalizeDeg(a - b));
}

// The least distance (m) of the origin from the segment a-b.
float segmentClearance(salt::Vector2f const& a, salt::Vector2f const& b)
{
    salt::Vector2f const ab = b - a;
    float const t = ab.Length() > 0.0f ? std::clamp(-a.Dot(ab) / ab.Dot(ab), 0.0f, 1.0f) : 0.0f;
    return (a + ab * t).Length();
}

} // namespace

TEST(SetPlayAimTest, EveryWayStaysOnTheFieldAndLeavesTheTouchLine)
{
    struct Case
    {
        char const* name;
        salt::Vector2f ball; // m
        salt::Vector2f self; // m
    } const cases[] = {
        {"kick-in, taker inside the field", {1.4f, 9.96f}, {1.8f, 9.0f}},
        {"kick-in, taker beside the ball on the line", {-6.0f, -9.96f}, {-7.0f, -9.9f}},
        {"kick-in near the own corner", {-13.0f, 9.96f}, {-12.0f, 9.0f}},
        {"corner kick", {14.96f, -5.48f}, {14.0f, -4.5f}},
        {"goal kick", {-14.0f, 0.0f}, {-12.5f, 0.5f}},
        {"free kick", {2.0f, 3.0f}, {3.0f, 3.0f}},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetPlayAim aim;
        salt::Vector2f const end = c.ball + unit(aim.Direction(sceneOf(c.ball, c.self))) * 4.0f;
        EXPECT_LE(std::fabs(end.y()), kHalfWidth - 0.8f);
        EXPECT_LE(end.x(), kHalfLength - 0.8f);
        EXPECT_GE(end.x(), -kHalfLength + 3.0f) << "not toward the own goal line";
        if (std::fabs(c.ball.y()) > kHalfWidth - 1.0f)
        {
            EXPECT_LE(std::fabs(end.y()), kHalfWidth - 1.5f) << "on into the field";
        }
    }
}

TEST(SetPlayAimTest, TheWayNeedsTheLeastWalkRoundTheBall)
{
    // At a free kick in open field the taker kicks on the way it comes from, whichever side it stands;
    // an opponent on that way turns the kick aside.
    salt::Vector2f const ball(0.0f, 0.0f);
    SetPlayAim fromBehind;
    EXPECT_LE(between(fromBehind.Direction(sceneOf(ball, {-1.0f, 0.0f})), 0.0f), 15.0f);
    SetPlayAim fromTheSide;
    EXPECT_LE(between(fromTheSide.Direction(sceneOf(ball, {0.0f, -1.0f})), 90.0f), 45.0f);
    SetPlayAim blocked;
    SetPlayAim::Scene scene = sceneOf(ball, {-1.0f, 0.0f});
    scene.opponents.push_back({1.5f, 0.0f});
    EXPECT_GE(between(blocked.Direction(scene), 0.0f), 15.0f);
}

TEST(SetPlayAimTest, TheWayIsKeptUntilTheBallIsPutElsewhere)
{
    SetPlayAim aim;
    float const first = aim.Direction(sceneOf({0.0f, 0.0f}, {-1.0f, 0.0f}));
    // Walking round the ball, and the noise of the field pose, would favour another way each cycle; the
    // first one stays.
    EXPECT_EQ(aim.Direction(sceneOf({0.5f, 0.4f}, {0.0f, 1.0f})), first);
    // The server put the ball back on the touch line: a new way for the new place.
    float const moved = aim.Direction(sceneOf({0.0f, 9.96f}, {0.0f, 9.0f}));
    EXPECT_LT(std::sin(salt::gDegToRad(moved)), -0.3f);
}

TEST(SetPlayAimTest, AtAKickInTheWayOutlastsTheNoiseOfTheBallsPlace)
{
    // Near the touch line the field pose jumps by 0.4 m and more, and the ball seen from it with it. A way
    // chosen from the ball on the line stays, even when the ball seen beyond the line would make it end too
    // near the line: chosen afresh, it swung from one way to another and the taker never lined up.
    salt::Vector2f const ball(-4.6f, 9.96f);
    SetPlayAim aim;
    float const first = aim.Direction(sceneOf(ball, {-5.5f, 10.4f}, -30.0f));
    float const end = 9.96f + 0.6f + 4.0f * std::sin(salt::gDegToRad(first));
    ASSERT_GT(end, kHalfWidth - 1.5f) << "the case needs a way that the noisy place would drop";
    EXPECT_EQ(aim.Direction(sceneOf({-4.4f, 10.56f}, {-5.3f, 10.4f}, -30.0f)), first);
}

TEST(SetPlayAimTest, TheTakerGoesRoundTheBallNeverThroughIt)
{
    salt::Vector2f const ball(0.0f, 0.0f);
    float const direction = 0.0f; // the kick goes to +x: the taker must get to (-radius, 0)
    // On either circle each way to the next point keeps clear of the 0.35 m within which the set-play stage
    // steps away from the ball: on the near one a quarter's chord came within 0.32 m.
    for (float const radius : {SetPlayAim::kLineUpDistance, SetPlayAim::kNearLineUpDistance})
    {
        SCOPED_TRACE(radius);
        salt::Vector2f self(radius + 0.3f, 0.05f); // on the far side
        int steps = 0;
        for (; steps < 10; ++steps)
        {
            SetPlayAim::Step const step = SetPlayAim::Next(sceneOf(ball, self, 180.0f), direction, radius);
            EXPECT_NEAR((step.point - ball).Length(), radius, 1e-4f);
            float const turned = between(std::atan2(step.point.y(), step.point.x()) * 180.0f / 3.14159265f,
                                         std::atan2(self.y(), self.x()) * 180.0f / 3.14159265f);
            EXPECT_LE(turned, 90.0f + 1e-3f) << "a quarter of the circle at a time";
            if ((self - ball).Length() <= radius + 1e-3f)
            {
                EXPECT_GE(segmentClearance(self, step.point), 0.39f) << steps;
            }
            // Near the ball it faces the ball, and so keeps it in view.
            EXPECT_LE(between(static_cast<float>(step.heading), (ball - self).GetAngleDeg()), 1e-3f);
            if ((step.point - self).Length() < 1e-3f)
            {
                break;
            }
            self = step.point;
        }
        EXPECT_LT(steps, 10);
        EXPECT_NEAR(self.x(), -radius, 1e-3f);
        EXPECT_NEAR(self.y(), 0.0f, 1e-3f);
    }
    salt::Vector2f const self(-SetPlayAim::kLineUpDistance, 0.0f);
    // Well inside the circle, beside the ball, it first backs straight out.
    SetPlayAim::Step const out = SetPlayAim::Next(sceneOf(ball, {0.0f, 0.3f}, -90.0f), direction);
    EXPECT_NEAR(out.point.x(), 0.0f, 1e-4f);
    EXPECT_NEAR(out.point.y(), SetPlayAim::kLineUpDistance, 1e-4f);
    // There, facing the ball is facing the way; farther off it faces where it walks.
    EXPECT_NEAR(SetPlayAim::Next(sceneOf(ball, self, 90.0f), direction).heading, direction, 1e-3);
    salt::Vector2f const far(3.0f, 0.5f);
    SetPlayAim::Step const fromAfar = SetPlayAim::Next(sceneOf(ball, far, 180.0f), direction);
    EXPECT_NEAR(fromAfar.heading, (fromAfar.point - far).GetAngleDeg(), 1e-3);
}

TEST(SetPlayAimTest, LinedUpOnlyBehindTheBallFacingTheWay)
{
    struct Case
    {
        salt::Vector2f self; // m, the ball at the origin, the way +x
        float yaw;           // deg
        bool linedUp;
    } const cases[] = {
        {{-0.6f, 0.0f}, 0.0f, true},    {{-0.6f, 0.05f}, 10.0f, true},
        {{-0.6f, 0.0f}, 30.0f, false},  // facing off the way
        {{-0.4f, 0.4f}, -45.0f, false}, // beside the line
        {{0.6f, 0.0f}, 180.0f, false},  // in front of the ball
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.self.x() << " " << c.self.y() << " " << c.yaw);
        EXPECT_EQ(SetPlayAim::Next(sceneOf({0.0f, 0.0f}, c.self, c.yaw), 0.0f).linedUp, c.linedUp);
    }
}

TEST(SetPlayAimTest, TheLineUpWalkStepsAndTurnsAtOnce)
{
    // The point behind and to the left, the way 40 degrees to the right: a step back and left, a right turn.
    WalkLimits const limits;
    salt::Vector2f translation;
    double rotation = 0.0;
    SetPlayAim::Walk(salt::Vector2f(-0.5f, 0.3f), -40.0f, limits, translation, rotation);
    EXPECT_LT(translation.x(), 0.0f);
    EXPECT_LT(translation.y(), 0.0f) << "the walk frame's y points to the right";
    EXPECT_LT(rotation, 0.0);
    // The way 90 degrees to the right: it turns on the spot first.
    SetPlayAim::Walk(salt::Vector2f(-0.5f, 0.3f), -90.0f, limits, translation, rotation);
    EXPECT_EQ(translation, salt::Vector2f(0.0f, 0.0f));
    EXPECT_LT(rotation, 0.0);
    // Far off, the step stays within the walking engine's limits.
    SetPlayAim::Walk(salt::Vector2f(5.0f, -5.0f), 0.0f, limits, translation, rotation);
    EXPECT_FLOAT_EQ(translation.x(), limits.maxForward);
    EXPECT_FLOAT_EQ(translation.y(), limits.maxSide);
    EXPECT_EQ(rotation, 0.0);
}

TEST(SetPlayAimTest, AlongTheLineTheTakerWalksForwardAndArrivesOnTheLineFacingTheWay)
{
    // The ball at the origin, the way +x, the line-up point 0.45 m behind the ball. The taker walks 0.1 m
    // a step toward each point and faces as told.
    salt::Vector2f const ball(0.0f, 0.0f);
    float const lineUp = SetPlayAim::kNearLineUpDistance;
    struct Case
    {
        char const* name;
        salt::Vector2f self; // m
        float yaw;           // deg
    } const cases[] = {
        {"in front of the ball", {1.5f, 0.3f}, 180.0f},
        {"beside it", {0.0f, -1.0f}, 90.0f},
        {"behind and aside, far", {-2.0f, 1.5f}, -30.0f},
        {"on the far side, on the line", {1.0f, 0.0f}, 180.0f},
        {"close beside it", {0.1f, 0.25f}, -90.0f},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        salt::Vector2f self = c.self;
        float yaw = c.yaw;
        bool linedUp = false;
        int steps = 0;
        for (; steps < 80 && !linedUp; ++steps)
        {
            SetPlayAim::Step const step = SetPlayAim::NextAlongLine(sceneOf(ball, self, yaw), 0.0f, lineUp);
            linedUp = step.linedUp && (self - (ball - salt::Vector2f(lineUp, 0.0f))).Length() < 0.02f;
            salt::Vector2f const toPoint = step.point - self;
            // Clear of the ball, by more than the keep-off distance when it started outside it.
            if (c.self.Length() > 0.4f)
            {
                EXPECT_GT(segmentClearance(self, step.point), 0.4f) << steps;
            }
            // Forward: it faces where it walks, but for the last few centimetres, where it faces the way.
            if (toPoint.Length() > 0.3f)
            {
                EXPECT_LE(between(static_cast<float>(step.heading), toPoint.GetAngleDeg()), 1e-2f) << steps;
            }
            self = toPoint.Length() > 0.1f ? self + toPoint * (0.1f / toPoint.Length()) : step.point;
            yaw = static_cast<float>(step.heading);
        }
        EXPECT_TRUE(linedUp) << "at " << self.x() << " " << self.y();
        EXPECT_NEAR(yaw, 0.0f, 1e-3f);
        EXPECT_LT(steps, 60);
    }
}

TEST(SetPlayAimTest, TheSelectedApproachPlansTheStep)
{
    salt::Vector2f const ball(0.0f, 0.0f);
    salt::Vector2f const self(-1.0f, 0.0f);
    SetPlayAim round;
    SetPlayAim::Scene scene = sceneOf(ball, self);
    scene.time = 10.0f;
    float const direction = round.Direction(scene);
    EXPECT_EQ(round.Plan(scene, direction).point, SetPlayAim::Next(scene, direction).point);

    // Along the line it waits outside the server's reach while the pause may move it, then comes nearer.
    SetPlayAim along;
    along.SelectApproach(SetPlayAim::kAlongTheLine);
    along.Direction(scene);
    SetPlayAim::Scene early = sceneOf(ball, {-0.62f, 0.0f});
    early.time = 10.5f;
    EXPECT_NEAR((along.Plan(early, direction).point - ball).Length(), SetPlayAim::kLineUpDistance, 1e-4f);
    SetPlayAim::Scene later = sceneOf(ball, {-0.62f, 0.0f});
    later.time = 11.2f;
    EXPECT_NEAR((along.Plan(later, direction).point - ball).Length(), SetPlayAim::kNearLineUpDistance, 1e-4f);
    EXPECT_NEAR(along.Plan(later, direction).point.y(), 0.0f, 1e-4f);

    // The quick take goes round the ball on the wide circle during the pause and on the near one after it,
    // and backs out to neither from between them.
    SetPlayAim quick;
    quick.SelectApproach(SetPlayAim::kQuickTake);
    quick.Direction(scene);
    SetPlayAim::Scene beside = sceneOf(ball, {0.0f, 0.62f});
    beside.time = 10.5f;
    EXPECT_NEAR((quick.Plan(beside, direction).point - ball).Length(), SetPlayAim::kLineUpDistance, 1e-4f);
    beside.time = 11.2f;
    SetPlayAim::Step const near = quick.Plan(beside, direction);
    EXPECT_NEAR((near.point - ball).Length(), SetPlayAim::kNearLineUpDistance, 1e-4f);
    EXPECT_LT(near.point.x(), -0.1f) << "it goes on round the ball";
    beside.self = salt::Vector2f(0.0f, 0.36f);
    EXPECT_LT(quick.Plan(beside, direction).point.x(), -0.1f);
}

namespace
{
// Degrees the taker must go round the ball, from where it stands, to get behind it on the way.
float wayRound(salt::Vector2f const& ball, salt::Vector2f const& self, float direction)
{
    salt::Vector2f const from = self - ball;
    return between(direction + 180.0f, std::atan2(from.y(), from.x()) * 180.0f / 3.14159265f);
}
} // namespace

TEST(SetPlayAimTest, TheQuickTakeGoesTheLeastWayRoundTheBallAndStillIntoTheField)
{
    struct Case
    {
        char const* name;
        salt::Vector2f ball; // m
        salt::Vector2f self; // m
    } const cases[] = {
        {"kick-in, taker inside the field ahead of the ball", {1.4f, 9.96f}, {2.4f, 9.2f}},
        {"kick-in, taker inside the field behind the ball", {-3.0f, -9.96f}, {-4.0f, -9.0f}},
        {"corner kick", {14.96f, 5.48f}, {14.0f, 4.6f}},
        {"goal kick", {-14.0f, 0.0f}, {-13.0f, 0.6f}},
        {"free kick", {2.0f, 3.0f}, {2.5f, 4.0f}},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetPlayAim written;
        SetPlayAim quick;
        quick.SelectApproach(SetPlayAim::kQuickTake);
        float const slow = written.Direction(sceneOf(c.ball, c.self));
        float const fast = quick.Direction(sceneOf(c.ball, c.self));
        // At the corner the pass's longest run, which the written take does not look at, costs one way.
        EXPECT_LE(wayRound(c.ball, c.self, fast), wayRound(c.ball, c.self, slow) + 5.0f + 1e-3f);
        // Wherever it goes, the pass ends inside the lines, and a kick-in ends clear of its touch line.
        for (float const run : {3.3f, 4.5f})
        {
            salt::Vector2f const end = c.ball + unit(fast) * run;
            EXPECT_LE(std::fabs(end.y()), kHalfWidth - 0.7f) << run;
            EXPECT_LE(end.x(), kHalfLength - 0.7f) << run;
            EXPECT_GE(end.x(), -kHalfLength + 2.0f) << run;
        }
        if (std::fabs(c.ball.y()) > kHalfWidth - 1.0f)
        {
            EXPECT_GE(std::fabs(std::sin(salt::gDegToRad(fast)) * 4.0f), 0.9f)
                << "into the field, not along the line";
        }
    }
    // At the first kick-in the taker stands 37 degrees into the field from the ball: the way that leaves
    // the line by 13 degrees needs 50 degrees round the ball, the written one 67.
    SetPlayAim quick;
    quick.SelectApproach(SetPlayAim::kQuickTake);
    salt::Vector2f const ball = cases[0].ball;
    salt::Vector2f const self = cases[0].self;
    EXPECT_LE(wayRound(ball, self, quick.Direction(sceneOf(ball, self))), 56.0f);
}

TEST(SetPlayAimTest, TheQuickTakeKeepsItsWayAndItsLineUp)
{
    salt::Vector2f const ball(-4.0f, 9.96f);
    SetPlayAim quick;
    quick.SelectApproach(SetPlayAim::kQuickTake);
    SetPlayAim::Scene scene = sceneOf(ball, {-3.2f, 9.2f});
    float const direction = quick.Direction(scene);
    // The field pose jumped by 1.5 m near the touch line: the ball held on its spot keeps its way.
    EXPECT_EQ(quick.Direction(sceneOf(ball + salt::Vector2f(1.2f, -0.9f), {-2.0f, 8.5f})), direction);

    // Lined up, the taker stays lined up through the wobble of its step in, but not beside the ball.
    salt::Vector2f const behind = ball - unit(direction) * 0.5f;
    SetPlayAim::Scene lined = sceneOf(ball, behind, direction);
    ASSERT_TRUE(quick.Plan(lined, direction).linedUp);
    SetPlayAim::Scene wobbled = sceneOf(ball, ball - unit(direction + 18.0f) * 0.45f, direction - 20.0f);
    EXPECT_FALSE(SetPlayAim::Next(wobbled, direction).linedUp) << "the case needs a wobble out of the window";
    EXPECT_TRUE(quick.Plan(wobbled, direction).linedUp);
    SetPlayAim::Scene beside = sceneOf(ball, ball - unit(direction + 60.0f) * 0.5f, direction);
    EXPECT_FALSE(quick.Plan(beside, direction).linedUp);
    EXPECT_FALSE(quick.Plan(wobbled, direction).linedUp) << "once off, the narrow window again";
    // A new set play starts without the line-up.
    quick.Reset();
    quick.Direction(scene);
    EXPECT_FALSE(quick.Plan(wobbled, direction).linedUp);
}

TEST(SetPlayAimTest, TheBriskStepInChoosesAndLinesUpAsTheQuickTake)
{
    // Only the step in and the pass differ: the way and every step round the ball are the quick take's.
    salt::Vector2f const ball(-4.0f, 9.96f);
    SetPlayAim quick;
    quick.SelectApproach(SetPlayAim::kQuickTake);
    SetPlayAim pass;
    pass.SelectApproach(SetPlayAim::kBriskStepIn);
    EXPECT_TRUE(pass.TakesQuickly());
    EXPECT_FALSE(SetPlayAim::TakesQuickly(SetPlayAim::kAlongTheLine));
    for (salt::Vector2f const self : {salt::Vector2f(-3.2f, 9.2f), salt::Vector2f(-5.5f, 8.0f)})
    {
        SetPlayAim::Scene scene = sceneOf(ball, self, 30.0f);
        for (float const time : {10.0f, 10.5f, 11.5f})
        {
            scene.time = time;
            float const direction = quick.Direction(scene);
            ASSERT_EQ(pass.Direction(scene), direction);
            SetPlayAim::Step const a = quick.Plan(scene, direction);
            SetPlayAim::Step const b = pass.Plan(scene, direction);
            EXPECT_EQ(a.point, b.point);
            EXPECT_EQ(a.heading, b.heading);
            EXPECT_EQ(a.linedUp, b.linedUp);
        }
        quick.Reset();
        pass.Reset();
    }
}

TEST(SetPlayAimTest, AWayIntoTheGoalCrossesTheGoalLineBetweenThePosts)
{
    // From the corner, a way along the goal line ends behind the goal mouth but leaves the field beside the
    // post at once: it goes straight out. Both takes look for another.
    salt::Vector2f const corner(14.958f, -5.483f);
    for (int const approach : {SetPlayAim::kRoundTheBall, SetPlayAim::kQuickTake})
    {
        SCOPED_TRACE(approach);
        for (salt::Vector2f const self : {salt::Vector2f(15.2f, -6.4f), salt::Vector2f(14.6f, -6.3f)})
        {
            SCOPED_TRACE(testing::Message() << self);
            SetPlayAim aim;
            aim.SelectApproach(approach);
            salt::Vector2f const way = unit(aim.Direction(sceneOf(corner, self, 90.0f)));
            if (way.x() > 0.0f)
            {
                float const across = corner.y() + way.y() * (kHalfLength - corner.x()) / way.x();
                EXPECT_LT(std::fabs(across), 1.05f) << "out over the goal line beside the goal";
            }
        }
    }
}
