// Ball skills of the match behaviour: approaching and dribbling the ball, kicking, shot choice and covering.
#include <cmath>
#include <iostream>

#include "Action/ActionInfo.h"
#include "Action/ActionRequest.h"
#include "BehaviorControl/BehaviorGeometry.h"
#include "BehaviorControl/Kestro3DBehaviorControl.h"
#include "BehaviorControl/ThinkCycle.h"
#include "Geometry/Geometry.h"
#include "HeadControl/HeadMotionRequest.h"
#include "Utilities/Logger.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

using BehaviorGeometry::clamp;
using BehaviorGeometry::unitByAngle;

namespace
{
// Approaches: stand points behind the ball on the line from the target.
constexpr float kShootStandBack = 0.16f;   // m, field approach
constexpr float kShootAheadMargin = 0.05f; // m the agent may stand ahead of the ball in x
// A stand point this near an opponent lies at its feet or in it: the walk there runs into the opponent while
// it is nearer the ball, which the server calls charging from 0.4 m/s on. So within kCreepRadius of that
// opponent the steps shrink to kCreepStep, about 0.15 m/s.
constexpr float kStandPointClearance = 0.35f; // m, field plane
constexpr float kCreepRadius = 0.8f;          // m, field plane
constexpr float kCreepStep = 0.04f;           // walk translation per step, as the walking engine takes it
constexpr float kLocalStandBack = 0.15f;      // m, agent-frame approach
constexpr float kLocalStandReached = 0.1f;    // m
// Dribbling pushes on while the agent is behind the ball by this much and the ball this near.
constexpr float kPushBehind = 0.02f; // m
constexpr double kPushReach = 0.2;   // m, horizontal ball distance
// Fine positioning for a field kick.
constexpr float kKickPointBack = 0.145f;    // m behind the ball
constexpr float kAdjustStep = 0.3f * 0.08f; // walk units: a constant small step toward the kick point
constexpr float kAdjustTurnGain = 0.3f;
constexpr float kAdjustTurnLimit = 7.0f; // deg
// The kick is asked for within the kick engine's reach and facing (ActionInfo::kickLimits). Scrums never
// leave the time to turn that exactly: after kAlignPatienceCycles at the ball the facing allowance grows to
// kKickFacingLimit by kAlignImpatientCycles, twice as fast with an opponent pressing; the pass's foot path
// follows a ball up to 0.08 m aside, 0.04 m at 15 degrees.
constexpr float kKickFacingLimit = 15.0f; // deg
constexpr int kAlignPatienceCycles = 20;  // 0.4 s
constexpr int kAlignImpatientCycles = 60; // 1.2 s
// The quick line-up: on the spot beyond kSpotTurnFrom off the kick's way, else turning at kQuickTurnGain
// and stepping kWindowStepGain of the way to the window's middle per step.
constexpr float kSpotTurnFrom = 25.0f;  // deg
constexpr float kSpotTurnLimit = 20.0f; // deg per step
constexpr float kQuickTurnGain = 0.6f;
constexpr float kQuickTurnLimit = 10.0f; // deg per step
constexpr float kWindowStepGain = 0.5f;
constexpr float kLeastStep = 0.014f;    // walk units
constexpr float kOffTolerance = 0.004f; // m
// Its walk up: within kQuickApproachRadius of the ball it walks to the stand point itself, behind the ball,
// and rounds the ball on a circle of kCircleRadius, kCircleStep at a time, from beside it (kCircleFrom off
// the way back from the ball, or less than kQuickBehind behind it).
constexpr float kQuickApproachRadius = 0.6f; // m
constexpr float kApproachStep = 0.06f;       // walk units
constexpr float kQuickBehind = 0.05f;        // m
constexpr float kCircleFrom = 50.0f;         // deg
constexpr float kCircleStep = 60.0f;         // deg
constexpr float kCircleRadius = 0.4f;        // m
constexpr float kStandPointArrived = 0.05f;  // m
constexpr float kStandPointFacing = 20.0f;   // deg
// The pass is asked for with the ball as seen inside the kick engine's window (ActionInfo::kickLimits), and
// the walk up steps toward the window's middle from the ball as seen: by the field distance alone, with the
// ball as tracked apart from the ball as seen, 14 of 16 passes against the passive team left the ball where
// it lay, and a step toward a kick point placed by the field pose went wherever its noise put that point.
// Where a standing robot has its right foot (m, agent frame), for a body whose foot is not known; the pass
// lines up this far behind the ball, as the kick-off's taker stands: at the kick point nearer the ball the
// foot's lift before the stroke pushed it.
const salt::Vector2f kStandingRightFoot(0.044f, -0.054f);
constexpr float kFootUnknown = 1e-4f;    // m
constexpr float kPassPointBack = 0.2f;   // m behind the ball
constexpr float kAtBallDistance = 0.25f; // m: within it and behind the ball the agent is at the ball
constexpr float kAtBallBehind = 0.02f;   // m
// The kick toward a point in the agent frame. The fine alignment ends within kStandPointExact and
// kAlignAngle: the ball as seen wanders by a few centimetres and degrees from cycle to cycle, and on the real
// server 0.025 m and 2 degrees held together in 7 of 1389 cycles of the alignment.
constexpr float kLocalKickStandBack = 0.18f; // m
constexpr float kMaxKickAngle = 15.0f;       // deg: larger (or non-positive) kick angles are not served
constexpr float kStandPointNear = 0.05f;     // m
constexpr float kStandPointExact = 0.04f;    // m
constexpr float kAlignAngle = 4.0f;          // deg
constexpr float kAlignDeadBand = 0.5f;       // deg: smaller errors do not turn
constexpr float kAlignTurnLimit = 5.0f;      // deg
constexpr float kFineStepGain = 0.5f;        // of the stand point vector, per cycle
constexpr float kKickCheckDistance = 0.06f;  // m
constexpr float kKickCheckAngle = 5.0f;      // deg
// A ball that the walk up pushed rolls on while the kick crouches: on the real server it left the window
// between the request and the engine's plan of the stroke in 8 of 13 passes against the passive team, and the
// engine gave up with the ball out of reach. The kick is asked for with the ball where it will lie at the
// plan: it rolls away from the foot on the ground at the speed measured over the last kRollWindowCycles (the
// agent following it with its steps had its own distance to it stay the same), slowing with
// kRollDecay (m/s falls to 1/e in that time on the server's field), for the lead from the request to the
// plan (the pass's crouch of 20 cycles and its plan; the kicks crouch 15).
constexpr int kRollWindowCycles = 15;    // 0.3 s
constexpr int kRollLeastCycles = 6;      // cycles of sightings at least, for a speed
constexpr float kRollStillSpeed = 0.03f; // m/s: slower, the ball lies still (the seen distance's noise)
constexpr float kRollDecay = 1.0f;       // s
constexpr float kMaxRollOn = 0.1f;       // m
constexpr float kPassPlanLead = 0.5f;    // s
constexpr float kQuickPlanLead = 0.3f;   // s, the quick pass: its crouch is half the pass's
constexpr float kKickPlanLead = 0.36f;   // s
// The shot choice.
constexpr float kKeeperAtGoal = 2.5f;      // m from the goal centre: a farther keeper is ignored
constexpr float kKeeperAtGoalLocal = 2.0f; // m, the same without localisation
constexpr float kKeeperRightSideY = -0.3f; // m: a keeper at or above it leaves the right post open
constexpr float kRightShotShift = 0.12f;   // m of shift per m of ball distance to the goal
constexpr float kLeftShotY = 1.0f;         // m
constexpr float kLeftShotShift = 0.18f;    // m of shift per m of ball distance to the goal
// A keeper within this of the ball's straight path blocks a dribble: the ball and our feet meet its legs, the
// ball sticks there and our dribblers charge it.
constexpr float kKeeperPathClearance = 0.25f; // m, field plane
constexpr float kPastKeeperY = 0.6f;          // m, field y of the aim past the keeper, inside the post
constexpr float kPostTieMargin = 0.01f;       // m
// The kick of the shot beside a keeper: the pass, whose foot path follows the ball. The left-foot kick swings
// its foot at least 0.09 m left of the torso, beside a ball lined up before the torso: against the passive
// team 9 of them started in two matches of 90 s and none moved the ball at a kick's speed. The right-foot
// kick ends its swing leaning back and fell backwards after 26 of 45 shots.
constexpr int kShotBesideKeeper = KickRequest::PassKick;
// The open shot: ways to points kShotStep apart on the goal line, up to kShotMouthGap inside the posts (the
// kick's spread beside the ball's and the post's radius), scored by their room, up to kShotRoomCap, less
// kTurnAwayCost per degree of turn from where the agent faces; a way it faces into the goal with
// kFacedShotRoom is taken as it is: lining up for the shot beside the keeper took 20 s a kick.
constexpr float kShotStep = 0.1f;       // m
constexpr float kShotMouthGap = 0.2f;   // m
constexpr float kShotRoomCap = 1.0f;    // m
constexpr float kFacedShotRoom = 0.35f; // m: a keeper's torso and legs beside the ball's path
// The shot and pass permissions.
constexpr float kOppOnBall = 0.1f;           // m: an opponent this near the ball takes a permission back
constexpr float kShootBlockedByOpp = 1.0f;   // m
constexpr float kPassMaxBallAngle = 60.0f;   // deg
constexpr float kPassMaxFacingError = 30.0f; // deg
constexpr float kPassFreeOfOpp = 3.0f;       // m
// Stepping round the ball and covering.
constexpr float kGoAroundOffset = 0.4f; // m sideways to the ball
constexpr float kCoverStandX = -9.5f;   // m, fixed field x: a shifted cover point at or behind it stands
// A cover point nearer an opponent than this moves out to it: on the way from the ball to our goal stand
// opponents, and a coverer that walked to a point on one ran into it, fell and was called for charging.
constexpr float kCoverClearance = 0.6f;   // m, field plane
constexpr float kCoverOnOpponent = 0.01f; // m: nearer, the point's direction from it is rounding noise
constexpr int kMateMemoryCycles = 150;    // 3 s
// Kicks under pressure. With an opponent this near the ball (seen in the last 3 s: at the ball the camera
// misses the heads close by) the player at the ball kicks out of the duel instead of dribbling into it:
// against a team that pressed, nobody shot or passed in 600 s, and the ball moved in small scrums.
constexpr float kPressureRadius = 1.5f;    // m, opponent to ball
constexpr int kPressureMemoryCycles = 150; // 3 s
constexpr float kPressureReach = 0.6f;     // m, agent to ball
// Once it plays the ball out of the duel or on, the player keeps at it out to kPlayOutKeepReach, with the
// opponent within kPressureKeepRadius and the pose found within kLocalisedKeepCycles (at the ball the camera
// looks down on it and sees few landmarks): at the edges the line-up and the dribble took turns every few
// views, 20 to 38 times in 150 s for each forward against the passive team.
constexpr float kPlayOutKeepReach = 0.8f;   // m
constexpr float kPressureKeepRadius = 2.0f; // m
constexpr int kLocalisedKeepCycles = 50;    // 1 s
// The ball carrier passes the ball on rather than dribbling it: the dribble moved the ball at 0.2 to 0.3 m/s
// and pushed it into the robots in its way, where it stuck at their feet and our dribblers charged them; a
// pass goes 4 to 5 m. It goes toward the aim while no robot stands within kDribbleRoom of that way (m, over
// its first kSpaceReach), else the way with the most room; within kFacingShortcut of where the agent faces
// it goes that way, without a turn.
constexpr float kDribbleRoom = 0.5f;
// Once lining up at the ball for the pass the agent keeps at it until the ball as seen is this far: at the
// edge of kAtBallDistance the walk up and the line-up took turns from one view to the next.
constexpr float kAtBallKeep = 0.3f;      // m
constexpr float kFacingShortcut = 15.0f; // deg
// The way with the most room: the least distance of an opponent from the first kSpaceReach of the kick's
// path, at most kSpaceCap, less kTurnAwayCost per degree off the attack, a shot at the goal within
// kShotRange counting kShotBonus more. Kicks that end beyond a touch line or the goal line (less kLineMargin)
// are not taken, unless they cross the goal line between the posts.
constexpr float kSpaceReach = 5.0f;       // m
constexpr float kSpaceCap = 3.0f;         // m
constexpr float kTurnAwayCost = 0.01f;    // m per degree
constexpr float kShotRange = 7.0f;        // m, ball to the opponent goal centre
constexpr float kShotBonus = 1.0f;        // m
constexpr float kLineMargin = 0.5f;       // m
constexpr float kPostMargin = 0.1f;       // m inside a post: the ball's radius and the post's
constexpr float kNoScore = 1e6f;          // m
constexpr float kWayStep = 25.0f;         // deg between two ways looked at, from the attack direction on
constexpr float kPressureMaxTurn = 50.0f; // deg off the attack direction
// Near the goal (within kShotRange) one aim is held at the ball: beside the post the pass on, aimed at the
// goal's centre, and the kick under pressure, aimed at the open way about 25 degrees off, took turns, and the
// player turned between the two. The ball moved on by kAimBallMoved takes a new one.
constexpr float kAimBallMoved = 0.5f; // m
// A pressing opponent never leaves time to face the open way exactly: the kick goes where the agent faces,
// if that is forward within kMaxFacingKick of the attack and on the field, at once when that way has about
// as much room as the open one (within kFacingRoomSlack), and after kPressureWaitCycles at the ball anyway.
constexpr int kPressureWaitCycles = 25;   // 0.5 s
constexpr float kMaxFacingKick = 70.0f;   // deg
constexpr float kFacingRoomSlack = 0.25f; // m
// The clear duel: against itself, 21 of 29 kicks asked for at the ball went at an opponent whose torso stood
// 0.14 to 0.23 m beyond the ball; the foot met the ball and it stuck in the opponent's legs. No way within 50
// degrees of one so near passes it, so the clear duel turns up to kDuelMaxTurn and kicks only along a way
// that passes every opponent ahead on its first kDuelReach by kBodyClearance (its feet and the ball's
// radius).
constexpr float kDuelMaxTurn = 90.0f;   // deg off the attack direction
constexpr float kBodyClearance = 0.16f; // m, torso to the ball's path
constexpr float kDuelReach = 1.0f;      // m
// The quick duel. Against itself the opponent stood within 0.5 m of the ball when our player arrived (a
// median 0.46 m), and the player then lined up for the pass's window for a median 1.8 to 2.5 s before it
// asked for a kick, at most 4 s of 70 s at the ball spent asking: the window, 2 by 4 cm, wandered with every
// step and view, and the step toward it was held back by the opponent beyond the ball (in one match two
// players stood 45 s at the ball side by side). Turning on the spot moves the ball across the window without
// a step: with an opponent within kFromHereRadius of the ball the kick goes the way the ball's place gives,
// unless that is out over a line or back beyond kFromHereMaxTurn off the attack; for the first
// kFromHereWaitCycles a way into an opponent or with less than kDribbleRoom of room leaves it to the written
// duel. From kLooseWindowCycles on the kick is asked for with the ball kLooseAhead and kLooseSide beyond the
// window, where the pass's foot path still follows it (up to 0.08 m aside), short of KickLimits::kPassReach.
// Farther opponents leave it to the written duel: against the passive team the robots standing near the ball
// count as pressing.
constexpr float kFromHereRadius = 1.0f;    // m, opponent to ball
constexpr int kFromHereWaitCycles = 25;    // 0.5 s
constexpr int kLooseWindowCycles = 50;     // 1 s
constexpr float kFromHereMaxTurn = 100.0f; // deg off the attack direction
constexpr float kLooseAhead = 0.02f;       // m, ahead and behind
constexpr float kLooseSide = 0.03f;        // m, to each side
constexpr float kReachMargin = 0.005f;     // m short of the pass's reach
// A way toward a team-mate seen lately kMateNear to kSpaceReach on, within kMateLane of it, is a pass and
// counts kMateBonus more.
constexpr float kMateNear = 1.5f;  // m
constexpr float kMateLane = 0.6f;  // m
constexpr float kMateBonus = 0.5f; // m
// The uncalled fuzzy controller's gains.
constexpr float kFuzzyDistanceGain = 4.0f / 3.0f;
constexpr float kFuzzyAngleGain = 0.08888889f;
constexpr float kFuzzyTurnGain = 7.5f;  // deg per rule step
constexpr float kClearanceGain = 3.0f;  // times the ball's local position
constexpr float kClearanceBack = 0.08f; // m

// Kick modes whose kick angle the alignment serves (right, left and quick pass).
bool alignsToKickAngle(int kickMode)
{
    return kickMode == KickRequest::RightFootKick || kickMode == KickRequest::LeftFootKick ||
           kickMode == KickRequest::QuickPassKick;
}

// Kick modes lined up by the pass's window from the right foot: the pass, and the quick pass, which in the
// strike drill took the ball from about the same place.
bool linesUpAsPass(int kickMode)
{
    return kickMode == KickRequest::PassKick || kickMode == KickRequest::QuickPassKick;
}

// Where the pass takes the ball best, seen from the right foot (m, agent frame).
salt::Vector2f passWindowMiddle(KickLimits const& limits)
{
    return salt::Vector2f(0.5f * (limits.passNear + limits.passFar),
                          0.5f * (limits.passRight + limits.passLeft));
}

float directionDeg(salt::Vector2f const& v)
{
    return salt::gRadToDeg(salt::gArcTan2(v.y(), v.x()));
}

// The opponent nearest its goal when it stands near enough to the goal centre to keep it; null otherwise.
Player const* keeperAtGoal(WorldModel& wm)
{
    Player const* goalie = wm.getmOppTeamNearestToGoalie();
    salt::Vector2f const goal = wm.getFieldInfo().oppGoalCenter.To2D();
    return goalie != nullptr && (goalie->pos.To2D() - goal).Length() <= kKeeperAtGoal ? goalie : nullptr;
}

// A shot aimed past a post goes out: the target moved to where its way crosses the goal line, within mouth
// (m) of the goal's centre line.
salt::Vector2f insideThePosts(salt::Vector2f ball, salt::Vector2f target, float goalX, float mouth)
{
    salt::Vector2f const way = target - ball;
    if (way.x() <= 0.0f || ball.x() >= goalX)
    {
        return target;
    }
    float const crossY = ball.y() + way.y() * (goalX - ball.x()) / way.x();
    if (salt::gAbs(crossY) <= mouth)
    {
        return target;
    }
    return salt::Vector2f(goalX, clamp(crossY, -mouth, mouth));
}
} // namespace

