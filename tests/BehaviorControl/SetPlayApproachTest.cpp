#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BehaviorControl/SetPlay/SetPlayApproach.h"

namespace
{

SetPlayApproach::Ball seenAt(float x, float y)
{
    SetPlayApproach::Ball ball;
    ball.seen = true;
    ball.local = salt::Vector2f(x, y);
    ball.trackedDistance = ball.local.Length();
    return ball;
}

ActionRequest walkAhead(float step)
{
    ActionRequest request;
    request.actionID = ActionRequest::walk;
    request.walkRequest.translation = salt::Vector2f(step, 0.0f);
    request.walkRequest.rotation = 10.0;
    return request;
}

ActionRequest asking(ActionRequest::ActionID action)
{
    ActionRequest request;
    request.actionID = action;
    return request;
}

// One fresh approach's answer to the behaviour's request (by default a walk ahead of 0.08 m per step), and
// the head it asks for.
struct Answer
{
    ActionRequest request;
    HeadMotionRequest head;
};

// An approach whose taker has lined up and asked for its kick with the ball 1 m ahead: from then on the
// approach leads.
SetPlayApproach steppingIn()
{
    SetPlayApproach approach;
    ActionRequest kick = asking(ActionRequest::kick);
    HeadMotionRequest head;
    approach.Apply(seenAt(1.0f, 0.0f), WalkLimits{}, kick, head);
    return approach;
}

Answer approachOnce(SetPlayApproach::Ball const& ball, ActionRequest const& request = walkAhead(0.08f))
{
    SetPlayApproach approach = steppingIn();
    Answer answer{request, HeadMotionRequest()};
    approach.Apply(ball, WalkLimits{}, answer.request, answer.head);
    return answer;
}

// The longer of a step's forward and sideways parts (m per step): the walking engine walks a step only when
// it reaches the shortest step.
float longerPart(salt::Vector2f const& step)
{
    return std::max(std::fabs(step.x()), std::fabs(step.y()));
}

// The answer to a ball seen at (x, y) m that the taker meets with the shortest useful step: shorter steps
// hardly move the robot, longer ones carry it past the ball's spot.
Answer shortStepFor(float x, float y, WalkLimits const& walk = WalkLimits{})
{
    SetPlayApproach approach = steppingIn();
    Answer answer{walkAhead(0.08f), HeadMotionRequest()};
    approach.Apply(seenAt(x, y), walk, answer.request, answer.head);
    EXPECT_EQ(answer.request.actionID, ActionRequest::walk);
    EXPECT_NEAR(longerPart(answer.request.walkRequest.translation), walk.minStep, 1e-6f);
    EXPECT_LE(answer.request.walkRequest.translation.Length(), walk.minStep * std::sqrt(2.0f) + 1e-6f);
    return answer;
}

// Feeds a ball seen at ball (m, agent frame) to an approach that is stepping in, with the behaviour's walk
// ahead, until it passes or 40 cycles have gone; returns the cycles it held still.
int stopsBeforeThePass(SetPlayApproach& approach, salt::Vector2f const& ball, ActionRequest& request,
                       HeadMotionRequest& head)
{
    int stops = 0;
    for (int cycle = 0; cycle < 40 && request.actionID != ActionRequest::kick; ++cycle)
    {
        request = walkAhead(0.05f);
        approach.Apply(seenAt(ball.x(), ball.y()), WalkLimits{}, request, head);
        stops += request.actionID == ActionRequest::stop;
    }
    return stops;
}

} // namespace

TEST(SetPlayApproachTest, StepsShrinkWithTheDistanceToTheBall)
{
    struct Case
    {
        float ballAhead; // m
        float maxStep;   // m, the longest step left
    } const cases[] = {
        {3.0f, 0.08f}, // far off: the behaviour's walk as it is
        {1.1f, 0.08f}, // 0.1 m per m beyond the ball's spot
        {0.7f, 0.05f},
        {0.5f, 0.03f},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.ballAhead);
        auto const [request, head] = approachOnce(seenAt(c.ballAhead, 0.0f));
        ASSERT_EQ(request.actionID, ActionRequest::walk);
        EXPECT_NEAR(request.walkRequest.translation.Length(), std::min(0.08f, c.maxStep), 1e-4f);
        EXPECT_GT(request.walkRequest.translation.x(), 0.0f);
    }
}

