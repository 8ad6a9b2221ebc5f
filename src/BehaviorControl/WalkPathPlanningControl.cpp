/*
 * Runs one operator command per cycle: the command text is copied in and parsed if it changed,
 * then its type picks a test that writes the walk request. Way points and the destination both
 * reach that request through GoToPoint, while the joystick writes it directly. The state message
 * is built after the test, so it reports the walk chosen in this same cycle. A fallen robot
 * overrides the action last.
 */
#include "BehaviorControl/WalkPathPlanningControl.h"

#include "Action/ActionRequest.h"
#include "AdvancedAgent/AdvancedAgent.h"
#include "AdvancedAgent/DebuggerStateMessage.h"
#include "BehaviorControl/BehaviorGeometry.h"
#include "Geometry/Geometry.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

using BehaviorGeometry::clamp;

namespace
{
constexpr float kPassedDistance = 0.3f; // m: a way point this near counts as reached
// The walk toward a point: share of the bearing's step, scale into walk units and the engine's limits.
constexpr float kBearingRange = 90.0f; // deg, for a bearing folded into [-90, 90]
constexpr float kStepGain = 0.6f;
// With a gain of 1, a point 1 m ahead gives 1 * 0.6 * 0.2 = 0.12, just the forward limit.
constexpr float kStepToWalk = 0.2f;      // walk units per m of the local step
constexpr float kMaxForwardStep = 0.12f; // walk units
constexpr float kMaxSideStep = 0.04f;    // walk units
constexpr float kTurnLimit = 5.0f;       // deg

WorldModel& world()
{
    return StaticModule<WorldModel>::getInstance();
}

LogStream& debugLog()
{
    return StaticModule<Logger>::getInstance()["DebugLog"];
}
} // namespace

WalkPathPlanningControl::WalkPathPlanningControl(ModuleHandler& handler,
                                                 BehaviorControlInterfaces const& interfaces)
    : BehaviorControl(interfaces), mModuleHandler(handler), mDebugMsgParser(), mPathPlanningTest(),
      mAppliedCommand()
{
}

WalkPathPlanningControl::~WalkPathPlanningControl() = default;

void WalkPathPlanningControl::execute()
{
    debugLog() << "WalkPathPlanningControl::execute" << std::endl;
    AdvancedAgent& planning = StaticModule<AdvancedAgent>::getInstance();
    planning.mSendDebugInfo = false;
    // Must come before parseDebugMsg, which reads the command from this text.
    mInterfaces.parameter = planning.mDebugMsg;
    parseDebugMsg();
    switch (mDebugMsgParser.cmdType())
    {
    case 2:
        testWayPoint();
        break;
    case 3:
        testJoyStick();
        break;
    case 4:
        testDestination();
        break;
    default:
        break;
    }
    sendMsg2GuiDebugger();
    Self const& self = world().getSelf();
    if (self.onMyback() || self.onMyBelly() || self.onMySide())
    {
        // Set last, so that getting up wins over the command; the walk values written above stay
        // in the request.
        mInterfaces.actionRequest.actionID = ActionRequest::getup;
    }
}

std::string WalkPathPlanningControl::GetActionCommand()
{
    return "";
}

void WalkPathPlanningControl::parseDebugMsg()
{
    std::string const& buffer = mInterfaces.parameter;
    debugLog() << "DebugMsgParser::parseDebugMsg-->debug_msg=" << buffer << std::endl;
    // The source string keeps its text until it is replaced; parsing it again every cycle would reset the
    // passed way points and repeat every report.
    if (buffer.empty())
    {
        // Forgetting the text lets the same command be applied again after a gap. The parser is
        // not touched, so the command it holds keeps running.
        mAppliedCommand.clear();
        return;
    }
    if (buffer == mAppliedCommand)
    {
        return;
    }
    mAppliedCommand = buffer;
    mDebugMsgParser.parseDebugMsg(buffer);
}