void Kestro3DBehaviorControl::requestKick()
{
    mInterfaces.headMotionRequest.headMotionType = HeadMotionRequest::LookAtBall;
    mInterfaces.actionRequest.kickRequest.kickStrength = 1.0f;
    mInterfaces.actionRequest.actionID = ActionRequest::kick;
}

void Kestro3DBehaviorControl::askForKick()
{
    log() << "Kick asked at game time " << world().getFieldInfo().gameTime << ", ball " << ballLocal()
          << " right foot " << world().getSelf().GetRightFootLocalPosition() << std::endl;
    requestKick();
}

bool Kestro3DBehaviorControl::GoToBallForShoot(salt::Vector2f target)
{
    float aside = 0.0f;
    if (linesUpAsPass(mInterfaces.actionRequest.kickRequest.kickMode))
    {
        // The pass meets the ball before the left foot: the walk up comes in with the torso that far to the
        // right of the ball's way, so that lining up takes no sideways steps, which the walk takes slowly.
        KickLimits const& limits = mInterfaces.actionInfo.kickLimits;
        aside = 0.5f * (limits.passRight + limits.passLeft) + kStandingRightFoot.y();
    }
    return goToBallBehind(target, aside);
}

bool Kestro3DBehaviorControl::goToBallBehind(salt::Vector2f target, float aside)
{
    salt::Vector2f const ball = ballPos();
    salt::Vector2f const back = unitByAngle(ball - target);
    // Right of the way from the ball to the target.
    salt::Vector2f const right(-back.y(), back.x());
    salt::Vector2f const standPoint = ball + back * kShootStandBack + right * aside;
    double const heading = (target - ball).GetAngleDeg();
    log() << "GoToBallForShoot: " << ball << " tmp: " << standPoint << " pos: " << selfPos() << std::endl;
    bool arrived = false;
    if (mLineUp == kQuickLineUp &&
        quickApproach(ball, back, standPoint, static_cast<float>(heading), arrived))
    {
        creepByOpponentAt(standPoint);
        return arrived;
    }
    if (selfPos().x() <= ball.x() + kShootAheadMargin)
    {
        arrived = GoToPointAndTurnTo(standPoint, heading);
        creepByOpponentAt(standPoint);
        return arrived;
    }
    // In front of the ball: first get back behind it.
    GoToBallToTargetLine();
    return false;
}

