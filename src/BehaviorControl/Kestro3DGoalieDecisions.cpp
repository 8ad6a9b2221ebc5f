// Goalkeeper decisions of the match behaviour: goal line, clearing, blocking and the diving save.
#include <ostream>

#include "Action/ActionRequest.h"
#include "BehaviorControl/BehaviorGeometry.h"
#include "BehaviorControl/Kestro3DBehaviorControl.h"
#include "Utilities/Logger.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

using BehaviorGeometry::linePointAtX;

namespace
{
LogStream& actionLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}

constexpr float kGoalLineOffset = 0.6f;      // m in front of the own goal line: standing and blocking
constexpr float kBehindLineOffset = 0.4f;    // m: the ball at or behind the keeper's line
constexpr float kClearingEndX = 3.0f;        // m from the own goal line: beyond it the clearing stops
constexpr float kClearReach = 20.0f;         // m: the clearing kick aims this far beyond the ball
constexpr float kFarBallX = 6.0f;            // m from the own goal line: a ball beyond is far
constexpr float kDiveMinBallDistance = 1.8f; // m: a nearer ball is blocked, not dived for
constexpr float kDiveShooterX = 5.5f;        // m from the own goal line: the shooter must be within it
// Without a pose for longer than this the goalkeeper turns on the spot until it finds it again, toward the
// field from its last heading with a pose: standing, one that faced away from the field saw no landmark. A
// shorter gap, a vision cycle or two with too few landmarks, leaves the walk in force.
constexpr int kGoalieLostCycles = 25;      // 0.5 s
constexpr float kGoalieSearchTurn = 20.0f; // deg per step, the walking engine's turn on the spot

// The older judge.
constexpr float kNearGoal = 2.5f;         // m from the own goal centre: clear the ball
constexpr float kDeepBallX = -7.8f;       // m, fixed field x: behind it the ball is cleared within kDeepReach
constexpr float kDeepReach = 5.0f;        // m
constexpr float kDiveWindowMin = 3.5f;    // m from the agent
constexpr float kDiveWindowMax = 5.0f;    // m
constexpr float kWideShotY = 1.02f;       // m: a shot line meeting the keeper's line farther out is
constexpr float kWideStandY = 0.8f;       // m: covered from here
constexpr float kDebarrassReach = 3.0f;   // times the agent-to-ball vector
constexpr double kDebarrassSpeed = 2.0;   // speed factor
constexpr float kGoAroundFarX = 1.0f;     // m from the own goal line, with the ball in the other half
constexpr float kGoAroundSideGain = 0.5f; // lateral m per m of ball y over ball depth
constexpr float kGoAroundSideLimit = 0.7f; // m
} // namespace

void Kestro3DBehaviorControl::GoalieDecision()
{
    WorldModel& wm = world();
    log() << "Num: " << wm.getSelf().GetUnum() << "GoalieDecision " << golieState << std::endl;
    if (!mGoalieGatePassed)
    {
        mGoalieGatePassed = GoBeHindBall();
        return;
    }
    if (!wm.CanLocalize())
    {
        mGoalieGatePassed = false;
        // The request in force would go on: a walk carried it blind off the field behind its goal, and the
        // get-up of a fall there left it standing in the goal until the play mode changed.
        if (goalieLost())
        {
            ActionRequest& request = mInterfaces.actionRequest;
            request.actionID = ActionRequest::walk;
            request.walkRequest.translation = salt::Vector2f(0.0f, 0.0f);
            request.walkRequest.rotation =
                mGoalieLocalisedYaw <= 0.0f ? kGoalieSearchTurn : -kGoalieSearchTurn;
        }
        return;
    }
    Player const* opp = wm.getOppTeamNearestToBall();
    Player const* ourNearest = wm.getOurTeamNearestToBall();
    if (opp == nullptr)
    {
        logMissingOpponent(ourNearest, "oppteamnearesttoball: ", opp);
        newgoliestatejudge();
        return;
    }
    bool const weAreNearest = ourNearest != nullptr && ourNearest->GetUnum() == wm.getSelf().GetUnum();
    if (isOurGoalKick() && weAreNearest)
    {
        KickRequest& kick = mInterfaces.actionRequest.kickRequest;
        kick.kickMode = KickRequest::LeftFootKick;
        kick.kickAngle = 0.0f;
        // To the touchline at the half-way line, away from the nearest opponent.
        float const width = wm.getFieldInfo().fieldWidth;
        KickTo(salt::Vector2f(0.0f, opp->pos.y() <= 0.0f ? width / 2.0f : -width / 2.0f));
        return;
    }
    newgoliestatejudge();
}

