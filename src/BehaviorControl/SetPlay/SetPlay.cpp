#include "BehaviorControl/SetPlay/SetPlay.h"

#include <algorithm>

#include "Action/ActionInfo.h"
#include "Action/ActionRequest.h"
#include "Geometry/Geometry.h"
#include "HeadControl/HeadMotionRequest.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"
#include "WorldModel/Ball.h"
#include "WorldModel/Self.h"
#include "WorldModel/WorldModel.h"

namespace
{
// The agent may start the kick-off itself only this close to the centre spot. Its kick-off place lies
// 0.24 m from it, clear of the ball, the beam scatters it by up to 0.07 m and localisation adds its error:
// within 0.3 m, a taker that saw itself farther off played on from there and never kicked off.
constexpr float kKickOffRadius = 0.45f;     // m, field plane
constexpr float kKickOffHeadPitch = -45.0f; // deg, the head's lowest
// Own kick-off cycles spent elsewhere after which the agent stops trying to kick off.
constexpr int kMaxKickOffCount = 9;
// The kick-off taker waits this long for the ball to come into view before it kicks off unaligned: its head
// turns down to the ball only as the kick-off begins, and a blind pass misses the ball or meets it badly.
constexpr int kKickOffLookCycles = 25;
// A kick-off that begins with the ball beyond the pass's reach waits this long before the taker steps, if it
// beamed within kKickOffSettleCycles before.
constexpr float kKickOffSettle = 0.3f; // s of game time
constexpr int kKickOffSettleCycles = 25;
// A taker keeping off the ball walks away from it while it lies closer than this, and does not walk
// toward it while it lies closer than the hold radius. Both lie beyond the 1.5 to 1.8 m at which the
// second forward supports the ball: a taker standing nearer stays the player nearest to the ball, and no
// teammate comes to play it.
constexpr float kKeepOffRadius = 2.0f;     // m, planar, agent frame
constexpr float kKeepOffHoldRadius = 2.5f; // m, planar
constexpr float kKeepOffStep = 0.06f;      // walk translation per step, as the walking engine takes it
// The server holds the ball this long after a kick-in, corner, goal kick or free kick begins; a touch counts
// only after it, and at its end the taker's team is moved 0.5 m off the ball.
constexpr float kServerPause = 1.05f; // s of game time
// The server moves the taker's team to 0.5 m from the ball at the pause's end.
constexpr float kPauseStepInStop = 0.55f; // m, planar, agent frame
// First the taker halts: the walking engine eases a new step in over seconds and would go on into the
// ball, a stop ends the walk with the step in progress. It halts again each time it has walked toward the
// ball: turned straight from a forward walk into the backward one, it tips over.
constexpr int kKeepOffHaltCycles = 25;

int configuredSetPlay()
{
    return StaticModule<XMLParser>::getInstance().getXMLValue(SetPlayAim::kSetPlayKey)->asInt();
}

WorldModel& worldModel()
{
    return StaticModule<WorldModel>::getInstance();
}

LogStream& mainLog()
{
    return StaticModule<Logger>::getInstance()["MainLog"];
}

// While the head looks elsewhere the ball's tracked field position still tells how near it is.
float trackedBallDistance(WorldModel& model)
{
    return (model.getBall().pos - model.getSelf().pos).To2D().Length(); // m, field plane
}

SetPlayApproach::Ball ballOf(WorldModel& model)
{
    SetPlayApproach::Ball ball;
    ball.seen = model.SeeBall();
    ball.local = model.getBall().GetBallLocalPos().To2D();
    ball.trackedDistance = trackedBallDistance(model);
    return ball;
}

// The ball as the taker of a kick-in, corner, goal kick or free kick steps to it, on the ground: from the
// walking engine's lean the ball looked 0.06 m farther than it lay, and the step in to the pass's spot as
// seen put a foot on the ball before the pass (play on), then again (a free kick to the other side).
SetPlayApproach::Ball groundBallOf(WorldModel& model)
{
    SetPlayApproach::Ball ball = ballOf(model);
    ball.local =
        SetPlayApproach::OnTheGround(model.getBall().GetBallLocalPos(), model.getSelf().GetTorsoPitchAngle());
    return ball;
}
} // namespace

