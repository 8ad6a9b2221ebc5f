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

    if (position.x() <= plan.switchX)
    {
        if (onBallLine.x() > position.x())
        {
            GoToPointAndTurnTo(onBallLine, heading);
        }
        else
        {
            salt::Vector2f const lineStart =
                plan.nearPointOnBallLine ? plan.reference : salt::Vector2f(0.0f, 0.0f);
            salt::Vector2f const lineEnd = plan.nearPointOnBallLine ? ball : onBallLine;
            GoToPointAndTurnTo(linePointAtX(lineStart, lineEnd, plan.nearX), heading);
        }
    }
    else if (plan.supportWhenAhead && position.x() > ball.x() - plan.behindMargin)
    {
        float const side = position.y() >= ball.y() ? 2.0f : -2.0f;
        GoToPoint(salt::Vector2f(ball.x() - 2.0f, ball.y() + side), 1.4);
    }
    else
    {
        GoToPointAndTurnTo(onBallLine, heading);
    }
}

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
        if (selfPos().x() > ball.x() && oppToBall >= 0.5f && oppToBall <= 3.0f)
        {
            GoToPoint(opp->pos.To2D(), 1.4);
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
        salt::Vector2f(-half, -0.3f), 9.0f, 2.5f - half, false, 0.0f, true, 2.1f - half};
    positionOnBallLine("In Guard2DefDecision", 5.0f, plan);
}

void Kestro3DBehaviorControl::Guard3DefDecision()
{
    FieldInfo const& field = world().getFieldInfo();
    float const half = field.fieldLength / 2.0f;
    float const refY =
        ballPos().y() >= 3.0f ? field.fieldWidth / 2.0f - 2.0f : 2.0f - field.fieldWidth / 2.0f;
    BallLinePlan const plan = {
        salt::Vector2f(-half, refY), 5.0f, 4.0f - half, false, 0.0f, false, 3.5f - half};
    positionOnBallLine(nullptr, 4.0f, plan);
}

void Kestro3DBehaviorControl::Guard4DefDecision()
{
    FieldInfo const& field = world().getFieldInfo();
    float const half = field.fieldLength / 2.0f;
    float const refY =
        ballPos().y() >= 3.0f ? 2.0f - field.fieldWidth / 2.0f : field.fieldWidth / 2.0f - 2.0f;
    BallLinePlan const plan = {
        salt::Vector2f(-half, refY), 6.3f, 3.5f - half, true, 0.7f, false, 3.0f - half};
    positionOnBallLine(nullptr, 6.0f, plan);
}

void Kestro3DBehaviorControl::Guard5DefDecision()
{
    FieldInfo const& field = world().getFieldInfo();
    float const half = field.fieldLength / 2.0f;
    float const refY = ballPos().y() >= 2.0f ? -field.penaltyWidth / 2.0f : field.penaltyWidth / 2.0f;
    BallLinePlan const plan = {
        salt::Vector2f(-half, refY), 8.0f, 1.5f - half, true, 0.7f, false, 1.0f - half};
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
        GoToPointAndTurnTo(linePointAtX(oppPos, ball, blockX), (oppPos - ball).GetAngleDeg());
        return;
    }
    salt::Vector2f const reference(-half, referenceY);
    GoToPointAndTurnTo(linePointAtX(reference, ball, blockX), (ball - reference).GetAngleDeg());
}

void Kestro3DBehaviorControl::Guard1DefDecision()
{
    float const half = world().getFieldInfo().fieldLength / 2.0f;
    blockShotLine("In Guard1DefDecision", 4.0f, 0.3f, 4.0f - half);
}

void Kestro3DBehaviorControl::KeepGuard2DefDecision()
{
    float const half = world().getFieldInfo().fieldLength / 2.0f;
    blockShotLine("In Guard2DefDecision", 5.0f, -0.3f, 2.3f - half);
}

void Kestro3DBehaviorControl::Guard6DefDecision()
{
    Stand();
}

void Kestro3DBehaviorControl::Guard7DefDecision()
{
    Stand();
}

void Kestro3DBehaviorControl::CenterOffDecision()
{
    std::cout << "In CenterOffDecision" << std::endl;
    CoverTeammate(3.5f);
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