bool Kestro3DBehaviorControl::goalieLost() const
{
    return world().getSelf().CurrentCycle - mGoalieLocalisedCycle > kGoalieLostCycles;
}

void Kestro3DBehaviorControl::newgoliestatejudge()
{
    actionLog() << "111111111111111111111NEWGOLIESTATEJUDGE111111111111111111111" << std::endl;
    WorldModel& wm = world();
    FieldInfo const& field = wm.getFieldInfo();
    float const half = field.fieldLength / 2.0f;
    if (isOurGoalKick() || field.teamIndex == TI_NONE)
    {
        LocalKickTo(salt::Vector2f(half, 0.0f));
        return;
    }
    Player const* opp = wm.getOppTeamNearestToBall();
    Player const* nearest = wm.getPlayerNearestToBall();
    if (opp == nullptr)
    {
        logMissingOpponent(wm.getOurTeamNearestToBall(), "oppteamnearesttoball: ", nearest);
        Stand();
        return;
    }

    salt::Vector2f const ball = ballPos();
    salt::Vector2f const position = selfPos();
    bool const fieldPlayerNearest =
        nearest != nullptr && isTeammate(*nearest) && nearest->GetUnum() != kGoalieUnum;
    if (mGoalieClearing)
    {
        if (ball.x() > kClearingEndX - half || salt::gAbs(ball.y()) > field.penaltyWidth / 2.0f ||
            fieldPlayerNearest)
        {
            mGoalieClearing = false;
            return;
        }
        salt::Vector2f const goal = field.oppGoalCenter.To2D();
        if (ball.x() <= position.x())
        {
            float const pull = static_cast<float>(BehaviorGeometry::pullFactor(ball));
            DribbleTo(ball + (ball - position) + (goal - ball) * pull);
        }
        else if (KickUnderPressure())
        {
            // Pressed at the ball, it clears the way with the most room at once: its dribble into the
            // opponent kept the ball in our area.
            log() << "clears under pressure" << std::endl;
        }
        else if (IsCanPassout())
        {
            KickTo(ball + (ball - position).Normalized() * kClearReach);
        }
        else
        {
            DribbleTo(ball);
        }
        return;
    }
    bool const ballInArea =
        ball.x() <= field.penaltyLength - half && salt::gAbs(ball.y()) <= field.penaltyWidth / 2.0f;
    if (ballInArea && nearest != nullptr && !fieldPlayerNearest)
    {
        mGoalieClearing = true;
        return;
    }

    salt::Vector2f const ownGoal = field.ourGoalCenter.To2D();
    double const facingBall = (ball - ownGoal).GetAngleDeg();
    float const standX = kGoalLineOffset - half;
    if (ball.x() > kFarBallX - half)
    {
        GoToPointAndTurnTo(salt::Vector2f(standX, 0.0f), facingBall);
        return;
    }
    if (ball.x() <= standX)
    {
        float const y = ball.y() > 0.0f ? field.goalWidth / 4.0f : -field.goalWidth / 4.0f;
        GoToPointAndTurnTo(salt::Vector2f(kBehindLineOffset - half, y), facingBall);
        return;
    }
    salt::Vector2f const oppPos = opp->pos.To2D();
    float goalY = 0.0f;
    if (!BehaviorGeometry::shotIntoGoal(oppPos, ball, -half, field.goalWidth / 2.0f, goalY))
    {
        GoToPointAndTurnTo(linePointAtX(ownGoal, ball, standX), facingBall);
        return;
    }
    if (wm.Oppshooting() && ballLocal().Length() > kDiveMinBallDistance && oppPos.x() < kDiveShooterX - half)
    {
        if (position.y() <= goalY)
        {
            DivingSave(true);
            actionLog() << "DIVINGSAVE LEFT SUCCEED!" << std::endl;
        }
        else
        {
            DivingSave(false);
            actionLog() << "DIVINGSAVE RIGHT SUCCEED!" << std::endl;
        }
        return;
    }
    GoToPointAndTurnTo(linePointAtX(oppPos, ball, standX), (oppPos - ball).GetAngleDeg());
}

