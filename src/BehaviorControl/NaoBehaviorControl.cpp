#include "BehaviorControl/NaoBehaviorControl.h"

#include <cmath>

#include "Action/ActionRequest.h"
#include "BehaviorControl/BehaviorGeometry.h"
#include "AdvancedAgent/DebuggerStateMessage.h"
#include "Geometry/Geometry.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

using BehaviorGeometry::clamp;

namespace
{
constexpr float kKickDistance = 0.5f;    // m: nearer than this the robot lines up for the kick
constexpr float kBehindBall = 0.01f;     // m: the left foot aims this far behind the ball
constexpr float kAlignTolerance = 0.01f; // m
constexpr float kCreepStep = 0.005f;     // m per step while lining up

WorldModel& world()
{
    return StaticModule<WorldModel>::getInstance();
}

LogStream& actionLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}
} // namespace

NaoBehaviorControl::NaoBehaviorControl(ModuleHandler& handler, BehaviorControlInterfaces const& interfaces)
    : BehaviorControl(interfaces), mModuleHandler(handler), wayPoints(), adjustState(0)
{
}

NaoBehaviorControl::~NaoBehaviorControl() = default;

void NaoBehaviorControl::execute()
{
    salt::Vector3f const ball = world().getBall().GetBallLocalPos();
    ActionRequest& request = mInterfaces.actionRequest;
    if (salt::Vector2f(ball.x(), ball.y()).Length() > kKickDistance)
    {
        GoToRelativePoint(ball);
    }
    else if (ArriveKickPosition())
    {
        Stop();
        request.actionID = ActionRequest::kick;
    }
    sendMsg2GuiDebugger();
    Self const& self = world().getSelf();
    // A fall wins over whatever was decided above.
    if (self.onMyback() || self.onMyBelly() || self.onMySide())
    {
        request.actionID = ActionRequest::getup;
    }
}

std::string NaoBehaviorControl::GetActionCommand()
{
    return "";
}

void NaoBehaviorControl::GoToRelativePoint(salt::Vector3f const& target)
{
    salt::Vector2f const local(target.x(), target.y());
    float const angle = salt::gRadToDeg(std::atan2(local.y(), local.x()));
    float const distance = local.Length();
    LogStream& log = actionLog();
    log << "distanceToDestination : " << distance << std::endl;
    log << "angleToDestination : " << angle << std::endl;
    float const gain = BehaviorGeometry::bearingGain(angle, 180.0f, distance);
    writeStep(local, 0.6f * 1.5f * gain);
    mInterfaces.actionRequest.actionID = ActionRequest::walk;
    log << "angleToDestination : " << angle << std::endl;
    limitByBearing(angle);
}

bool NaoBehaviorControl::ArriveKickPosition()
{
    salt::Vector3f const ball = world().getBall().GetBallLocalPos();
    salt::Vector3f const foot = world().getSelf().GetLeftFootLocalPosition();
    float const dy = ball.y() - foot.y();
    float const dx = (ball.x() - kBehindBall) - foot.x();
    salt::Vector2f& step = mInterfaces.actionRequest.walkRequest.translation;
    if (adjustState == 0)
    {
        step.x() = clamp(step.x(), -kCreepStep, kCreepStep);
        step.y() = 0.0f;
        if (salt::gAbs(dx) < kAlignTolerance)
        {
            adjustState = 1;
            return true;
        }
        return false;
    }
    step.x() = 0.0f;
    step.y() = clamp(step.y(), -kCreepStep, kCreepStep);
    if (salt::gAbs(dy) < kAlignTolerance)
    {
        adjustState = 0;
        return true;
    }
    return false;
}

void NaoBehaviorControl::Stop()
{
    WalkRequest& walk = mInterfaces.actionRequest.walkRequest;
    walk.translation = salt::Vector2f(0.0f, 0.0f);
    walk.rotation = 0.0;
    mInterfaces.actionRequest.actionID = ActionRequest::stop;
}

void NaoBehaviorControl::sendMsg2GuiDebugger()
{
    DebuggerStateMessage::sendReferenceForm(mInterfaces.actionRequest.walkRequest, wayPoints);
}

void NaoBehaviorControl::GoToBall()
{
    Ball& ball = world().getBall();
    float const bearing = salt::gNormalizeDeg(static_cast<float>(ball.GetBallTheta()));
    float const distance =
        static_cast<float>(ball.GetBallDistance() * std::cos(salt::gDegToRad(ball.GetBallPhi())));
    salt::Vector3f const local = ball.GetBallLocalPos();
    // Aims the left foot beside and behind the ball.
    approach(salt::Vector2f(local.x() - 0.042f, local.y() + 0.105f), distance, bearing);
    LogStream& log = actionLog();
    log << "distanceToBall: " << distance << " angleToBall: " << bearing << std::endl;
    log << "ballLocalPos: " << local.x() << ", " << local.y() << std::endl;
}

