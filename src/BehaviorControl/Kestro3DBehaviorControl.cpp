#include "BehaviorControl/Kestro3DBehaviorControl.h"

#include <ostream>

#include "Action/ActionRequest.h"
#include "AdvancedAgent/DebuggerStateMessage.h"
#include "HeadControl/HeadMotionRequest.h"
#include "Utilities/Logger.h"
#include "WorldModel/WorldModel.h"

namespace
{
// An upright robot reads about 9.8 m/s^2 upward; a lying one far less.
constexpr float kFallenFilteredAccZ = 2.0f; // m/s^2
constexpr float kAccFilterKeep = 0.9f;
} // namespace

Kestro3DBehaviorControl::Kestro3DBehaviorControl(ModuleHandler& handler,
                                                 BehaviorControlInterfaces const& interfaces)
    : BehaviorControl(interfaces), mModuleHandler(handler), wayPoints(), defenceState(2), golieState(goAround),
      mFilteredAcc(0.0f, 0.0f, 0.0f)
{
}

Kestro3DBehaviorControl::~Kestro3DBehaviorControl() = default;

std::string Kestro3DBehaviorControl::GetActionCommand()
{
    return "";
}

void Kestro3DBehaviorControl::sendMsg2GuiDebugger()
{
    DebuggerStateMessage::sendReferenceForm(mInterfaces.actionRequest.walkRequest, wayPoints);
}

WorldModel& Kestro3DBehaviorControl::world()
{
    return StaticModule<WorldModel>::getInstance();
}

LogStream& Kestro3DBehaviorControl::log()
{
    return StaticModule<Logger>::getInstance()["BehaviorControlLog"];
}

salt::Vector2f Kestro3DBehaviorControl::selfPos() const
{
    return world().getSelf().pos.To2D();
}

salt::Vector2f Kestro3DBehaviorControl::ballPos() const
{
    return world().getBall().pos.To2D();
}

salt::Vector2f Kestro3DBehaviorControl::ballLocal() const
{
    return world().getBall().GetBallLocalPos().To2D();
}

float Kestro3DBehaviorControl::torsoYaw() const
{
    return world().getSelf().GetTorsoYawAngle();
}

double Kestro3DBehaviorControl::headingToBall() const
{
    return (ballPos() - selfPos()).GetAngleDeg();
}

bool Kestro3DBehaviorControl::isTeammate(Player const& player) const
{
    return player.GetName() == world().getSelf().GetName();
}

bool Kestro3DBehaviorControl::isOurGoalKick() const
{
    FieldInfo const& field = world().getFieldInfo();
    return (field.playMode == PM_Goal_Kick_Left && field.teamIndex == TI_LEFT) ||
           (field.playMode == PM_Goal_Kick_Right && field.teamIndex == TI_RIGHT);
}

void Kestro3DBehaviorControl::execute()
{
    WorldModel& wm = world();
    FieldInfo const& field = wm.getFieldInfo();
    log() << "time: " << field.gameTime << std::endl;

    salt::Vector3f const acc = wm.getSelf().GetAcceleration();
    // Seeded from the first reading, so that an upright robot does not start out as fallen.
    mFilteredAcc = mAccFilterSeeded ? mFilteredAcc * kAccFilterKeep + acc * (1.0f - kAccFilterKeep) : acc;
    mAccFilterSeeded = true;

    if (mFilteredAcc.z() < kFallenFilteredAccZ)
    {
        log() << "Getting Up!" << std::endl;
        mInterfaces.actionRequest.actionID = ActionRequest::getup;
        return;
    }

    int const unum = wm.getSelf().GetUnum();
    if (unum == 1)
    {
        mInterfaces.headMotionRequest.headMotionType = HeadMotionRequest::LookAtBall;
        GoalieDecision();
    }
    else if (unum == 11)
    {
        GoToPointAndTurnTo(salt::Vector2f(field.fieldLength / 2.0f - 3.0f, 0.0f), 180.0);
    }
    else
    {
        mInterfaces.headMotionRequest.headMotionType = HeadMotionRequest::AutoMode;
        Decision();
    }
}

void Kestro3DBehaviorControl::Decision()
{
    WorldModel& wm = world();
    if (wm.mPrepareFlag)
    {
        PrepareDecision();
        return;
    }
    Player const* nearest = wm.getPlayerNearestToBall();
    if (nearest == nullptr)
    {
        log() << "nearestplayertoball = NULL" << std::endl;
        return;
    }
    if (isTeammate(*nearest))
    {
        OffensiveDecision();
    }
    else
    {
        DefensiveDecision();
    }
}

void Kestro3DBehaviorControl::PrepareDecision()
{
    log() << "************************In PrepareDecision***********************" << std::endl;
    FieldInfo const& field = world().getFieldInfo();
    bool const goalKick = field.playMode == PM_Goal_Kick_Left || field.playMode == PM_Goal_Kick_Right;
    float const pw = field.penaltyWidth;

    int const role = world().getSelf().roleinteam;
    switch (role)
    {
    case 1:
        CoverTeammate(2.3f, salt::Vector2f(0.35f, 0.35f));
        break;
    case 2:
        if (!goalKick)
        {
            CoverTeammate(3.0f);
        }
        else if (isOurGoalKick())
        {
            Forward2OffDecision();
        }
        else
        {
            GoToPointAndTurnTo(salt::Vector2f(7.0f, pw - 1.5f), headingToBall());
        }
        break;
    case 3:
        if (!goalKick)
        {
            CoverTeammate(3.5f, salt::Vector2f(-0.35f, -0.35f));
        }
        else if (isOurGoalKick())
        {
            CenterDefDecision();
        }
        else
        {
            GoToPointAndTurnTo(salt::Vector2f(7.0f, 1.5f - pw), headingToBall());
        }
        break;
    default:
        guardDecision(role, true);
        break;
    }
    log() << "************************PrepareDecision End***********************" << std::endl;
}