TEST(SetPlayApproachTest, AKickFromAfarBecomesAShortWalk)
{
    ActionRequest const request = approachOnce(seenAt(0.6f, 0.0f), asking(ActionRequest::kick)).request;
    ASSERT_EQ(request.actionID, ActionRequest::walk);
    EXPECT_GT(request.walkRequest.translation.x(), 0.0f);
    EXPECT_LE(request.walkRequest.translation.Length(), 0.04f + 1e-4f);
}

TEST(SetPlayApproachTest, NearTheBallTheTakerStepsTheBallToItsSpot)
{
    struct Case
    {
        float x, y;         // m, ball, agent frame
        float stepX, stepY; // sign of the walk translation (its y points right)
    } const cases[] = {
        {0.3f, 0.045f, 1, 0},   // too far ahead: forward
        {0.215f, 0.045f, 1, 0}, // a little too far: the pass would meet it at the end of its stroke
        {0.12f, 0.045f, -1, 0}, // too near: back
        {0.2f, -0.15f, 0, 1},   // to the right: step right
        {0.25f, 0.2f, 0, -1},   // to the left: step left
        // A few centimetres off at a slant: at a step of the shortest length both parts were shorter than
        // the walking engine walks, and a kick-off taker stood there until the server dropped the ball.
        {0.24f, 0.055f, 1, 0},
        {0.15f, 0.035f, -1, 0},
        {0.19f, 0.085f, 0, -1},
    };
    WalkLimits shipped; // the shortest step of the shipped walking engine
    shipped.minStep = 0.0101f;
    for (auto const& c : cases)
    {
        for (WalkLimits const& walk : {WalkLimits{}, shipped})
        {
            SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " shortest step " << walk.minStep);
            auto const [request, head] = shortStepFor(c.x, c.y, walk);
            salt::Vector2f const step = request.walkRequest.translation;
            EXPECT_EQ(request.walkRequest.rotation, 0.0);
            if (c.stepX != 0)
            {
                EXPECT_GT(step.x() * c.stepX, 0.0f);
            }
            if (c.stepY != 0)
            {
                EXPECT_GT(step.y() * c.stepY, 0.0f);
            }
            // The head looks down at the ball.
            EXPECT_EQ(head.pitch, -45.0f);
        }
    }
}

TEST(SetPlayApproachTest, BesideOrBehindTheTakerTheBehaviourLeads)
{
    // Too near, the taker steps straight away from the ball in short steps; farther, the behaviour's walk
    // round the ball keeps its pace, since it does not lead into the ball.
    struct Case
    {
        float x, y;     // m, ball, agent frame
        bool stepsAway; // too near: straight away from the ball
    } const cases[] = {
        {0.0f, 0.2f, true},
        {-0.15f, -0.1f, true},
        {0.0f, 0.35f, false},
        {0.1f, -0.4f, false},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
        if (c.stepsAway)
        {
            ActionRequest const request = shortStepFor(c.x, c.y).request;
            salt::Vector2f const step = request.walkRequest.translation;
            // The walk request's y points to the right.
            salt::Vector2f const agentStep(step.x(), -step.y());
            EXPECT_LT(agentStep.Dot(salt::Vector2f(c.x, c.y)), 0.0f);
        }
        else
        {
            ActionRequest const request = approachOnce(seenAt(c.x, c.y)).request;
            ASSERT_EQ(request.actionID, ActionRequest::walk);
            EXPECT_NEAR(request.walkRequest.translation.x(), 0.08f, 1e-6f);
            EXPECT_NEAR(request.walkRequest.translation.y(), 0.0f, 1e-6f);
            EXPECT_EQ(request.walkRequest.rotation, 10.0);
        }
    }
}