// Heads for the first point not yet passed. A reached point is marked and the next is tried in the
// same cycle; the mark stays when the robot walks away again. With no point left, the walk request
// is not written.
void WalkPathPlanningControl::testWayPoint()
{
    salt::Vector2f const self = world().getSelf().pos.To2D();
    for (DebugWayPoint& point : mDebugMsgParser.wayPointVect())
    {
        if (point.passed())
        {
            continue;
        }
        if ((point.pos() - self).Length() < kPassedDistance)
        {
            point.setPassed(true);
            continue;
        }
        debugLog() << "WalkPathPlanningControl::testWayPoint-->GoToPoint(" << point.pos() << ")" << std::endl;
        GoToPoint(point.pos());
        return;
    }
}

void WalkPathPlanningControl::testJoyStick()
{
    WalkRequest& walk = mInterfaces.actionRequest.walkRequest;
    // The joystick values go in as parsed; the step and turn limits of GoToPoint do not apply
    // here.
    walk.translation = salt::Vector2f(mDebugMsgParser.joyStickX(), mDebugMsgParser.joyStickY());
    walk.rotation = mDebugMsgParser.joyStickR();
}

void WalkPathPlanningControl::testDestination()
{
    debugLog() << "WalkPathPlanningControl::testDestination" << std::endl;
    salt::Vector2f const destination = mDebugMsgParser.destination();
    // Planned anew each cycle from the current position, so the way points that stateMessage
    // reports follow the robot.
    mPathPlanningTest.startTest(world().getSelf().pos.To2D(), destination, mDebugMsgParser.obstacleVect());
    GoToPoint(destination);
}

void WalkPathPlanningControl::GoToPoint(salt::Vector2f const& destination)
{
    Self& self = world().getSelf();
    salt::Vector2f const v = destination - self.pos.To2D();
    float const distance = v.Length();
    float const bearing = salt::gNormalizeDeg(v.GetAngleDeg() - self.GetTorsoYawAngle());
    // Turned into the agent frame directly, so a far point cannot overflow the step.
    salt::Vector2f const local =
        BehaviorGeometry::toLocal(destination, self.pos.To2D(), self.GetTorsoYawAngle());
    // The folded bearing sets the turn, while the step keeps the true direction: a point behind is
    // walked to backward instead of after a full turn.
    float const folded = BehaviorGeometry::foldBehind(bearing);
    float const gain = BehaviorGeometry::bearingGain(folded, kBearingRange, distance);
    WalkRequest& walk = mInterfaces.actionRequest.walkRequest;
    salt::Vector2f const step = AgentToWalkFrame(local * (kStepGain * gain) * kStepToWalk);
    // Each axis is limited on its own, so a long step changes direction: (0.3, 0.3) becomes (0.12,
    // 0.04).
    walk.translation = salt::Vector2f(clamp(step.x(), -kMaxForwardStep, kMaxForwardStep),
                                      clamp(step.y(), -kMaxSideStep, kMaxSideStep));
    // A folded bearing of 30 deg turns by 5, one of -3 by -3.
    walk.rotation = clamp(folded, -kTurnLimit, kTurnLimit);
}

void WalkPathPlanningControl::sendMsg2GuiDebugger()
{
    debugLog() << "WalkPathPlanningControl::sendMsg2GuiDebugger" << std::endl;
    Net* const link = DebuggerStateMessage::connectedLink();
    if (link != nullptr)
    {
        DebuggerStateMessage::send(*link, stateMessage(),
                                   "WalkPathPlanningControl::sendMsg2GuiDebugger-->o_msg=");
    }
}

std::string WalkPathPlanningControl::stateMessage()
{
    std::vector<salt::Vector2f> const& planned = mPathPlanningTest.finalWayPoints();
    // The planner may still hold points from an earlier destination command, so they are sent only
    // while that command type is active.
    bool const withWayPoints = mDebugMsgParser.cmdType() == 4 && !planned.empty();
    return DebuggerStateMessage::walkPathText(mInterfaces.actionRequest.walkRequest,
                                              withWayPoints ? &planned : nullptr);
}