bool Kestro3DBehaviorControl::LocalViewGoToBallForShoot(salt::Vector2f target)
{
    salt::Vector2f const ball = ballLocal();
    salt::Vector2f const standPoint = ball + (ball - target).Normalized() * kLocalStandBack;
    if (standPoint.Length() > kLocalStandReached)
    {
        GoToRelativePoint(standPoint);
        std::cout << "GoToRelativePoint" << std::endl;
        return false;
    }
    return true;
}

void Kestro3DBehaviorControl::DribbleTo(salt::Vector2f destination)
{
    Ball& ballRecord = world().getBall();
    // Without a sighting the distance is -1000, so the push goes on from the last known positions.
    double const distance =
        ballRecord.GetBallDistance() * salt::gCos(salt::gDegToRad(ballRecord.GetBallPhi()));
    salt::Vector2f const ball = ballPos();
    salt::Vector2f const position = selfPos();
    log() << "*****************************************DribbleTo****************************************"
          << std::endl;
    log() << "ball: " << ball << "\t agent: " << position << "\t toball: " << (ball - position) << std::endl;
    log() << "distancetoball: " << distance << std::endl;

    if (mPushingBall)
    {
        if (position.x() - ball.x() < kPushBehind && distance < kPushReach)
        {
            GoToPoint(destination, kWalkSpeed);
        }
        else
        {
            mPushingBall = false;
        }
    }
    else
    {
        mPushingBall = goToBallBehind(destination, 0.0f);
    }
}

bool Kestro3DBehaviorControl::AdjustmentForKick(salt::Vector2f target, bool loose)
{
    salt::Vector2f const ball = ballPos();
    int const kickMode = mInterfaces.actionRequest.kickRequest.kickMode;
    bool const passMode = linesUpAsPass(kickMode);
    float const back = passMode ? kPassPointBack : kKickPointBack;
    // The kick point and the reach by the ball as seen (agent frame), as the pass's window: by the field
    // poses the ball's distance jumped by 0.1 to 0.2 m from one view to the next.
    float const lead = !passMode                           ? kKickPlanLead
                       : kickMode == KickRequest::PassKick ? kPassPlanLead
                                                           : kQuickPlanLead;
    salt::Vector2f const rolled = ballAtKickPlan(lead) - ballFromAgent();
    salt::Vector2f const toBall = ballFromAgent() + rolled;
    salt::Vector2f const kickPoint =
        toBall +
        BehaviorGeometry::toLocal(unitByAngle(ball - target), salt::Vector2f(0.0f, 0.0f), torsoYaw()) * back;
    float const kickHeading = (ball - target).GetAngleDeg() - 180.0f;
    float const bearing = salt::gDegToRad(kickPoint.GetAngleDeg());

    salt::Vector2f step(kAdjustStep * salt::gCos(bearing), kAdjustStep * salt::gSin(bearing)); // agent frame
    salt::Vector2f offset = kickPoint; // m, agent frame: where the step would take the ball's place
    KickLimits const& limits = mInterfaces.actionInfo.kickLimits;
    bool const pass = passMode && ballAsSeen();
    bool inPassWindow = false;
    if (pass)
    {
        salt::Vector2f const fromFoot = ballLocal() + rolled - stanceRightFoot();
        // The quick pass is loosened only aside: in the strike drill a ball 0.03 m beyond its best place went
        // 0 to 2.5 m, and 4 of 16 robots fell.
        inPassWindow = loose ? inQuickWindow(fromFoot, true, kickMode != KickRequest::QuickPassKick)
                             : fromFoot.x() >= limits.passNear && fromFoot.x() <= limits.passFar &&
                                   fromFoot.y() >= limits.passRight && fromFoot.y() <= limits.passLeft;
        salt::Vector2f const middle = passWindowMiddle(limits);
        offset = inPassWindow ? salt::Vector2f(0.0f, 0.0f) : fromFoot - middle;
        // Inside the window the robot stands where it is and only turns: a step on pushes the ball off.
        step = inPassWindow ? salt::Vector2f(0.0f, 0.0f) : offset.Normalized() * kAdjustStep;
    }
    float const headingError = salt::gNormalizeDeg(kickHeading - torsoYaw());
    float rotation = clamp(kAdjustTurnGain * headingError, -kAdjustTurnLimit, kAdjustTurnLimit);
    if (mLineUp == kQuickLineUp)
    {
        quickLineUpStep(offset, headingError, kAdjustStep, step, rotation);
    }
    salt::Vector2f const translation = AgentToWalkFrame(step);
    writeWalk(translation, rotation, true);
    float const facingAllowance = kickFacingAllowance();

    Self& self = world().getSelf();
    log() << "**********************AdjustmentForKick***************************" << std::endl;
    log() << "LeftFoot: " << self.GetLeftFootGloblePosition() << "\tball: " << ball
          << "\tdesttoball: " << (ball - target) << std::endl;
    log() << "RightFoot: " << self.GetRightFootGloblePosition() << "\tball: " << ball
          << "\tdesttoball: " << (ball - target) << std::endl;
    log() << "walkParams: " << translation << "\trotation: " << rotation << std::endl;
    log() << "facing error " << headingError << " allowed " << facingAllowance << ", ball " << toBall
          << " (rolling on " << rolled.Length() << ")"
          << (pass ? (inPassWindow ? " in the window" : " outside the window") : "")
          << (loose ? " (loose)" : "") << std::endl;
    log() << "**********************AdjustmentForKick End***********************" << std::endl;
    if (salt::gAbs(headingError) >= facingAllowance)
    {
        return false;
    }
    if (pass)
    {
        return inPassWindow;
    }
    return toBall.Length() < limits.reach;
}

