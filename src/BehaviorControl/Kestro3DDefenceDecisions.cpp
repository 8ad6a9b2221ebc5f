// Centre and guard decisions of the match behaviour: positions between the ball and the own goal line.
#include <iostream>

#include "Action/ActionRequest.h"
#include "BehaviorControl/BehaviorGeometry.h"
#include "BehaviorControl/Kestro3DBehaviorControl.h"
#include "Utilities/Logger.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

using BehaviorGeometry::linePointAtX;
using BehaviorGeometry::unitByAngle;

namespace
{
constexpr float kSupportOffset = 2.0f;   // m behind the ball and to the agent's side of it
constexpr float kTouchlineInset = 2.0f;  // m: guards 3 and 4 mark against points this far inside a touchline
constexpr float kGuardSideSplitY = 3.0f; // m, ball y from which guards 3 and 4 take the left side
constexpr float kGuard5SplitY = 2.0f;    // m, ball y from which guard5 takes the right penalty-area corner
constexpr float kGoalPostInset = 0.3f;   // m from the goal centre along y: the references of guards 1 and 2
constexpr float kCenterOffCover = 3.5f;  // m
constexpr float kGuard5Distance = 8.0f;  // m from the ball toward guard5's reference
// Guard6 and guard7, the players farthest from the ball, wait this far behind the ball toward the own goal
// centre and this far to the field's middle: standing wherever they were, one that the server had put off the
// field after a foul stood there for minutes. Their place lies beyond guard5's, since the roles go by who is
// nearer the ball: waiting nearer, the farthest player overtook guard5, the two swapped roles every few views
// and walked into each other halfway.
constexpr float kBackupBehind = kGuard5Distance + 1.0f; // m
constexpr float kBackupSide = 2.5f;                     // m, field y toward the long axis
constexpr float kBackupInset = 0.5f;                    // m inside the touch and goal lines
} // namespace

void Kestro3DBehaviorControl::positionOnBallLine(char const* entry, float coverDistance,
                                                 BallLinePlan const& plan)
{
    WorldModel& wm = world();
    if (entry != nullptr)
    {
        log() << entry << std::endl;
    }
    Player const* opp = wm.getOppTeamNearestToBall();
    if (opp == nullptr)
    {
        logMissingOpponent(wm.getOurTeamNearestToBall(), "nearestplayertoball: ", opp);
        CoverTeammate(coverDistance);
        return;
    }
    salt::Vector2f const ball = ballPos();
    salt::Vector2f const position = selfPos();
    salt::Vector2f const onBallLine = ball + unitByAngle(plan.reference - ball) * plan.distance;
    double const heading = (ball - plan.reference).GetAngleDeg();

    bool const support =
        position.x() > plan.switchX && plan.supportWhenAhead && position.x() > ball.x() - plan.behindMargin;
    salt::Vector2f destination = onBallLine;
    if (support)
    {
        float const side = position.y() >= ball.y() ? kSupportOffset : -kSupportOffset;
        destination = salt::Vector2f(ball.x() - kSupportOffset, ball.y() + side);
    }
    else if (position.x() <= plan.switchX && onBallLine.x() <= position.x())
    {
        salt::Vector2f const lineStart =
            plan.nearPointOnBallLine ? plan.reference : salt::Vector2f(0.0f, 0.0f);
        salt::Vector2f const lineEnd = plan.nearPointOnBallLine ? ball : onBallLine;
        destination = linePointAtX(lineStart, lineEnd, plan.nearX);
    }
    destination = waitingPlace(destination);
    // The ball line may run through a robot standing on it: walking there, a guard was called for charging.
    clearOfRobots(destination);
    destination = outsideOwnArea(destination);
    if (support)
    {
        GoToPoint(destination, kWalkSpeed);
    }
    else
    {
        GoToPointAndTurnTo(destination, heading);
    }
}