TEST(SetPlayApproachTest, AtItsSpotTheBallIsPassedOnlyOnceTheWalkHasStopped)
{
    SetPlayApproach approach = steppingIn();
    salt::Vector2f const spot = SetPlayApproach::BallSpot();
    HeadMotionRequest head;
    ActionRequest request;
    int const stops = stopsBeforeThePass(approach, spot - salt::Vector2f(0.02f, 0.01f), request, head);
    ASSERT_EQ(request.actionID, ActionRequest::kick);
    EXPECT_EQ(request.kickRequest.kickMode, KickRequest::PassKick);
    EXPECT_EQ(request.kickRequest.kickAngle, 0.0f);
    EXPECT_GE(stops, 20);
    EXPECT_GT(head.yaw, 0.0f); // the ball lies a little to the left

    // A ball that leaves its spot while the taker stands starts the wait again.
    approach = steppingIn();
    for (int cycle = 0; cycle < 15; ++cycle)
    {
        request = walkAhead(0.05f);
        approach.Apply(seenAt(spot.x(), spot.y()), WalkLimits{}, request, head);
    }
    request = walkAhead(0.05f);
    approach.Apply(seenAt(spot.x(), spot.y() + 0.1f), WalkLimits{}, request, head);
    EXPECT_EQ(request.actionID, ActionRequest::walk);
    request = walkAhead(0.05f);
    approach.Apply(seenAt(spot.x(), spot.y()), WalkLimits{}, request, head);
    EXPECT_EQ(request.actionID, ActionRequest::stop);
}

TEST(SetPlayApproachTest, ABallNearButOutOfSightHoldsTheTakerStill)
{
    SetPlayApproach::Ball ball;
    ball.seen = false;
    ball.local = salt::Vector2f(0.0f, 0.0f); // nothing seen
    ball.trackedDistance = 0.3f;
    EXPECT_EQ(approachOnce(ball).request.actionID, ActionRequest::stop);
}

TEST(SetPlayApproachTest, GettingUpIsLeftAlone)
{
    EXPECT_EQ(approachOnce(seenAt(0.2f, 0.0f), asking(ActionRequest::getup)).request.actionID,
              ActionRequest::getup);
}

TEST(SetPlayApproachTest, TheTakerLiningUpKeepsItsWalkUntilItAsksForTheKick)
{
    // Lining up, the taker walks round the ball at its pace, even with the ball near and ahead: taken over
    // there, a taker facing the touch line walked the ball over it.
    SetPlayApproach approach;
    HeadMotionRequest head;
    for (float const ahead : {1.0f, 0.6f, 0.4f})
    {
        SCOPED_TRACE(ahead);
        ActionRequest request = walkAhead(0.08f);
        approach.Apply(seenAt(ahead, 0.1f), WalkLimits{}, request, head);
        ASSERT_EQ(request.actionID, ActionRequest::walk);
        EXPECT_EQ(request.walkRequest.translation, salt::Vector2f(0.08f, 0.0f));
        EXPECT_EQ(request.walkRequest.rotation, 10.0);
    }

    // It is kept off the ball, also one ahead of it.
    for (salt::Vector2f const at : {salt::Vector2f(0.3f, 0.05f), salt::Vector2f(-0.1f, -0.3f)})
    {
        SCOPED_TRACE(testing::Message() << at);
        ActionRequest request = walkAhead(0.08f);
        approach.Apply(seenAt(at.x(), at.y()), WalkLimits{}, request, head);
        ASSERT_EQ(request.actionID, ActionRequest::walk);
        salt::Vector2f const step = request.walkRequest.translation;
        EXPECT_LT(salt::Vector2f(step.x(), -step.y()).Dot(at), 0.0f) << "straight away from the ball";
        EXPECT_NEAR(longerPart(step), 0.03f, 1e-6f);
    }
    // One short step also where the ball's tracked place lags behind, nearer than the ball as seen: scaled
    // by that distance, the step asked for was 0.9 m.
    SetPlayApproach::Ball lagging = seenAt(0.3f, 0.05f);
    lagging.trackedDistance = 0.01f;
    ActionRequest away = walkAhead(0.08f);
    approach.Apply(lagging, WalkLimits{}, away, head);
    EXPECT_NEAR(longerPart(away.walkRequest.translation), 0.03f, 1e-6f);

    // Once it has asked for the kick, the approach leads, also when the behaviour walks again between two
    // requests for the kick.
    ActionRequest kick = asking(ActionRequest::kick);
    approach.Apply(seenAt(0.6f, 0.0f), WalkLimits{}, kick, head);
    ActionRequest request = walkAhead(0.08f);
    approach.Apply(seenAt(0.3f, 0.045f), WalkLimits{}, request, head);
    ASSERT_EQ(request.actionID, ActionRequest::walk);
    EXPECT_NEAR(request.walkRequest.translation.Length(), 0.03f, 1e-5f);
    EXPECT_EQ(request.walkRequest.rotation, 0.0);

    // A ball beyond reach again ends it: the next walk near the ball is the behaviour's.
    request = walkAhead(0.08f);
    approach.Apply(seenAt(2.0f, 0.0f), WalkLimits{}, request, head);
    request = walkAhead(0.08f);
    approach.Apply(seenAt(0.4f, 0.045f), WalkLimits{}, request, head);
    EXPECT_EQ(request.walkRequest.translation, salt::Vector2f(0.08f, 0.0f));
}