bool Kestro3DBehaviorControl::quickApproach(salt::Vector2f ball, salt::Vector2f back,
                                            salt::Vector2f standPoint, float heading, bool& arrived)
{
    salt::Vector2f const position = selfPos();
    salt::Vector2f const fromBall = position - ball;
    if (fromBall.Length() > kQuickApproachRadius)
    {
        return false;
    }
    float const around = salt::gNormalizeDeg(fromBall.GetAngleDeg() - back.GetAngleDeg());
    salt::Vector2f point = standPoint;
    float facing = heading;
    if (fromBall.Dot(back) < kQuickBehind || salt::gAbs(around) > kCircleFrom)
    {
        // Beside or before the ball: round it on a circle, facing it, a share of the way at a time on the
        // side the agent is on; the straight way to the stand point led through the ball.
        float const toward =
            around - (around >= 0.0f ? 1.0f : -1.0f) * salt::gMin(salt::gAbs(around), kCircleStep);
        float const rad = salt::gDegToRad(back.GetAngleDeg() + toward);
        point = ball + salt::Vector2f(salt::gCos(rad), salt::gSin(rad)) * kCircleRadius;
        facing = (ball - position).GetAngleDeg();
    }
    float const facingError = salt::gNormalizeDeg(facing - torsoYaw());
    // At the stand point, facing the way: the dribble pushes on from here.
    arrived = point == standPoint && (standPoint - position).Length() <= kStandPointArrived &&
              salt::gAbs(facingError) <= kStandPointFacing;
    salt::Vector2f step;
    float rotation = 0.0f;
    quickLineUpStep(BehaviorGeometry::toLocal(point, position, torsoYaw()), facingError, kApproachStep, step,
                    rotation);
    WalkLimits const& limits = mInterfaces.actionInfo.walkLimits;
    step.Set(clamp(step.x(), -limits.maxBackward, limits.maxForward),
             clamp(step.y(), -limits.maxSide, limits.maxSide));
    log() << "walks up to " << point << " facing " << facing << ": step " << step << " turn " << rotation
          << std::endl;
    writeWalk(AgentToWalkFrame(step), rotation);
    return true;
}

void Kestro3DBehaviorControl::quickLineUpStep(salt::Vector2f offset, float headingError, float maxStep,
                                              salt::Vector2f& step, float& rotation) const
{
    if (salt::gAbs(headingError) > kSpotTurnFrom)
    {
        // Far off the kick's way: turned on the spot, where walking engine 1 turns 45 to 55 degrees a second
        // at 20 degrees a step, and at 15 to 25 while it steps on at the written rate; a step taken while
        // facing elsewhere leads away from where the ball will lie once turned.
        step = salt::Vector2f(0.0f, 0.0f);
        rotation = clamp(kQuickTurnGain * headingError, -kSpotTurnLimit, kSpotTurnLimit);
        return;
    }
    rotation = clamp(kQuickTurnGain * headingError, -kQuickTurnLimit, kQuickTurnLimit);
    // Eased in: the walked step lags the request by the walking engine's ramp, and a step of constant length
    // carried the foot across the window of 2 to 4 cm and back again. Below kLeastStep walking engine 1 walks
    // nothing (in place it drifts back at 2 cm/s), so each way that is off steps at least that.
    auto const eased = [maxStep](float off)
    {
        if (salt::gAbs(off) < kOffTolerance)
        {
            return 0.0f;
        }
        return (off > 0.0f ? 1.0f : -1.0f) *
               salt::gMin(maxStep, kLeastStep + kWindowStepGain * salt::gAbs(off));
    };
    step = salt::Vector2f(eased(offset.x()), eased(offset.y()));
}

salt::Vector2f Kestro3DBehaviorControl::stanceRightFoot()
{
    Self& self = world().getSelf();
    salt::Vector2f const right = self.GetRightFootLocalPosition().To2D();
    salt::Vector2f const left = self.GetLeftFootLocalPosition().To2D();
    if (right.Length() < kFootUnknown)
    {
        return kStandingRightFoot;
    }
    if (left.Length() < kFootUnknown)
    {
        return right;
    }
    // The kick's crouch draws both feet under the torso, between where they were along the way, and a foot
    // on the ground keeps its place across it: a right foot in the air lands beside the left one. Asked for
    // with the ball in the window from the right foot striding out or swinging, the pass found it 0.02 to
    // 0.04 m elsewhere, beyond its reach or beside its path.
    salt::Vector2f foot(0.5f * (right.x() + left.x()), right.y());
    if (self.rfForce.z() <= 0.0f && self.lfForce.z() > 0.0f)
    {
        foot.y() = left.y() + 2.0f * kStandingRightFoot.y();
    }
    return foot;
}

void Kestro3DBehaviorControl::noteBallSighting()
{
    Self& self = world().getSelf();
    bool const rightDown = self.rfForce.z() > 0.0f;
    bool const leftDown = self.lfForce.z() > 0.0f;
    if (!ballAsSeen() || (!rightDown && !leftDown))
    {
        mBallSightings.clear();
        return;
    }
    // The foot seen from last cycle while it stays down.
    bool right = rightDown;
    if (!mBallSightings.empty() && rightDown && leftDown)
    {
        right = mBallSightings.back().rightFoot;
    }
    salt::Vector2f const foot =
        (right ? self.GetRightFootLocalPosition() : self.GetLeftFootLocalPosition()).To2D();
    BallSighting const sighting = {self.CurrentCycle, ballLocal() - foot, right};
    if (!mBallSightings.empty() && mBallSightings.back().cycle == sighting.cycle)
    {
        mBallSightings.back() = sighting;
        return;
    }
    mBallSightings.push_back(sighting);
    while (mBallSightings.front().cycle < sighting.cycle - kRollWindowCycles)
    {
        mBallSightings.pop_front();
    }
}

salt::Vector2f Kestro3DBehaviorControl::ballAtKickPlan(float lead) const
{
    salt::Vector2f const ball = ballFromAgent();
    float const distance = ball.Length();
    if (mBallSightings.size() < 2 || distance <= 0.0f)
    {
        return ball;
    }
    int const span = mBallSightings.back().cycle - mBallSightings.front().cycle;
    if (span < kRollLeastCycles)
    {
        return ball;
    }
    // The moves from one foot on the ground to the next sighting from it; a change of feet is left out.
    salt::Vector2f moved(0.0f, 0.0f);
    for (std::size_t i = 1; i < mBallSightings.size(); ++i)
    {
        if (mBallSightings[i].rightFoot == mBallSightings[i - 1].rightFoot)
        {
            moved += mBallSightings[i].fromFoot - mBallSightings[i - 1].fromFoot;
        }
    }
    // Only a ball rolling away: one that nears the agent rolls toward the kick, which meets it anyway.
    float const speed = moved.Dot(ball / distance) / (static_cast<float>(span) * ThinkCycle::kSeconds);
    if (speed < kRollStillSpeed)
    {
        return ball;
    }
    float const rollOn = salt::gMin(speed * kRollDecay * (1.0f - std::exp(-lead / kRollDecay)), kMaxRollOn);
    return ball * ((distance + rollOn) / distance);
}

float Kestro3DBehaviorControl::kickFacingAllowance()
{
    int const now = world().getSelf().CurrentCycle;
    if (now - mAtBallLastCycle > 1)
    {
        mAtBallCycles = 0;
    }
    if (now != mAtBallLastCycle)
    {
        ++mAtBallCycles;
    }
    mAtBallLastCycle = now;
    float const facing = mInterfaces.actionInfo.kickLimits.facing;
    // The poke under pressure takes the widest facing at once: the opponent comes on while the robot turns.
    if (mDuel == kPokeDuel && mPressureCycles > 0 && playingOut())
    {
        return kKickFacingLimit;
    }
    int const waited = pressingOpponent(kPressureRadius) != nullptr ? 2 * mAtBallCycles : mAtBallCycles;
    float const share = clamp(static_cast<float>(waited - kAlignPatienceCycles) /
                                  static_cast<float>(kAlignImpatientCycles - kAlignPatienceCycles),
                              0.0f, 1.0f);
    return facing + share * (kKickFacingLimit - facing);
}

void Kestro3DBehaviorControl::KickTo(salt::Vector2f target)
{
    if (atBallFor(target))
    {
        if (AdjustmentForKick(target))
        {
            log() << "AdjustmentForKick Finish!" << std::endl;
            askForKick();
            log() << "In Shooting Phase" << std::endl;
        }
        return;
    }
    if (world().CanLocalize())
    {
        GoToBallForShoot(target);
    }
    else
    {
        // The field pose is stale; the ball as seen leads, with the target brought into the agent frame.
        LocalViewGoToBallForShoot(BehaviorGeometry::toLocal(target, selfPos(), torsoYaw()));
    }
}

void Kestro3DBehaviorControl::LocalKickTo(salt::Vector2f target)
{
    localKickTo(target, mKickPhase);
}

void Kestro3DBehaviorControl::LocalKickToForTest(salt::Vector2f target)
{
    localKickTo(target, mTestKickPhase);
}