// The plans follow the row order of BallLinePlan: reference, distance, switch x, support when ahead, behind
// margin, near point on the ball line, near x; the numbers are the fixed metres of each role.
void Kestro3DBehaviorControl::CenterDefDecision()
{
    log() << "In CenterDefDecision" << std::endl;
    WorldModel& wm = world();
    FieldInfo const& field = wm.getFieldInfo();
    float const half = field.fieldLength / 2.0f;
    salt::Vector2f const ball = ballPos();
    Player const* opp = wm.getOppTeamNearestToBall();
    if (opp != nullptr)
    {
        // Ahead of the ball with an opponent on it: go and meet the opponent.
        float const oppToBall = (opp->pos.To2D() - ball).Length();
        if (selfPos().x() > ball.x() && oppToBall >= kMeetOpponentMin && oppToBall <= kMeetOpponentMax)
        {
            GoToPoint(outsideOwnArea(opp->pos.To2D()), kWalkSpeed);
            return;
        }
    }
    float const refY = ball.y() < 0.0f ? -field.penaltyWidth / 2.0f : field.penaltyWidth / 2.0f;
    BallLinePlan const plan = {
        salt::Vector2f(-half, refY), 4.0f, 5.0f - half, true, 1.0f, false, 4.5f - half};
    positionOnBallLine(nullptr, 4.0f, plan);
}

void Kestro3DBehaviorControl::Guard2DefDecision()
{
    float const half = world().getFieldInfo().fieldLength / 2.0f;
    BallLinePlan const plan = {
        salt::Vector2f(-half, -kGoalPostInset), 9.0f, 2.5f - half, false, 0.0f, true, 2.1f - half};
    positionOnBallLine("In Guard2DefDecision", 5.0f, plan);
}

void Kestro3DBehaviorControl::Guard3DefDecision()
{
    FieldInfo const& field = world().getFieldInfo();
    float const half = field.fieldLength / 2.0f;
    float const refY = ballPos().y() >= kGuardSideSplitY ? field.fieldWidth / 2.0f - kTouchlineInset
                                                         : kTouchlineInset - field.fieldWidth / 2.0f;
    BallLinePlan const plan = {
        salt::Vector2f(-half, refY), 5.0f, 4.0f - half, false, 0.0f, false, 3.5f - half};
    positionOnBallLine(nullptr, 4.0f, plan);
}

void Kestro3DBehaviorControl::Guard4DefDecision()
{
    FieldInfo const& field = world().getFieldInfo();
    float const half = field.fieldLength / 2.0f;
    float const refY = ballPos().y() >= kGuardSideSplitY ? kTouchlineInset - field.fieldWidth / 2.0f
                                                         : field.fieldWidth / 2.0f - kTouchlineInset;
    BallLinePlan const plan = {
        salt::Vector2f(-half, refY), 6.3f, 3.5f - half, true, 0.7f, false, 3.0f - half};
    positionOnBallLine(nullptr, 6.0f, plan);
}

void Kestro3DBehaviorControl::Guard5DefDecision()
{
    FieldInfo const& field = world().getFieldInfo();
    float const half = field.fieldLength / 2.0f;
    float const refY =
        ballPos().y() >= kGuard5SplitY ? -field.penaltyWidth / 2.0f : field.penaltyWidth / 2.0f;
    BallLinePlan const plan = {
        salt::Vector2f(-half, refY), kGuard5Distance, 1.5f - half, true, 0.7f, false, 1.0f - half};
    positionOnBallLine(nullptr, 6.0f, plan);
}