void Kestro3DBehaviorControl::DivingSave(bool left)
{
    ActionRequest& request = mInterfaces.actionRequest;
    request.actionID = ActionRequest::specialAction;
    request.specialActionRequest.specialActionID =
        left ? SpecialActionRequest::divingSaveLeft : SpecialActionRequest::divingSaveRight;
    StaticModule<Logger>::getInstance()["OutputLog"]
        << "specialActionType in behavior: " << request.specialActionRequest.specialActionID << std::endl;
}

void Kestro3DBehaviorControl::defencestatejudge()
{
    WorldModel& wm = world();
    bool const ready = wm.Oppreadyforshoot();
    actionLog() << "OPPREADYFORSHOOT :" << ready << std::endl;
    if (wm.Oppshooting())
    {
        defenceState = 0;
    }
    else if (ready)
    {
        defenceState = 1;
    }
    else
    {
        defenceState = 2;
    }
}

void Kestro3DBehaviorControl::goliestatejudge()
{
    actionLog() << "111111111111111111111111 GOALIESTATEJUDGE11111111111111111111111 " << std::endl;
    defencestatejudge();

    WorldModel& wm = world();
    FieldInfo const& field = wm.getFieldInfo();
    float const half = field.fieldLength / 2.0f;
    salt::Vector2f const ball = ballPos();
    salt::Vector2f const position = selfPos();
    salt::Vector2f const ownGoal(-half, 0.0f);
    float const ballToGoal = (ball - ownGoal).Length();

    if (defenceState == 1)
    {
        golieState = getReadyForDivingSave;
        actionLog() << "goaliestate = getreadyfordivingsave!" << std::endl;
    }
    else if (defenceState == 0)
    {
        golieState = divingSave;
        actionLog() << "goaliestate = divingsave!" << std::endl;
    }
    else if (ballToGoal < kNearGoal || (ball.x() < kDeepBallX && ballToGoal < kDeepReach))
    {
        golieState = debarrass;
        actionLog() << "goaliestate = debarrass" << std::endl;
    }
    else
    {
        golieState = goAround;
        actionLog() << "goaliestate = goaround" << std::endl;
    }

    switch (golieState)
    {
    case divingSave:
    {
        float const ballDistance = (ball - position).Length();
        if (ballDistance >= kDiveWindowMin && ballDistance <= kDiveWindowMax)
        {
            DivingSave(true);
            actionLog() << "DIVINGSAVE SUCCEED!" << std::endl;
        }
        else
        {
            golieState = goAround;
        }
        break;
    }
    case getReadyForDivingSave:
    {
        // On the line in front of the goal where the opponent's line through the ball meets it, not too wide.
        Player const* opp = wm.getOppTeamNearestToBall();
        salt::Vector2f const shooter = opp != nullptr ? opp->pos.To2D() : ball;
        salt::Vector2f point = linePointAtX(shooter, ball, kBehindLineOffset - half);
        if (salt::gAbs(point.y()) > kWideShotY)
        {
            point.y() = salt::gSign(point.y()) * kWideStandY;
        }
        GoToPointAndTurnTo(point, (shooter - ball).GetAngleDeg());
        actionLog() << "GETREADY FOR DIVINGSAVE!" << std::endl;
        break;
    }
    case debarrass:
        GoToPoint(position + (ball - position) * kDebarrassReach, kDebarrassSpeed);
        actionLog() << "DEBARRASS SUCCEED!" << std::endl;
        break;
    case goAround:
    {
        actionLog() << "GOALIE GOINGAROUND!" << std::endl;
        salt::Vector2f target(kGoAroundFarX - half, 0.0f);
        if (ball.x() <= 0.0f)
        {
            // A ball level with the goal line would make the ratio unbounded; the clamp is its limit.
            float const depth = ball.x() + half;
            float side = 0.0f;
            if (salt::gAbs(depth) > 1e-6f)
            {
                side = BehaviorGeometry::clamp(kGoAroundSideGain * ball.y() / depth, -kGoAroundSideLimit,
                                               kGoAroundSideLimit);
            }
            else if (ball.y() != 0.0f)
            {
                side = salt::gSign(ball.y()) * kGoAroundSideLimit;
            }
            target = salt::Vector2f(kGoalLineOffset - half, side);
        }
        GoToPointAndTurnTo(target, (ball - ownGoal).GetAngleDeg());
        break;
    }
    }
}