void Kestro3DBehaviorControl::localKickTo(salt::Vector2f target, KickPhase& phase)
{
    KickRequest& kick = mInterfaces.actionRequest.kickRequest;
    salt::Vector2f const ball = ballLocal();
    salt::Vector2f const standPoint = ball + (ball - target).Normalized() * kLocalKickStandBack;
    salt::Vector2f const ballToTarget = target - ball;
    float angleToTarget = salt::gNormalizeDeg(ballToTarget.GetAngleDeg());
    if (alignsToKickAngle(kick.kickMode))
    {
        // The kick engine turns the shot by the kick angle; only small positive angles are served.
        if (kick.kickAngle >= kMaxKickAngle || kick.kickAngle <= 0.0f)
        {
            kick.kickAngle = 0.0f;
        }
        angleToTarget -= kick.kickAngle;
    }
    float const standDistance = standPoint.Length();
    log() << "dest:" << target << " ball3f: " << ball << " standpoint: " << standPoint << std::endl;
    log() << "AngleToBall: " << ball.GetAngleDeg() << std::endl;
    log() << "balltodest: " << ballToTarget << " angletodest: " << angleToTarget << std::endl;

    switch (phase)
    {
    case kKickApproach:
        log() << "In phase 0" << std::endl;
        if (standDistance > kStandPointNear)
        {
            GoToRelativePoint(standPoint);
        }
        else
        {
            phase = kKickAlign;
        }
        break;
    case kKickAlign:
        if (standDistance >= kStandPointNear)
        {
            log() << "In phase 1" << std::endl;
            phase = kKickApproach;
        }
        else if (salt::gAbs(angleToTarget) > kAlignAngle || standDistance > kStandPointExact)
        {
            salt::Vector2f const translation = AgentToWalkFrame(standPoint * kFineStepGain);
            if (salt::gAbs(angleToTarget) < kAlignDeadBand)
            {
                angleToTarget = 0.0f;
            }
            float const rotation = clamp(angleToTarget, -kAlignTurnLimit, kAlignTurnLimit);
            writeWalk(translation, rotation);
            log() << "balltodest: " << ballToTarget << std::endl;
            log() << "angletodest: " << angleToTarget << " angletodest: " << angleToTarget
                  << " disttostdpoint: " << standDistance << std::endl;
            log() << "rotation: " << rotation << std::endl;
        }
        else
        {
            phase = kKickCheck;
        }
        break;
    case kKickCheck:
        log() << "In phase 2" << std::endl;
        phase = (standDistance < kKickCheckDistance && salt::gAbs(angleToTarget) < kKickCheckAngle)
                    ? kKickShoot
                    : kKickApproach;
        break;
    default:
        log() << "In phase 3" << std::endl;
        // A request is not always taken in the cycle it is made: the shot is asked for until the action
        // control reports the kick running, for as long as the ball stays where the check found it.
        if (mInterfaces.actionInfo.runningAction == ActionRequest::kick ||
            standDistance >= kKickCheckDistance || salt::gAbs(angleToTarget) >= kKickCheckAngle)
        {
            phase = kKickApproach;
        }
        else
        {
            requestKick();
        }
        break;
    }
}

salt::Vector2f Kestro3DBehaviorControl::aimPastKeeper(salt::Vector2f aim)
{
    Player const* goalie = keeperAtGoal(world());
    if (goalie == nullptr)
    {
        return aim;
    }
    salt::Vector2f const ball = ballPos();
    salt::Vector2f const keeper = goalie->pos.To2D();
    salt::Vector2f const path = aim - ball;
    float const length = path.Length();
    if (length < 0.01f)
    {
        return aim;
    }
    // How far along the path the keeper stands, and how far beside it.
    salt::Vector2f const toKeeper = keeper - ball;
    float const along = toKeeper.Dot(path) / length;
    float const beside = (toKeeper - path * (along / length)).Length();
    // A keeper just behind the ball has it at its feet.
    if (along <= -kKeeperPathClearance || along >= length + kKeeperPathClearance ||
        beside >= kKeeperPathClearance)
    {
        return aim;
    }
    float const side = ball.y() >= keeper.y() ? 1.0f : -1.0f;
    salt::Vector2f const goal = world().getFieldInfo().oppGoalCenter.To2D();
    return salt::Vector2f(goal.x(), goal.y() + side * kPastKeeperY);
}

Player const* Kestro3DBehaviorControl::pressingOpponent(float radius) const
{
    salt::Vector2f const ball = ballPos();
    Player const* nearest = nullptr;
    float best = radius;
    for (int index = 0; index < WorldModel::TEAM_SIZE; ++index)
    {
        Player const& opponent = world().getOpp(index);
        float const distance = (opponent.pos.To2D() - ball).Length();
        if (opponent.CyclesSinceSeen() <= kPressureMemoryCycles && distance < best)
        {
            nearest = &opponent;
            best = distance;
        }
    }
    return nearest;
}

float Kestro3DBehaviorControl::kickSpace(salt::Vector2f ball, salt::Vector2f direction) const
{
    float space = kSpaceCap;
    for (int index = 0; index < WorldModel::TEAM_SIZE; ++index)
    {
        Player const& opponent = world().getOpp(index);
        if (opponent.CyclesSinceSeen() > kPressureMemoryCycles)
        {
            continue;
        }
        salt::Vector2f const offset = opponent.pos.To2D() - ball;
        float const along = clamp(offset.Dot(direction), 0.0f, kSpaceReach);
        space = salt::gMin(space, (offset - direction * along).Length());
    }
    return space;
}

bool Kestro3DBehaviorControl::bodyInTheWay(salt::Vector2f ball, salt::Vector2f direction) const
{
    for (int index = 0; index < WorldModel::TEAM_SIZE; ++index)
    {
        Player const& opponent = world().getOpp(index);
        if (opponent.CyclesSinceSeen() > kPressureMemoryCycles)
        {
            continue;
        }
        salt::Vector2f const offset = opponent.pos.To2D() - ball;
        float const along = offset.Dot(direction);
        if (along > 0.0f && along <= kDuelReach && (offset - direction * along).Length() < kBodyClearance)
        {
            return true;
        }
    }
    return false;
}

salt::Vector2f Kestro3DBehaviorControl::pressureKickTarget() const
{
    return openKickTarget(mDuel == kClearDuel || mDuel == kPokeDuel ? kDuelMaxTurn : kPressureMaxTurn);
}

float Kestro3DBehaviorControl::kickWayScore(salt::Vector2f direction, float bonus) const
{
    FieldInfo const& field = world().getFieldInfo();
    salt::Vector2f const ball = ballPos();
    salt::Vector2f const end = ball + direction * kSpaceReach;
    float const halfLength = field.fieldLength / 2.0f;
    // A kick out over a line gives the ball away; one that crosses the goal line between the posts is a
    // shot. Judged where the way meets the goal line, not where it ends: beside the post a way ending
    // behind the goal mouth went into the post, and one ending on the goal line went out.
    bool intoGoal = false;
    if (end.x() > halfLength - kLineMargin)
    {
        float const crossY = direction.x() > 0.0f && ball.x() < halfLength
                                 ? ball.y() + direction.y() * (halfLength - ball.x()) / direction.x()
                                 : field.fieldWidth;
        intoGoal = salt::gAbs(crossY) < field.goalWidth / 2.0f - kPostMargin;
        if (!intoGoal)
        {
            return -kNoScore;
        }
    }
    if (!intoGoal && salt::gAbs(end.y()) > field.fieldWidth / 2.0f - kLineMargin)
    {
        return -kNoScore;
    }
    // Into an opponent's legs the ball goes nowhere: such a way counts only where no other is left.
    float const blocked = (mDuel == kClearDuel || mDuel == kPokeDuel) && bodyInTheWay(ball, direction)
                              ? kSpaceCap + kShotBonus
                              : 0.0f;
    float const pass = mDuel == kQuickDuel && mateOnTheWay(ball, direction) ? kMateBonus : 0.0f;
    return kickSpace(ball, direction) + bonus + pass - blocked -
           kTurnAwayCost * salt::gAbs(salt::gNormalizeDeg(direction.GetAngleDeg()));
}

bool Kestro3DBehaviorControl::mateOnTheWay(salt::Vector2f ball, salt::Vector2f direction) const
{
    WorldModel& wm = world();
    int const ownUnum = wm.getSelf().GetUnum();
    for (int index = 0; index < WorldModel::TEAM_SIZE; ++index)
    {
        Player const& mate = wm.getTmm(index);
        if (mate.GetUnum() == ownUnum || mate.CyclesSinceSeen() > kMateMemoryCycles)
        {
            continue;
        }
        salt::Vector2f const offset = mate.pos.To2D() - ball;
        float const along = offset.Dot(direction);
        if (along >= kMateNear && along <= kSpaceReach && (offset - direction * along).Length() <= kMateLane)
        {
            return true;
        }
    }
    return false;
}

salt::Vector2f Kestro3DBehaviorControl::openKickTarget(float maxTurn) const
{
    FieldInfo const& field = world().getFieldInfo();
    salt::Vector2f const ball = ballPos();
    salt::Vector2f const goal = field.oppGoalCenter.To2D();
    // Where no way is open: toward the field's centre.
    salt::Vector2f best = ball + unitByAngle(-ball) * kSpaceReach;
    float bestScore = -kNoScore;
    auto const consider = [&](salt::Vector2f direction, float bonus)
    {
        float const score = kickWayScore(direction, bonus);
        if (score > bestScore)
        {
            bestScore = score;
            best = ball + direction * kSpaceReach;
        }
    };
    if ((goal - ball).Length() <= kShotRange)
    {
        consider(unitByAngle(goal - ball), kShotBonus);
    }
    for (float turn = 0.0f; turn <= maxTurn; turn += kWayStep)
    {
        for (float side : {1.0f, -1.0f})
        {
            float const rad = salt::gDegToRad(side * turn);
            consider(salt::Vector2f(salt::gCos(rad), salt::gSin(rad)), 0.0f);
            if (turn == 0.0f)
            {
                break;
            }
        }
    }
    return best;
}