void Kestro3DBehaviorControl::blockShotLine(char const* entry, float coverDistance, float referenceY,
                                            float blockX)
{
    WorldModel& wm = world();
    log() << entry << std::endl;
    if (wm.getHitout())
    {
        log() << "mCanHitout:" << wm.getHitout() << std::endl;
        Forward1DefDecision();
        return;
    }
    Player const* opp = wm.getOppTeamNearestToBall();
    if (opp == nullptr)
    {
        logMissingOpponent(wm.getOurTeamNearestToBall(), "nearestplayertoball: ", opp);
        CoverTeammate(coverDistance);
        return;
    }
    FieldInfo const& field = wm.getFieldInfo();
    float const half = field.fieldLength / 2.0f;
    salt::Vector2f const ball = ballPos();
    salt::Vector2f const oppPos = opp->pos.To2D();
    float goalY = 0.0f;
    if (BehaviorGeometry::shotIntoGoal(oppPos, ball, -half, field.goalWidth / 2.0f, goalY))
    {
        GoToPointAndTurnTo(outsideOwnArea(linePointAtX(oppPos, ball, blockX)), (oppPos - ball).GetAngleDeg());
        return;
    }
    salt::Vector2f const reference(-half, referenceY);
    GoToPointAndTurnTo(outsideOwnArea(linePointAtX(reference, ball, blockX)),
                       (ball - reference).GetAngleDeg());
}

void Kestro3DBehaviorControl::Guard1DefDecision()
{
    float const half = world().getFieldInfo().fieldLength / 2.0f;
    blockShotLine("In Guard1DefDecision", 4.0f, kGoalPostInset, 4.0f - half);
}

void Kestro3DBehaviorControl::KeepGuard2DefDecision()
{
    float const half = world().getFieldInfo().fieldLength / 2.0f;
    blockShotLine("In Guard2DefDecision", 5.0f, -kGoalPostInset, 2.3f - half);
}

void Kestro3DBehaviorControl::holdBackupPlace()
{
    FieldInfo const& field = world().getFieldInfo();
    salt::Vector2f const ball = ballPos();
    salt::Vector2f place = ball + unitByAngle(field.ourGoalCenter.To2D() - ball) * kBackupBehind;
    place.y() += ball.y() >= 0.0f ? -kBackupSide : kBackupSide;
    float const maxX = field.fieldLength / 2.0f - kBackupInset;
    float const maxY = field.fieldWidth / 2.0f - kBackupInset;
    place.Set(BehaviorGeometry::clamp(place.x(), -maxX, maxX),
              BehaviorGeometry::clamp(place.y(), -maxY, maxY));
    place = waitingPlace(place);
    clearOfRobots(place);
    place = outsideOwnArea(place);
    if (GoToPointAndTurnTo(place, (ball - place).GetAngleDeg()))
    {
        Stand();
    }
}

salt::Vector2f Kestro3DBehaviorControl::waitingPlace(salt::Vector2f const& place)
{
    if (mWait != kMovingWait)
    {
        return place;
    }
    FieldInfo const& field = world().getFieldInfo();
    return mWaitingPlace.Place(place, selfPos(), field.playMode == PM_PlayOn, field.gameTime);
}

void Kestro3DBehaviorControl::Guard6DefDecision()
{
    holdBackupPlace();
}

void Kestro3DBehaviorControl::Guard7DefDecision()
{
    holdBackupPlace();
}

void Kestro3DBehaviorControl::CenterOffDecision()
{
    std::cout << "In CenterOffDecision" << std::endl;
    CoverTeammate(kCenterOffCover);
}

void Kestro3DBehaviorControl::standAfter(char const* entry)
{
    log() << entry << std::endl;
    mInterfaces.actionRequest.actionID = ActionRequest::stand;
}

void Kestro3DBehaviorControl::Guard1OffDecision()
{
    standAfter("In Guard1OffDecision");
}

void Kestro3DBehaviorControl::Guard2OffDecision()
{
    standAfter("In Guard2OffDecision");
}

void Kestro3DBehaviorControl::Guard3OffDecision()
{
    standAfter("In Guard3OffDecision");
}

void Kestro3DBehaviorControl::Guard4OffDecision()
{
    standAfter("In Guard4OffDecision");
}

void Kestro3DBehaviorControl::Guard5OffDecision()
{
    standAfter("In Guard5OffDecision");
}

void Kestro3DBehaviorControl::Guard6OffDecision()
{
    Stand();
}

void Kestro3DBehaviorControl::Guard7OffDecision()
{
    Stand();
}