void NaoBehaviorControl::GoToBallByCommunication()
{
    Self& self = world().getSelf();
    salt::Vector2f const ball = world().getBall().GetBallPosByCommunication().To2D();
    salt::Vector2f const v = ball - self.pos.To2D();
    float const bearing = salt::gNormalizeDeg(v.GetAngleDeg() - self.GetTorsoYawAngle());
    salt::Vector2f const target = BehaviorGeometry::toLocal(ball, self.pos.To2D(), self.GetTorsoYawAngle());
    actionLog() << "destination: " << target.x() << ", " << target.y() << std::endl;
    approach(target, v.Length(), bearing);
}

void NaoBehaviorControl::GoToBallWithoutTurning()
{
    salt::Vector3f const ball = world().getBall().GetBallLocalPos();
    writeStep(salt::Vector2f(ball.x(), ball.y()), 0.6f);
    clampWalkStep();
    mInterfaces.actionRequest.walkRequest.rotation = 0.0;
    mInterfaces.actionRequest.actionID = ActionRequest::walk;
}

void NaoBehaviorControl::GoToPoint(salt::Vector2f const& destination)
{
    Self& self = world().getSelf();
    salt::Vector2f const v = destination - self.pos.To2D();
    float const bearing = salt::gNormalizeDeg(v.GetAngleDeg() - self.GetTorsoYawAngle());
    salt::Vector2f const target =
        BehaviorGeometry::toLocal(destination, self.pos.To2D(), self.GetTorsoYawAngle());
    float const gain = BehaviorGeometry::bearingGain(bearing, 180.0f, v.Length());
    writeStep(target, 0.8f * gain);
    mInterfaces.actionRequest.actionID = ActionRequest::walk;
    actionLog() << "angleToDestination : " << bearing << std::endl;
    limitByBearing(bearing);
}

void NaoBehaviorControl::AdjustmentForKick(float dx, float dy)
{
    mInterfaces.actionRequest.actionID = ActionRequest::walk;
    salt::Vector2f& step = mInterfaces.actionRequest.walkRequest.translation;
    if (salt::gAbs(dx) >= 0.1f)
    {
        step = salt::Vector2f(0.0f, clamp(-dy, -0.01f, 0.01f));
    }
    else
    {
        step = salt::Vector2f(clamp(dx, -0.01f, 0.01f), 0.0f);
    }
}

void NaoBehaviorControl::TurnTo(double angle)
{
    WalkRequest& walk = mInterfaces.actionRequest.walkRequest;
    walk.translation.x() = 0.0f;
    walk.translation.y() = angle > 0.0 ? -0.01f : 0.01f;
    walk.rotation = salt::gMax(-7.0, salt::gMin(7.0, 2.0 * angle));
}

void NaoBehaviorControl::Stand()
{
    mInterfaces.actionRequest.actionID = ActionRequest::stand;
}

void NaoBehaviorControl::writeStep(salt::Vector2f const& local, float gain)
{
    salt::Vector2f& step = mInterfaces.actionRequest.walkRequest.translation;
    step = AgentToWalkFrame(local * gain * 0.2f);
}

void NaoBehaviorControl::clampWalkStep()
{
    salt::Vector2f& step = mInterfaces.actionRequest.walkRequest.translation;
    step.x() = clamp(step.x(), -0.12f, 0.12f);
    step.y() = clamp(step.y(), -0.04f, 0.04f);
}

void NaoBehaviorControl::limitByBearing(float bearing)
{
    WalkRequest& walk = mInterfaces.actionRequest.walkRequest;
    if (bearing >= -40.0f && bearing <= 40.0f)
    {
        clampWalkStep();
        walk.rotation = clamp(bearing, -5.0f, 5.0f);
    }
    else
    {
        walk.translation.x() = clamp(walk.translation.x(), -0.01f, 0.01f);
        walk.translation.y() = clamp(walk.translation.y(), -0.01f, 0.01f);
        walk.rotation = clamp(2.0f * bearing, -10.0f, 10.0f);
    }
}

void NaoBehaviorControl::approach(salt::Vector2f const& target, float distance, float bearing)
{
    float const folded = BehaviorGeometry::foldBehind(bearing);
    float const gain = BehaviorGeometry::bearingGain(folded, 90.0f, distance);
    writeStep(target, 0.6f * 1.5f * gain);
    clampWalkStep();
    mInterfaces.actionRequest.walkRequest.rotation = clamp(folded, -5.0f, 5.0f);
}