void Kestro3DBehaviorControl::OffensiveDecision()
{
    log() << "************************In OffensiveDecision***********************" << std::endl;
    int const role = world().getSelf().roleinteam;
    salt::Vector2f cornerPoint;
    if (role == 1)
    {
        forward1SetPiece();
    }
    else if (role == 2)
    {
        Forward2OffDecision();
    }
    else if (ourCornerKick() && cornerKickPoint(role, cornerPoint))
    {
        GoToPointAndTurnTo(cornerPoint, headingToBall());
    }
    else if (role == 3)
    {
        CenterDefDecision();
    }
    else
    {
        guardDecision(role, false);
    }
    log() << "************************OffensiveDecision End***********************" << std::endl;
}

void Kestro3DBehaviorControl::DefensiveDecision()
{
    log() << "************************In DefensiveDecision***********************" << std::endl;
    int const role = world().getSelf().roleinteam;
    switch (role)
    {
    case 1:
        Forward1DefDecision();
        break;
    case 2:
        Forward2DefDecision();
        break;
    case 3:
        CenterDefDecision();
        break;
    default:
        guardDecision(role, false);
        break;
    }
    log() << "************************DefensiveDecision End***********************" << std::endl;
}

void Kestro3DBehaviorControl::guardDecision(int role, bool setPiece)
{
    switch (role)
    {
    case 4:
        Guard1DefDecision();
        return;
    case 5:
        if (setPiece)
        {
            Guard2DefDecision();
        }
        else
        {
            KeepGuard2DefDecision();
        }
        return;
    case 6:
        Guard3DefDecision();
        return;
    case 7:
        Guard4DefDecision();
        return;
    case 8:
        Guard5DefDecision();
        return;
    case 9:
        if (!setPiece)
        {
            Guard6DefDecision();
            return;
        }
        break;
    case 10:
        if (!setPiece)
        {
            Guard7DefDecision();
            return;
        }
        break;
    default:
        break;
    }
    log() << "Unknow Role In Team!" << std::endl;
}

bool Kestro3DBehaviorControl::ourCornerKick() const
{
    FieldInfo const& field = world().getFieldInfo();
    return (field.playMode == PM_Corner_Kick_Left && field.teamIndex != TI_RIGHT) ||
           (field.playMode == PM_Corner_Kick_Right && field.teamIndex != TI_LEFT);
}

bool Kestro3DBehaviorControl::cornerKickPoint(int role, salt::Vector2f& point) const
{
    float const pw = world().getFieldInfo().penaltyWidth;
    // The centre takes the penalty-area corner on the ball's side, guard4 the other one.
    float const ballSideY = ballPos().y() >= 0.0f ? pw - 1.5f : 1.5f - pw;
    switch (role)
    {
    case 3:
        point = salt::Vector2f(7.0f, ballSideY);
        return true;
    case 6:
        point = salt::Vector2f(7.5f, 0.0f);
        return true;
    case 7:
        point = salt::Vector2f(7.0f, -ballSideY);
        return true;
    case 8:
        point = salt::Vector2f(4.5f, 0.0f);
        return true;
    default:
        return false;
    }
}

void Kestro3DBehaviorControl::forward1SetPiece()
{
    WorldModel& wm = world();
    FieldInfo const& field = wm.getFieldInfo();
    Player const* opp = wm.getOppTeamNearestToBall();
    Player const* ourNearest = wm.getOurTeamNearestToBall();
    if (opp == nullptr)
    {
        logMissingOpponent(ourNearest, "oppteamnearesttoball: ", opp);
        Forward1OffDecision();
        return;
    }
    bool const weAreNearest = ourNearest != nullptr && ourNearest->GetUnum() == wm.getSelf().GetUnum();
    float const oppY = opp->pos.y();
    salt::Vector2f const ball = ballPos();
    if (field.playMode == PM_Goal_Kick_Left || field.playMode == PM_Goal_Kick_Right)
    {
        salt::Vector2f const target(0.0f, oppY > 0.0f ? -field.fieldWidth / 2.0f : field.fieldWidth / 2.0f);
        if (isOurGoalKick() && weAreNearest)
        {
            KickTo(target);
            return;
        }
    }
    else if (field.playMode == PM_KickIn_Left || field.playMode == PM_KickIn_Right)
    {
        bool const left = field.playMode == PM_KickIn_Left;
        // At the left kick-in the ball's side decides, at the right one the opponent's.
        float const sideY = left ? ball.y() : oppY;
        salt::Vector2f const target(field.fieldLength / 2.0f, sideY > 0.0f ? 5.0f : -5.0f);
        bool const ourKickIn = field.teamIndex == (left ? TI_LEFT : TI_RIGHT);
        if (ourKickIn && weAreNearest && ball.x() <= 6.0f)
        {
            KickTo(target);
            return;
        }
    }
    Forward1OffDecision();
}

void Kestro3DBehaviorControl::logMissingOpponent(Player const* ourNearest, char const* otherLabel,
                                                 Player const* other)
{
    log() << "Point Is NULL!" << std::endl;
    log() << "ourteamnearesttoball: " << static_cast<void const*>(ourNearest) << std::endl;
    log() << otherLabel << static_cast<void const*>(other) << std::endl;
}