SetPlay::SetPlay(ActionInfo const& info, ActionRequest& request, HeadMotionRequest& head)
    : mActionInfo(info), mActionRequest(request), mHeadMotionRequest(head),
      mQuickTake(SetPlayAim::TakesQuickly(configuredSetPlay())),
      mBrisk(configuredSetPlay() == SetPlayAim::kBriskStepIn)
{
}

bool SetPlay::IsKickOffPlace(float x, float y)
{
    return salt::Vector2f(x, y).Length() < kKickOffRadius;
}

bool SetPlay::inServerPause() const
{
    FieldInfo const& field = worldModel().getFieldInfo();
    bool const kickOff = field.playMode == PM_KickOff_Left || field.playMode == PM_KickOff_Right;
    return !kickOff && field.gameTime - mModeStart < kServerPause;
}

void SetPlay::Update()
{
    FieldInfo const& field = worldModel().getFieldInfo();
    TPlayMode const mode = field.playMode;
    if (mode != mMode)
    {
        mMode = mode;
        mModeStart = field.gameTime;
    }
    if (mode != PM_KickOff_Left && mode != PM_KickOff_Right)
    {
        mKickOffKicked = false;
        mKickOffLookCycles = 0;
        mKickOffStep.Reset();
    }
    if (mode != PM_BeforeKickOff && mode != PM_Goal_Left && mode != PM_Goal_Right)
    {
        mKickOffBeam.Reset();
    }
    mCyclesSinceBeam = std::min(mCyclesSinceBeam + 1, kKickOffSettleCycles);
    updateTaker();
}

void SetPlay::updateTaker()
{
    WorldModel& model = worldModel();
    bool const keptOff = mTaker.KeepsOffBall();
    SetPlayTaker::Cycle cycle;
    // The taker waiting beside the ball for its kick-off counts as the player at it: a beam that landed on
    // the ball makes the kick-off's touch in its first cycle, play on follows before the taker sees the
    // kick-off, and its own touch after that is the second.
    bool const awaitsKickOff = mKickOffBeam.Beamed();
    cycle.ownSetPlay = worldModel().getFieldInfo().IsOwnSetPlay() || awaitsKickOff;
    cycle.playOn = model.getFieldInfo().playMode == PM_PlayOn;
    // So does a taker stepping in to the ball: a walking foot may touch it before the kick, the ball still
    // seen beyond the feet.
    cycle.selfTouches = awaitsKickOff || model.IsBallAtOwnFeet() ||
                        mActionInfo.runningAction == ActionRequest::kick || mApproach.SteppingIn() ||
                        mKickOffStep.Stepping();
    cycle.otherTouches = model.IsBallTouchedByOther();
    cycle.vision = model.getVisionState();
    cycle.ballSeen = model.SeeBall();
    cycle.ball = model.getBall().pos.To2D();
    cycle.ballLocal = model.getBall().GetBallLocalPos().To2D();
    mTaker.Update(cycle);
    // A kick running as the taker's touch shows draws its foot back: a second touch is a foul.
    mActionRequest.kickRequest.withdraw = mTaker.KeepsOffBall();
    mKeepOffCycles = mTaker.KeepsOffBall() ? mKeepOffCycles + 1 : 0;
    if (mTaker.KeepsOffBall() != keptOff)
    {
        mainLog() << (keptOff ? "BaseAgent-->the ball is free again"
                              : "BaseAgent-->set-play taker keeps off the ball")
                  << std::endl;
    }
}

