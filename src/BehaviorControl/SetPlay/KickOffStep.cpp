#include "BehaviorControl/SetPlay/KickOffStep.h"

#include <algorithm>
#include <cmath>

#include "BehaviorControl/SetPlay/SetPlayApproach.h"
#include "BehaviorControl/ThinkCycle.h"
#include "Geometry/Geometry.h"

namespace
{
// A ball farther than the pass's spot meets the foot at the end of its stroke, slowly, and the foot rests
// against it for more than one touch, and a nearer one meets the foot before its stroke: in the drill passes
// with the ball 0.024 m beyond the spot and 0.006 to 0.016 m short of it (as from the stance) ended in a
// double touch, none within these. The steps end short of their target by about as much.
constexpr float kReachNear = 0.005f;        // m short of the spot, agent frame
constexpr float kReachFar = 0.015f;         // m beyond the spot
constexpr float kTargetBeyondSpot = 0.007f; // m
// The pass's foot path moves up to 0.08 m aside onto the ball's line. Steps aside put the leading foot on the
// ball's line: in the drill 4 of 4 walks that stepped 0.05 to 0.09 m aside touched the ball before the pass.
// So the taker steps aside only for a ball beyond this, and leaves the ball this much farther than the
// spot, for a straight step after.
constexpr float kReachSide = 0.06f; // m either side
constexpr float kAsideGap = 0.03f;  // m
// A ball farther than this from the spot is not where the beam left the taker: no step is measured to it.
constexpr float kStepRadius = 0.2f; // m
// Short steps forward: the swing foot lands half a step ahead of the torso, and the walk's balance may place
// it farther.
constexpr float kLongestForward = 0.025f; // m per step
// A step sideways moves the robot only once the other foot has followed: such steps go in pairs.
constexpr float kSideSlack = 0.005f; // m, of the whole move
// The walking engine starts a walk within this from standing, or not at all.
constexpr int kStartCycles = 25;
// After the closing step, still this long before the ball is judged afresh.
constexpr int kStillCycles = 10;
constexpr float kFootUnseen = 1e-4f; // m
} // namespace

salt::Vector2f KickOffStep::FromTheStance(salt::Vector2f const& ball, salt::Vector2f const& rightFoot)
{
    // m, agent frame: the right foot of the robot standing in the stance, as the torso sees it.
    salt::Vector2f const standing(0.044f, -0.054f);
    return rightFoot.Length() < kFootUnseen ? ball : ball - rightFoot + standing;
}

bool KickOffStep::WithinReach(salt::Vector2f const& ball)
{
    salt::Vector2f const spot = SetPlayApproach::BallSpot();
    return ball.x() >= spot.x() - kReachNear && ball.x() <= spot.x() + kReachFar &&
           std::fabs(ball.y() - spot.y()) <= kReachSide;
}

salt::Vector2f KickOffStep::Target(salt::Vector2f const& ball)
{
    // Along the ball's line, so that the step goes straight, unless the ball lies beside the pass's reach.
    salt::Vector2f const spot = SetPlayApproach::BallSpot();
    bool const aside = std::fabs(ball.y() - spot.y()) > kReachSide;
    return aside ? salt::Vector2f(spot.x() + kAsideGap, spot.y())
                 : salt::Vector2f(spot.x() + kTargetBeyondSpot, ball.y());
}

int KickOffStep::StepCycles(WalkLimits const& walk)
{
    return std::max(1, static_cast<int>(std::lround(walk.stepPeriod / ThinkCycle::kSeconds)));
}

salt::Vector2f KickOffStep::PlanStep(salt::Vector2f const& ball, WalkLimits const& walk, int& steps)
{
    salt::Vector2f const move = ball - Target(ball); // m, agent frame
    float const cycles = static_cast<float>(StepCycles(walk));
    // Within the ramps the walked step is the asked one from its first step on, and back to nothing in the
    // one after the last: the robot moves by the steps' sum. Sideways the leading foot steps out and the
    // other follows: an odd number of steps sideways ends with a pair.
    float const forward = std::min({move.x() >= 0.0f ? walk.maxForward : walk.maxBackward,
                                    static_cast<float>(walk.forwardRamp) * cycles, kLongestForward});
    float const side = std::min(walk.maxSide, static_cast<float>(walk.sideRamp) * cycles);
    bool const aside = std::fabs(move.y()) > kSideSlack;
    auto const stepOf = [&](int n)
    {
        int const sideways = aside ? n + n % 2 : n;
        return salt::Vector2f(move.x() / static_cast<float>(n), move.y() / static_cast<float>(sideways));
    };
    auto const walked = [&](salt::Vector2f const& step)
    { return std::fabs(step.x()) >= walk.minStep || std::fabs(step.y()) >= walk.minSideStep; };
    int const within =
        std::max({1, static_cast<int>(std::ceil(std::fabs(move.x()) / std::max(forward, 1e-4f))),
                  static_cast<int>(std::ceil(std::fabs(move.y()) / std::max(side, 1e-4f)))});
    // The most steps within the ramps that the engine still walks; fewer, longer ones if it would walk
    // none of those.
    steps = within;
    while (steps > 1 && !walked(stepOf(steps)))
    {
        --steps;
    }
    salt::Vector2f const step = AgentToWalkFrame(stepOf(steps));
    return walked(step) ? step : SetPlayApproach::Walkable(step, walk);
}

void KickOffStep::Reset()
{
    mStage = Judge;
    mRounds = 0;
    mCycles = 0;
    mStarted = false;
}

void KickOffStep::Apply(Cycle const& cycle, WalkLimits const& walk, ActionRequest& request)
{
    if (mStage == Step)
    {
        if (!mStarted && cycle.walking)
        {
            mStarted = true;
            mCycles = 0;
        }
        ++mCycles;
        bool const done = mStarted ? mCycles >= mSteps * StepCycles(walk) : mCycles > kStartCycles;
        if (!done)
        {
            request.actionID = ActionRequest::walk;
            request.walkRequest.translation = mStep;
            request.walkRequest.rotation = 0.0;
            return;
        }
        mStage = Settle;
        mCycles = 0;
    }
    if (mStage == Settle)
    {
        // The walking engine closes the walk with one step back to standing.
        if (++mCycles < StepCycles(walk) + kStillCycles || !cycle.vision)
        {
            request.actionID = ActionRequest::stop;
            return;
        }
        mStage = Judge;
    }
    if (mStage == Judge)
    {
        if (!cycle.ballSeen)
        {
            request.actionID = ActionRequest::stop;
            return;
        }
        bool const stepFor = !WithinReach(cycle.ball) && mRounds < kMaxRounds &&
                             (cycle.ball - SetPlayApproach::BallSpot()).Length() <= kStepRadius;
        if (!stepFor)
        {
            mStage = Pass;
        }
        else
        {
            ++mRounds;
            mStep = PlanStep(cycle.ball, walk, mSteps);
            mStage = Step;
            mCycles = 0;
            mStarted = false;
            request.actionID = ActionRequest::walk;
            request.walkRequest.translation = mStep;
            request.walkRequest.rotation = 0.0;
            return;
        }
    }
    // The pass: the caller's kick request stands.
}