TEST(SetPlayApproachTest, TheQuickTakeStepsInFasterAndWaitsLessBeforeThePass)
{
    // From the line-up the written pace crept in at the shortest step, which the walking engine hardly moves;
    // the quick take's steps are longer at each distance and still shrink toward the ball.
    auto stepIn = [](bool quick, float ahead)
    {
        SetPlayApproach approach = steppingIn();
        approach.SetQuick(quick);
        ActionRequest request = asking(ActionRequest::kick);
        HeadMotionRequest head;
        approach.Apply(seenAt(ahead, SetPlayApproach::BallSpot().y()), WalkLimits{}, request, head);
        EXPECT_EQ(request.actionID, ActionRequest::walk);
        EXPECT_GT(request.walkRequest.translation.x(), 0.0f);
        return request.walkRequest.translation.Length();
    };
    for (float const ahead : {0.6f, 0.4f})
    {
        SCOPED_TRACE(ahead);
        EXPECT_GT(stepIn(true, ahead), stepIn(false, ahead) + 0.005f);
    }
    // Near the ball no longer than the walking engine's ramp still brings to a stop before the ball's spot.
    EXPECT_GE(stepIn(true, 0.3f), stepIn(false, 0.3f));
    EXPECT_LE(stepIn(true, 0.3f), 0.04f);
    EXPECT_LT(stepIn(true, 0.3f), stepIn(true, 0.6f));
    EXPECT_LE(stepIn(true, 0.6f), 0.08f + 1e-5f)
        << "no longer than the walk stops from without touching the ball";

    // At the spot it passes after a shorter still wait, and not before the walk has stood for some cycles.
    SetPlayApproach approach = steppingIn();
    approach.SetQuick(true);
    salt::Vector2f const spot = SetPlayApproach::BallSpot();
    HeadMotionRequest head;
    ActionRequest request;
    int const stops = stopsBeforeThePass(approach, spot, request, head);
    ASSERT_EQ(request.actionID, ActionRequest::kick);
    EXPECT_GE(stops, 8);
    EXPECT_LT(stops, 20);
}

TEST(SetPlayApproachTest, TheBriskStepInStepsAsLongAsItStillStopsAtTheSpot)
{
    auto brisk = []()
    {
        SetPlayApproach approach = steppingIn();
        approach.SetQuick(true);
        approach.SetBrisk(true);
        return approach;
    };
    // As our own walk steps: shorter steps than the written walk's, eased in and out faster.
    WalkLimits walk;
    walk.minStep = 0.01f;
    walk.forwardRamp = 0.005;
    walk.sideRamp = 0.0025;
    walk.stepPeriod = 0.16f;
    float const cyclesPerStep = walk.stepPeriod / 0.02f;
    salt::Vector2f const spot = SetPlayApproach::BallSpot();
    // Within reach, with the ball ahead: each step is one that the walking engine walks out and then eases
    // down to nothing before the spot, and from farther off longer than the quick take's step at a share of
    // the error.
    for (float const ahead : {0.42f, 0.32f, 0.25f})
    {
        SCOPED_TRACE(ahead);
        SetPlayApproach fast = brisk();
        SetPlayApproach take = steppingIn();
        take.SetQuick(true);
        ActionRequest fastStep = walkAhead(0.08f);
        ActionRequest takeStep = walkAhead(0.08f);
        HeadMotionRequest head;
        fast.Apply(seenAt(ahead, spot.y()), walk, fastStep, head);
        take.Apply(seenAt(ahead, spot.y()), walk, takeStep, head);
        ASSERT_EQ(fastStep.actionID, ActionRequest::walk);
        float const step = fastStep.walkRequest.translation.Length();
        float const stopsWithin =
            step + step * step / (2.0f * static_cast<float>(walk.forwardRamp) * cyclesPerStep);
        EXPECT_LT(stopsWithin, ahead - spot.x());
        if (ahead > 0.3f)
        {
            EXPECT_GT(step, takeStep.walkRequest.translation.Length() + 0.005f);
        }
    }
    // At the spot, after the still wait, the pass.
    SetPlayApproach at = brisk();
    ActionRequest request;
    HeadMotionRequest head;
    int const stops = stopsBeforeThePass(at, spot, request, head);
    ASSERT_EQ(request.actionID, ActionRequest::kick);
    EXPECT_EQ(request.kickRequest.kickMode, KickRequest::PassKick);
    EXPECT_GE(stops, 8);
    // Set back to the written pace (the kick-off), it steps at the shortest step again.
    SetPlayApproach kickOff = brisk();
    kickOff.SetQuick(false);
    request = walkAhead(0.08f);
    kickOff.Apply(seenAt(0.32f, spot.y()), walk, request, head);
    ASSERT_EQ(request.actionID, ActionRequest::walk);
    EXPECT_NEAR(longerPart(request.walkRequest.translation), walk.minStep, 1e-6f);
}