void SetPlay::Apply()
{
    mHeadMotionRequest.hold = false;
    mApproach.SetQuick(mQuickTake);
    mApproach.SetBrisk(mBrisk);
    if (mTaker.KeepsOffBall())
    {
        mApproach.Reset();
        keepOffBall();
    }
    else if (worldModel().getFieldInfo().IsOwnSetPlay())
    {
        if (inServerPause() && mActionRequest.actionID == ActionRequest::kick && !stepsInDuringPause())
        {
            // Lined up: the taker waits where it stands until the ball may be played.
            mActionRequest.actionID = ActionRequest::stop;
            mApproach.Reset();
            return;
        }
        // Head control runs after this stage: the look at the ball is held over its mode.
        HeadMotionRequest look = mHeadMotionRequest;
        if (mApproach.Apply(groundBallOf(worldModel()), mActionInfo.walkLimits, mActionRequest, look))
        {
            mHeadMotionRequest.hold = true;
            mHeadMotionRequest.holdYaw = look.yaw;
            mHeadMotionRequest.holdPitch = look.pitch;
        }
        if (inServerPause() && mActionRequest.actionID == ActionRequest::kick)
        {
            mActionRequest.actionID = ActionRequest::stop;
        }
    }
    else
    {
        mApproach.Reset();
    }
}

bool SetPlay::stepsInDuringPause() const
{
    // The walking engine takes about a second to build up a step: the quick take's taker starts its step in
    // before the pause ends, down to where the server's move of the taker's team at its end leaves it alone.
    WorldModel& model = worldModel();
    return mQuickTake && model.SeeBall() && groundBallOf(model).local.Length() > kPauseStepInStop;
}

bool SetPlay::walksAStep() const
{
    return mActionInfo.runningAction == ActionRequest::walk &&
           mActionInfo.walkedStep.translation.Length() > 0.0f;
}

bool SetPlay::TakeKickOff(int kickOffCount, bool beamedToBall)
{
    WorldModel& model = worldModel();
    float const distanceToCentre = model.getSelf().pos.To2D().Length();
    // The beam tells the taker where it stands: looking down at the ball, its field pose may still be the
    // one from before its last beams, and a taker that saw itself elsewhere played on and never kicked off.
    bool const atCentre = beamedToBall || distanceToCentre < kKickOffRadius;
    // One kick per kick-off: another would be the taker's second touch.
    if (!atCentre || kickOffCount > kMaxKickOffCount || mKickOffKicked)
    {
        return false;
    }
    mActionRequest.actionID = ActionRequest::kick;
    KickRequest& kick = mActionRequest.kickRequest;
    kick.kickAngle = 0.0f;
    kick.kickStrength = 1.0f;
    kick.kickMode = 2;
    kick.kickSpeed = 0;
    // The ball lies below the camera's view at the kick-off place; the pass aims from where it is seen.
    mHeadMotionRequest.yaw = 0.0f;
    mHeadMotionRequest.pitch = kKickOffHeadPitch;
    // The beam scatters the taker by up to 0.05 m and 10 degrees: a ball seen beyond the pass's reach is
    // stepped to first.
    FieldInfo const& field = model.getFieldInfo();
    salt::Vector2f const ball = KickOffStep::FromTheStance(
        model.getBall().GetBallLocalPos().To2D(), model.getSelf().GetRightFootLocalPosition().To2D());
    bool const justLanded =
        mCyclesSinceBeam < kKickOffSettleCycles && field.gameTime - mModeStart < kKickOffSettle;
    if (model.SeeBall() && !KickOffStep::WithinReach(ball) && !mKickOffStep.Stepping() && justLanded)
    {
        // Just landed from a beam, the taker still sinks into its stance and sees the ball from where it
        // was: a step toward that sighting as the kick-off began ran its foot into the ball twice.
        mActionRequest.actionID = ActionRequest::stop;
    }
    else if (model.SeeBall() || mKickOffStep.Stepping())
    {
        KickOffStep::Cycle cycle;
        cycle.vision = model.getVisionState();
        cycle.ballSeen = model.SeeBall();
        cycle.ball = ball;
        cycle.walking = walksAStep();
        int const rounds = mKickOffStep.Rounds();
        bool const passed = mKickOffStep.Passes();
        mKickOffStep.Apply(cycle, mActionInfo.walkLimits, mActionRequest);
        if (mKickOffStep.Rounds() != rounds)
        {
            mainLog() << "BaseAgent-->kick-off taker steps " << mKickOffStep.LastSteps() << " times "
                      << mKickOffStep.LastStep().x() << " " << mKickOffStep.LastStep().y()
                      << ", the ball seen at " << ball.x() << " " << ball.y() << std::endl;
        }
        else if (mKickOffStep.Passes() && !passed)
        {
            mainLog() << "BaseAgent-->kick-off taker passes, the ball seen at " << ball.x() << " " << ball.y()
                      << std::endl;
        }
    }
    else if (mKickOffLookCycles < kKickOffLookCycles)
    {
        ++mKickOffLookCycles;
        mActionRequest.actionID = ActionRequest::stop;
    }
    return true;
}