bool Kestro3DBehaviorControl::localisedLately()
{
    int const now = world().getSelf().CurrentCycle;
    if (world().CanLocalize())
    {
        mLocalisedCycle = now;
    }
    return now - mLocalisedCycle <= kLocalisedKeepCycles;
}

bool Kestro3DBehaviorControl::canPlayOut()
{
    bool const lately = localisedLately();
    bool const keeping = playingOut();
    bool const localised = keeping ? lately : world().CanLocalize();
    return localised && ballFromAgent().Length() <= (keeping ? kPlayOutKeepReach : kPressureReach);
}

bool Kestro3DBehaviorControl::playingOut() const
{
    return world().getSelf().CurrentCycle - mPlayedOutCycle <= 1;
}

bool Kestro3DBehaviorControl::KickUnderPressure()
{
    salt::Vector2f const ball = ballPos();
    float const radius = playingOut() && mPressureCycles > 0 ? kPressureKeepRadius : kPressureRadius;
    if (!canPlayOut() || pressingOpponent(radius) == nullptr)
    {
        mPressureCycles = 0;
        mFromHere = false;
        return false;
    }
    mPlayedOutCycle = world().getSelf().CurrentCycle;
    ++mPressureCycles;
    if (mDuel == kQuickDuel && pressingOpponent(kFromHereRadius) != nullptr && kickFromHere())
    {
        return true;
    }
    salt::Vector2f target = pressureKickTarget();
    // The opponent leaves no time to turn to the open way: the kick goes where the agent faces, unless that
    // is out over a line or back toward the own goal.
    float const rad = salt::gDegToRad(torsoYaw());
    salt::Vector2f const facing(salt::gCos(rad), salt::gSin(rad));
    float const facingScore = kickWayScore(facing, 0.0f);
    // The clear duel never kicks into an opponent's legs; the poke only for its first half second, and then
    // where it faces all the same, for a bounded time at the ball.
    bool const poke = mDuel == kPokeDuel;
    bool const facingClear = (mDuel != kClearDuel && !poke) || !bodyInTheWay(ball, facing) ||
                             (poke && mPressureCycles > kPressureWaitCycles);
    if (facingClear && facingScore > -kNoScore &&
        salt::gAbs(salt::gNormalizeDeg(torsoYaw())) <= kMaxFacingKick &&
        (mPressureCycles > kPressureWaitCycles ||
         facingScore >= kickWayScore(unitByAngle(target - ball), 0.0f) - kFacingRoomSlack))
    {
        target = ball + facing * kSpaceReach;
    }
    log() << "kick under pressure toward " << target << " after " << mPressureCycles << " cycles"
          << std::endl;
    if (poke)
    {
        // The request to the ball's move took 1.3 to 1.55 s with the pass, in which a pressing opponent came
        // up to the ball; the quick pass meets it 0.2 s sooner.
        KickRequest& kick = mInterfaces.actionRequest.kickRequest;
        kick.kickMode = KickRequest::QuickPassKick;
        kick.kickAngle = 0.0f;
        kickFromBall(target, true);
        return true;
    }
    // The loose duel: the window, 2 by 4 cm, wanders with every step and view, and lining up for it took 1.8
    // to 2.5 s; after a second the quick duel's looser window serves.
    passToward(target, mDuel == kLooseDuel && mPressureCycles > kLooseWindowCycles);
    return true;
}

float Kestro3DBehaviorControl::wayFromHere()
{
    KickLimits const& limits = mInterfaces.actionInfo.kickLimits;
    salt::Vector2f const middle = passWindowMiddle(limits);
    salt::Vector2f const place = stanceRightFoot() + middle; // m, agent frame: the ball there is kicked
    float const turn = salt::gNormalizeDeg(ballAtKickPlan(kPassPlanLead).GetAngleDeg() - place.GetAngleDeg());
    return salt::gNormalizeDeg(torsoYaw() + turn);
}

bool Kestro3DBehaviorControl::kickFromHere()
{
    salt::Vector2f const ball = ballPos();
    float const wayDeg = wayFromHere();
    float const rad = salt::gDegToRad(wayDeg);
    salt::Vector2f const way(salt::gCos(rad), salt::gSin(rad));
    bool const playable = kickWayScore(way, 0.0f) > -kNoScore && salt::gAbs(wayDeg) <= kFromHereMaxTurn;
    bool const waited = mPressureCycles > kFromHereWaitCycles;
    if (!playable)
    {
        mFromHere = false;
        return false;
    }
    if (!mFromHere && !waited && (bodyInTheWay(ball, way) || kickSpace(ball, way) < kDribbleRoom))
    {
        return false;
    }
    mFromHere = true;

    KickRequest& kick = mInterfaces.actionRequest.kickRequest;
    kick.kickMode = KickRequest::PassKick;
    kick.kickAngle = 0.0f;
    KickLimits const& limits = mInterfaces.actionInfo.kickLimits;
    bool const loose = mPressureCycles > kLooseWindowCycles;
    salt::Vector2f const fromFoot = ballAtKickPlan(kPassPlanLead) - stanceRightFoot();
    bool const inWindow = ballAsSeen() && inQuickWindow(fromFoot, loose);
    log() << "kicks from here toward " << wayDeg << " after " << mPressureCycles << " cycles, ball "
          << fromFoot << (inWindow ? " in the window" : " outside the window") << (loose ? " (loose)" : "")
          << std::endl;
    if (inWindow)
    {
        askForKick();
        return true;
    }
    salt::Vector2f const middle = passWindowMiddle(limits);
    salt::Vector2f step;
    float rotation = 0.0f;
    quickLineUpStep(fromFoot - middle, salt::gNormalizeDeg(wayDeg - torsoYaw()), kAdjustStep, step, rotation);
    // The written line-up's steps at most, a creep far below the charging speed: the walk's clearance, which
    // stops 0.35 m off an upright robot, would hold them back from a ball between two torsos.
    ActionRequest& request = mInterfaces.actionRequest;
    request.actionID = ActionRequest::walk;
    request.walkRequest.translation = AgentToWalkFrame(step);
    request.walkRequest.rotation = rotation;
    return true;
}

bool Kestro3DBehaviorControl::inQuickWindow(salt::Vector2f fromFoot, bool loose, bool aheadToo) const
{
    KickLimits const& limits = mInterfaces.actionInfo.kickLimits;
    float const ahead = loose && aheadToo ? kLooseAhead : 0.0f;
    float const side = loose ? kLooseSide : 0.0f;
    float const far = salt::gMin(limits.passFar + ahead, KickLimits::kPassReach - kReachMargin);
    return fromFoot.x() >= limits.passNear - ahead && fromFoot.x() <= far &&
           fromFoot.y() >= limits.passRight - side && fromFoot.y() <= limits.passLeft + side;
}

bool Kestro3DBehaviorControl::PassOn(salt::Vector2f aim)
{
    salt::Vector2f const ball = ballPos();
    if (!canPlayOut())
    {
        return false;
    }
    mPlayedOutCycle = world().getSelf().CurrentCycle;
    salt::Vector2f const way = unitByAngle(aim - ball);
    salt::Vector2f target =
        kickSpace(ball, way) >= kDribbleRoom ? ball + way * kSpaceReach : pressureKickTarget();
    // Facing nearly along that way, with room: kicked as it faces, without the turn.
    float const rad = salt::gDegToRad(torsoYaw());
    salt::Vector2f const facing(salt::gCos(rad), salt::gSin(rad));
    float const off = salt::gAbs(salt::gNormalizeDeg(facing.GetAngleDeg() - (target - ball).GetAngleDeg()));
    if (off <= kFacingShortcut && kickWayScore(facing, 0.0f) > -kNoScore &&
        kickSpace(ball, facing) >= kDribbleRoom)
    {
        target = ball + facing * kSpaceReach;
    }
    log() << "pass on toward " << target << std::endl;
    passToward(target);
    return true;
}

void Kestro3DBehaviorControl::passToward(salt::Vector2f target, bool loose)
{
    KickRequest& kick = mInterfaces.actionRequest.kickRequest;
    kick.kickMode = KickRequest::PassKick;
    kick.kickAngle = 0.0f;
    kickFromBall(target, loose);
}