TEST(SetPlayApproachTest, TheQuickTakeLiningUpEasesItsWalkTowardTheBallOnly)
{
    // Lining up, a full step toward the ball at 0.7 m would carry the taker on into it; the quick take eases
    // it to a step that the walking engine still stops before the circle, and leaves a walk round the ball.
    SetPlayApproach approach;
    approach.SetQuick(true);
    HeadMotionRequest head;
    ActionRequest toward = walkAhead(0.12f);
    approach.Apply(seenAt(0.7f, 0.0f), WalkLimits{}, toward, head);
    ASSERT_EQ(toward.actionID, ActionRequest::walk);
    EXPECT_LT(toward.walkRequest.translation.x(), 0.08f);
    EXPECT_GT(toward.walkRequest.translation.x(), 0.0f);
    ActionRequest farther = walkAhead(0.12f);
    approach.Apply(seenAt(1.1f, 0.0f), WalkLimits{}, farther, head);
    EXPECT_GT(farther.walkRequest.translation.x(), toward.walkRequest.translation.x());
    ActionRequest round;
    round.actionID = ActionRequest::walk;
    round.walkRequest.translation = salt::Vector2f(0.0f, 0.05f); // to the right, the ball ahead
    approach.Apply(seenAt(0.6f, 0.0f), WalkLimits{}, round, head);
    EXPECT_EQ(round.walkRequest.translation, salt::Vector2f(0.0f, 0.05f));
    // On the circle a step along the chord to the next point keeps its way round, only its part in is cut.
    ActionRequest chord;
    chord.actionID = ActionRequest::walk;
    chord.walkRequest.translation = salt::Vector2f(0.04f, 0.05f);
    approach.Apply(seenAt(0.45f, 0.0f), WalkLimits{}, chord, head);
    EXPECT_FLOAT_EQ(chord.walkRequest.translation.y(), 0.05f);
    EXPECT_LE(chord.walkRequest.translation.x(), 1e-6f);
}

TEST(SetPlayApproachTest, TheBallLiesOnTheGroundBelowTheLeaningTorsosForwardAxis)
{
    // Cycles of a taker stepping in on the real server: the ball as seen in the torso's frame, the torso's
    // lean, and how far ahead of the torso the ball lay by the monitor.
    struct Case
    {
        salt::Vector3f seen; // m, agent frame
        float lean;          // deg, forward
        float ahead;         // m
    } const cases[] = {
        {salt::Vector3f(0.400f, 0.109f, -0.255f), 10.0f, 0.338f},
        {salt::Vector3f(0.295f, 0.085f, -0.269f), 12.3f, 0.231f},
        {salt::Vector3f(0.213f, 0.045f, -0.287f), 11.5f,
         0.144f},                                           // the pass's spot as seen, a foot on the ball
        {salt::Vector3f(0.2f, 0.045f, -0.33f), 0.0f, 0.2f}, // upright: as seen
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.lean);
        salt::Vector2f const ground = SetPlayApproach::OnTheGround(c.seen, c.lean);
        EXPECT_NEAR(ground.x(), c.ahead, 0.012f);
        EXPECT_FLOAT_EQ(ground.y(), c.seen.y());
    }
}