void SetPlay::KickOffActionRan()
{
    // Once the kick has begun the request goes back to stand, so that the action control does not start it
    // again when it is done.
    if (mActionInfo.runningAction == ActionRequest::kick)
    {
        mKickOffKicked = true;
        mActionRequest.actionID = ActionRequest::stand;
    }
}

bool SetPlay::BeamsToKickOffPlace()
{
    // The kick-off taker looks down at the ball and beams again only while it may lie against its feet.
    mHeadMotionRequest.yaw = 0.0f;
    mHeadMotionRequest.pitch = kKickOffHeadPitch;
    WorldModel& model = worldModel();
    bool const seen = model.SeeBall();
    salt::Vector2f const ball = model.getBall().GetBallLocalPos().To2D(); // m, agent frame
    if (!mKickOffBeam.Update(seen, ball, walksAStep()))
    {
        return false;
    }
    mCyclesSinceBeam = 0;
    if (seen)
    {
        mainLog() << "BaseAgent-->kick-off taker beams, the ball seen at " << ball.x() << " " << ball.y()
                  << std::endl;
    }
    return true;
}

void SetPlay::keepOffBall()
{
    ActionRequest::ActionID const action = mActionRequest.actionID;
    // Getting up comes first.
    if (action == ActionRequest::getup || action == ActionRequest::specialAction)
    {
        return;
    }
    WorldModel& model = worldModel();
    salt::Vector2f const ball =
        model.getBall().GetBallLocalPos().To2D(); // m, agent frame (x forward, y left)
    float const distance = ball.Length();
    float const trackedDistance = trackedBallDistance(model);
    float const nearest = model.SeeBall() ? std::min(distance, trackedDistance) : trackedDistance;
    bool const seenNear = model.SeeBall() && distance < kKeepOffRadius;
    if (seenNear && mKeepOffCycles > kKeepOffHaltCycles)
    {
        // Straight away from the ball, so that a teammate comes nearer to it and plays it.
        salt::Vector2f const away =
            distance > 0.0f ? ball * (-kKeepOffStep / distance) : salt::Vector2f(-kKeepOffStep, 0);
        mActionRequest.actionID = ActionRequest::walk;
        mActionRequest.walkRequest.translation = AgentToWalkFrame(away);
        mActionRequest.walkRequest.rotation = 0.0;
    }
    else if (nearest < kKeepOffHoldRadius)
    {
        // Halting, or the ball near but out of sight, or just beyond the walk-away radius: a walk toward
        // the ball would carry the taker on into it.
        // A taker still walking as it comes within the hold radius first eases its step down to nothing, for
        // as long as the walking engine takes from a keep-off step: stopped from a full stride, the kick-off
        // taker fell onto its belly in two of four matches.
        if (mActionInfo.runningAction == ActionRequest::walk &&
            mKeepOffCycles <= mActionInfo.walkLimits.CyclesToStand(kKeepOffStep))
        {
            mActionRequest.actionID = ActionRequest::walk;
            mActionRequest.walkRequest.translation = salt::Vector2f(0.0f, 0.0f);
            mActionRequest.walkRequest.rotation = 0.0;
        }
        else
        {
            mActionRequest.actionID = ActionRequest::stop;
        }
    }
    else
    {
        // The behaviour's own request stands, and may walk toward the ball.
        mKeepOffCycles = 0;
        if (action == ActionRequest::kick)
        {
            mActionRequest.actionID = ActionRequest::stand;
        }
    }
}

bool SetPlay::KeepsOffBall() const
{
    return mTaker.KeepsOffBall();
}