salt::Vector2f Kestro3DBehaviorControl::heldAim(salt::Vector2f target)
{
    salt::Vector2f const ball = ballPos();
    salt::Vector2f const goal = world().getFieldInfo().oppGoalCenter.To2D();
    int const now = world().getSelf().CurrentCycle;
    // A way the agent already faces costs no turn: taken at once, as the pass on and the pressed kick take
    // it.
    bool const faced =
        salt::gAbs(salt::gNormalizeDeg((target - ball).GetAngleDeg() - torsoYaw())) <= kFacingShortcut;
    bool const holding = !faced && now - mAimCycle <= 1 && (goal - ball).Length() <= kShotRange &&
                         (ball - mAimBall).Length() <= kAimBallMoved &&
                         kickWayScore(unitByAngle(mAim - ball), 0.0f) > -kNoScore;
    mAimCycle = now;
    if (holding)
    {
        log() << "holds its aim at " << mAim << std::endl;
        return mAim;
    }
    mAim = target;
    mAimBall = ball;
    return target;
}

void Kestro3DBehaviorControl::kickFromBall(salt::Vector2f aim, bool loose)
{
    salt::Vector2f const target = heldAim(aim);
    if (atBallFor(target))
    {
        if (AdjustmentForKick(target, loose))
        {
            askForKick();
        }
        return;
    }
    GoToBallForShoot(target);
}

bool Kestro3DBehaviorControl::atBallFor(salt::Vector2f target)
{
    salt::Vector2f const direction = unitByAngle(target - ballPos());
    // By the ball as seen: from the field poses the agent's distance to the ball jumped by 0.1 to 0.2 m from
    // one view to the next, and the walk up and the line-up took turns at the ball for seconds. Behind the
    // ball along the kick's way, not along the field's x: a kick across the field is lined up from beside it.
    salt::Vector2f const toBall = ballFromAgent();
    salt::Vector2f const way = BehaviorGeometry::toLocal(direction, salt::Vector2f(0.0f, 0.0f), torsoYaw());
    int const now = world().getSelf().CurrentCycle;
    float const reach = now - mLinedUpCycle <= 1 ? kAtBallKeep : kAtBallDistance;
    if (toBall.Length() <= reach && toBall.Dot(way) >= kAtBallBehind)
    {
        mLinedUpCycle = now;
        return true;
    }
    return false;
}

bool Kestro3DBehaviorControl::ballAsSeen() const
{
    return world().SeeBall() || world().getBall().GetBallDistance() > 0.0;
}

salt::Vector2f Kestro3DBehaviorControl::ballFromAgent() const
{
    if (ballAsSeen())
    {
        return ballLocal();
    }
    return BehaviorGeometry::toLocal(ballPos(), selfPos(), torsoYaw());
}

void Kestro3DBehaviorControl::KickDecision()
{
    WorldModel& wm = world();
    FieldInfo const& field = wm.getFieldInfo();
    KickRequest& kick = mInterfaces.actionRequest.kickRequest;
    log() << "Time: " << field.gameTime << std::endl;
    Player* goalie = wm.getmOppTeamNearestToGoalie();
    salt::Vector2f const ball = ballPos();

    // By the field poses while the pose was found lately: at the ball localisation came and went from one
    // view to the next, and the field line-up and the local one took turns, 110 times in 300 s for one
    // forward.
    if (localisedLately())
    {
        log() << "I Can Localize" << std::endl;
        salt::Vector2f const goal = field.oppGoalCenter.To2D();
        Player const* keeperNearGoal = keeperAtGoal(wm);
        if (mShot == kOpenShot)
        {
            kick.kickMode = KickRequest::PassKick;
            kick.kickAngle = 0.0f;
            kickFromBall(openShotTarget());
            return;
        }
        // The shot lines up by the ball as seen, as the pass does.
        if (keeperNearGoal == nullptr)
        {
            kick.kickMode = KickRequest::PassKick;
            kick.kickAngle = 0.0f;
            kickFromBall(goal);
            return;
        }
        kick.kickMode = kShotBesideKeeper;
        salt::Vector2f const keeper = keeperNearGoal->pos.To2D();
        log() << "OppPos: " << keeper << std::endl;
        float const half = field.fieldLength / 2.0f;
        salt::Vector2f const rightPost(half, -field.goalWidth / 2.0f);
        salt::Vector2f const leftPost(half, field.goalWidth / 2.0f);
        float const ballToGoal = (ball - goal).Length();
        salt::Vector2f target;
        // Aim between the keeper and the post on its open side; the angle is taken from the field origin.
        if (keeper.y() >= kKeeperRightSideY)
        {
            target = (keeper + rightPost) * 0.5f;
            kick.kickAngle = directionDeg(target);
            if (ball.y() > 0.0f)
            {
                target.y() -= kRightShotShift * ballToGoal;
            }
        }
        else
        {
            target = (keeper + leftPost) * 0.5f;
            kick.kickAngle = directionDeg(target);
            if (ball.y() < 0.0f)
            {
                target = salt::Vector2f(half, 0.0f) +
                         salt::Vector2f(0.0f, kLeftShotY - kLeftShotShift * ballToGoal);
            }
        }
        // The shift toward the far post grows with the ball's distance: from 4 m on it aimed past the post.
        target = insideThePosts(ball, target, half, field.goalWidth / 2.0f - kPostMargin);
        kickFromBall(target);
        return;
    }

    log() << "I Can't Localize" << std::endl;
    salt::Vector2f const centre = field.oppGoalCenterLocal.To2D();
    salt::Vector2f const post1 = field.oppGoalPost1Local.To2D();
    salt::Vector2f const post2 = field.oppGoalPost2Local.To2D();
    if (goalie == nullptr || (goalie->GetHeadLocalPosition().To2D() - centre).Length() > kKeeperAtGoalLocal)
    {
        kick.kickMode = KickRequest::PassKick;
        kick.kickAngle = 0.0f;
        LocalKickTo(centre);
        return;
    }
    kick.kickMode = kShotBesideKeeper;
    salt::Vector2f const keeper = goalie->GetHeadLocalPosition().To2D();
    float const toPost1 = (keeper - post1).Length();
    float const toPost2 = (keeper - post2).Length();
    salt::Vector2f target;
    if (toPost2 + kPostTieMargin >= toPost1)
    {
        target = (keeper + post2) * 0.5f;
        kick.kickAngle = directionDeg(target);
        if (ball.y() > 0.0f)
        {
            target = (post1 + post2) * 0.5f;
        }
    }
    else
    {
        target = (keeper + post1) * 0.5f;
        kick.kickAngle = directionDeg(target);
        if (ball.y() < 0.0f)
        {
            target = (post1 + post2) * 0.5f;
        }
    }
    LocalKickTo(target);
    log() << "Time: " << field.gameTime << " KickTarget: " << target << std::endl;
    log() << "RightGoalie: " << post2 << " LeftGoalie: " << post1 << std::endl;
    log() << "opp: " << keeper << std::endl;
}

salt::Vector2f Kestro3DBehaviorControl::openShotTarget() const
{
    FieldInfo const& field = world().getFieldInfo();
    salt::Vector2f const ball = ballPos();
    float const goalX = field.fieldLength / 2.0f;
    float const mouth = field.goalWidth / 2.0f - kShotMouthGap;
    float const yaw = torsoYaw();
    salt::Vector2f const facing(salt::gCos(salt::gDegToRad(yaw)), salt::gSin(salt::gDegToRad(yaw)));
    if (facing.x() > 0.0f && ball.x() < goalX &&
        salt::gAbs(ball.y() + facing.y() * (goalX - ball.x()) / facing.x()) <= mouth &&
        kickSpace(ball, facing) >= kFacedShotRoom)
    {
        log() << "shoots the way it faces" << std::endl;
        return ball + facing * kSpaceReach;
    }
    salt::Vector2f best(goalX, 0.0f);
    float bestScore = -kNoScore;
    for (float y = -mouth; y <= mouth + 0.5f * kShotStep; y += kShotStep)
    {
        salt::Vector2f const point(goalX, y);
        salt::Vector2f const way = unitByAngle(point - ball);
        float const turn = salt::gAbs(salt::gNormalizeDeg(way.GetAngleDeg() - yaw));
        float const score = salt::gMin(kickSpace(ball, way), kShotRoomCap) - kTurnAwayCost * turn;
        if (score > bestScore)
        {
            bestScore = score;
            best = point;
        }
    }
    log() << "shoots at " << best << std::endl;
    return best;
}

bool Kestro3DBehaviorControl::latchPermission(
    bool& flag, PermissionTags const& tags, std::function<bool(salt::Vector2f, salt::Vector2f)> const& grant)
{
    Player const* opp = world().getOppTeamNearestToBall();
    if (opp == nullptr)
    {
        return true;
    }
    salt::Vector2f const ball = ballPos();
    salt::Vector2f const selfToBall = ball - selfPos();
    salt::Vector2f const ballToOpp = opp->pos.To2D() - ball;
    log() << tags.flag << flag << std::endl;
    if (flag)
    {
        if (ballToOpp.Length() <= kOppOnBall)
        {
            flag = false;
            log() << tags.released << std::endl;
        }
        else
        {
            log() << tags.held << std::endl;
        }
    }
    else
    {
        flag = grant(selfToBall, ballToOpp);
        log() << (flag ? tags.granted : tags.refused) << std::endl;
    }
    return flag;
}

bool Kestro3DBehaviorControl::IsCanShoot()
{
    static PermissionTags const tags = {"shootflag:", "ppp33333", "ppp4444", "ppp222222", "ppp111111"};
    // Refused only while at the ball, behind it, with an opponent within 1 m.
    return latchPermission(mShootFlag, tags,
                           [this](salt::Vector2f selfToBall, salt::Vector2f ballToOpp)
                           {
                               return !(selfToBall.Length() <= kAtBallDistance &&
                                        selfPos().x() < ballPos().x() &&
                                        ballToOpp.Length() <= kShootBlockedByOpp);
                           });
}

bool Kestro3DBehaviorControl::IsCanPassout()
{
    static PermissionTags const tags = {"passflag:", "ppp3333", "ppp44444", "ppp111111", "ppp22222"};
    return latchPermission(
        mPassFlag, tags,
        [this](salt::Vector2f selfToBall, salt::Vector2f ballToOpp)
        {
            float const angleToBall = salt::gNormalizeDeg(selfToBall.GetAngleDeg());
            float const facingError =
                salt::gAbs(salt::gNormalizeDeg(salt::gNormalizeDeg(torsoYaw()) - angleToBall));
            return selfToBall.Length() <= kAtBallDistance && selfPos().x() < ballPos().x() &&
                   salt::gAbs(angleToBall) <= kPassMaxBallAngle && facingError <= kPassMaxFacingError &&
                   ballToOpp.Length() > kPassFreeOfOpp;
        });
}

void Kestro3DBehaviorControl::GoAroundBall(bool clockwise)
{
    salt::Vector2f const ball = ballLocal();
    log() << "localball: " << ball << std::endl;
    log() << (clockwise ? "ClockWise!" : "UnClockWise!") << std::endl;
    // Sideways to the ball: to the left circles it clockwise seen from above, to the right the other way.
    float const side = salt::gDegToRad(ball.GetAngleDeg() + (clockwise ? 90.0f : -90.0f));
    salt::Vector2f const offset(kGoAroundOffset * salt::gCos(side), kGoAroundOffset * salt::gSin(side));
    salt::Vector2f const destination = ball + offset;
    log() << "verticalvect: " << offset << "\tlocaldest: " << destination << std::endl;
    GoToRelativePoint(destination);
}

bool Kestro3DBehaviorControl::GoBeHindBall()
{
    WorldModel& wm = world();
    FieldInfo const& field = wm.getFieldInfo();
    salt::Vector2f const ball = ballPos();
    salt::Vector2f const position = selfPos();
    salt::Vector2f const toBall = ball - position;
    log() << "***********************In GoBeHindBall*********************" << std::endl;
    log() << "agent: " << position << "\ttoball: " << toBall << "\tangle: " << toBall.GetAngleDeg()
          << std::endl;
    bool const ballInOwnArea = ball.x() < field.penaltyLength - field.fieldLength / 2.0f &&
                               salt::gAbs(ball.y()) <= field.penaltyWidth / 2.0f;
    if (!wm.CanLocalize() && ballInOwnArea)
    {
        GoAroundBall(ball.y() > position.y());
        return false;
    }
    return true;
}

void Kestro3DBehaviorControl::coverPoint(float distance, salt::Vector2f& point, double& heading)
{
    log() << "CoverTeammate" << std::endl;
    salt::Vector2f const goal = world().getFieldInfo().ourGoalCenter.To2D();
    salt::Vector2f const ball = ballPos();
    salt::Vector2f const toGoal = goal - ball;
    // Near the goal the cover point keeps two thirds of the way.
    if (toGoal.Length() < distance)
    {
        distance = 2.0f * toGoal.Length() / 3.0f;
    }
    point = ball + unitByAngle(toGoal) * distance;
    heading = (ball - goal).GetAngleDeg();
    clearOfRobots(point);
}

void Kestro3DBehaviorControl::clearOfRobots(salt::Vector2f& point)
{
    WorldModel& wm = world();
    int const ownUnum = wm.getSelf().GetUnum();
    for (int index = 0; index < 2 * WorldModel::TEAM_SIZE; ++index)
    {
        bool const mate = index < WorldModel::TEAM_SIZE;
        Player& robot = mate ? wm.getTmm(index) : wm.getOpp(index - WorldModel::TEAM_SIZE);
        salt::Vector2f const at = robot.pos.To2D();
        salt::Vector2f const away = point - at;
        // A team-mate moves on: only where it was seen lately. Two of ours on one place walked into each
        // other there and fell, over and over.
        bool const known = mate ? robot.GetUnum() != ownUnum && robot.CyclesSinceSeen() <= kMateMemoryCycles
                                : robot.SeenRecently();
        if (!known || away.Length() >= kCoverClearance)
        {
            continue;
        }
        // Right on it: out to the side the agent is on.
        salt::Vector2f const side(0.0f, selfPos().y() >= at.y() ? 1.0f : -1.0f);
        point = at + (away.Length() > kCoverOnOpponent ? away.Normalized() : side) * kCoverClearance;
    }
}

void Kestro3DBehaviorControl::creepByOpponentAt(salt::Vector2f point)
{
    WalkRequest& walk = mInterfaces.actionRequest.walkRequest;
    if (mInterfaces.actionRequest.actionID != ActionRequest::walk || walk.translation.Length() <= kCreepStep)
    {
        return;
    }
    for (int index = 0; index < WorldModel::TEAM_SIZE; ++index)
    {
        Player& opponent = world().getOpp(index);
        salt::Vector2f const at = opponent.pos.To2D();
        // At the ball the camera looks down and misses the heads of robots close by: a robot seen lately
        // counts.
        if (opponent.SeenRecently() && (point - at).Length() < kStandPointClearance &&
            (selfPos() - at).Length() < kCreepRadius)
        {
            walk.translation = walk.translation.Normalized() * kCreepStep;
            return;
        }
    }
}

void Kestro3DBehaviorControl::CoverTeammate(float distance)
{
    salt::Vector2f point;
    double heading = 0.0;
    coverPoint(distance, point, heading);
    if (GoToPointAndTurnTo(outsideOwnArea(point), heading))
    {
        Stand();
    }
}

void Kestro3DBehaviorControl::CoverTeammate(float distance, salt::Vector2f offset)
{
    salt::Vector2f point;
    double heading = 0.0;
    coverPoint(distance, point, heading);
    point += offset;
    if (point.x() <= kCoverStandX)
    {
        Stand();
    }
    else if (GoToPointAndTurnTo(outsideOwnArea(point), heading))
    {
        Stand();
    }
}

float Kestro3DBehaviorControl::FuzzyControl(float distance, float angle)
{
    static int const rules[5][10] = {{2, 3, 4, 5, 6, -6, -5, -4, -3, -2},
                                     {2, 3, 4, 5, 6, -6, -5, -4, -3, -2},
                                     {1, 2, 3, 4, 5, -5, -4, -3, -2, -1},
                                     {0, 1, 2, 3, 4, -4, -3, -2, -1, 0},
                                     {0, 1, 2, 3, 4, -4, -3, -2, -1, 0}};
    float const kd = kFuzzyDistanceGain;
    float const ka = kFuzzyAngleGain;
    float const kt = kFuzzyTurnGain;
    float const fd = kd * distance;
    float const fa = ka * angle;

    // Negative distances fall into the nearest class, distances beyond 4 into the farthest.
    int dn = 4;
    if (fd <= 0.5f)
    {
        dn = 0;
    }
    else if (fd <= 1.5f)
    {
        dn = 1;
    }
    else if (fd <= 2.5f)
    {
        dn = 2;
    }
    else if (fd <= 3.5f)
    {
        dn = 3;
    }

    // Upper bounds of the angle classes 0..8; the class for zero has no half-step.
    static float const angleBounds[9] = {-3.5f, -2.5f, -1.5f, -0.5f, 0.0f, 0.5f, 1.5f, 2.5f, 3.5f};
    int an = 9;
    if (fa < -4.0f)
    {
        an = 0;
    }
    else if (fa <= 4.0f)
    {
        for (int i = 0; i < 9; ++i)
        {
            if (fa <= angleBounds[i])
            {
                an = i;
                break;
            }
        }
    }
    int const tn = rules[dn][an];
    float const turn = static_cast<float>(tn) * kt;

    log() << "Fuzzy Control" << std::endl;
    log() << "Kd:" << kd << "\tKa:" << ka << "\tKt:" << kt << std::endl;
    log() << "distance: " << distance << "    f_distance:" << fd << std::endl;
    log() << "angle:" << angle << "    f_angle:" << fa << std::endl;
    log() << "Dn: " << dn << "\tAn:" << an << "\tTn:" << tn << "\tturn_angle:" << turn << std::endl;
    return turn;
}

void Kestro3DBehaviorControl::ManToManDef(Player&, float)
{
}

void Kestro3DBehaviorControl::ClearanceKick()
{
    salt::Vector2f const ball = ballLocal();
    GoToRelativePoint(salt::Vector2f(kClearanceGain * ball.x() - kClearanceBack, kClearanceGain * ball.y()));
}
