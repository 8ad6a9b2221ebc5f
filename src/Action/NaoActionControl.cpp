/*
 * Once per cycle this turns the requested action into a joint command for the Nao. The measured
 * joint angles are read in and the velocities cleared, then one motion engine, picked by the
 * action state, works on two joint arrays shared with all engines, and the head is steered on top.
 * The resulting velocities become the command string, which GetActionCommand hands out and which
 * therefore needs a preceding execute. An engine that reports itself busy keeps its state, so a
 * new request takes effect only once that engine lets go.
 */
#include "Action/NaoActionControl.h"

#include "Action/ActionInfo.h"
#include "Action/GetupEngineSelector.h"
#include "Action/JointVelocity.h"
#include "Action/KickEngineSelector.h"
#include "Action/SpecialActionSelector.h"
#include "Action/WalkingEngineSelector.h"
#include "HeadControl/HeadMotionRequest.h"
#include "Module/ModuleHandler.h"
#include "RobotModel/JointId.h"
#include "RobotModel/Nao.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/Self.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

namespace
{
// The neck and head follow the head request at this limit, degrees.
constexpr float kHeadLimit = 40.0f;

LogStream& actionLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}
} // namespace

NaoActionControl::NaoActionControl(ModuleHandler& handler,
                                   ActionControlInterfaces const& actionControlInterfaces)
    : ActionControl(actionControlInterfaces), lastAction(ActionRequest::stand), walkingEngine(nullptr),
      specialActionSelector(nullptr), getupEngineSelector(nullptr), kickEngineSelector(nullptr),
      moduleHandler(handler), interruptible(true), walkEngineArgument(0.0), actionControlState(Standing)
{
    // Must come before the selectors are built: the interfaces hold copies of the array handles,
    // so arrays allocated later would not be the ones the engines work on.
    Init();
    walkingEngine = new WalkingEngineSelector(
        moduleHandler, SolutionRequest::WalkingEngine,
        WalkingEngineInterfaces(interfaces.secondValue, interfaces.flagValue, lastAction,
                                interfaces.actionInfo, jointAngles, jointVelocities));
    // Published here already, so that the limits can be read before the first cycle; DoAction
    // refreshes them afterwards.
    interfaces.actionInfo.walkLimits = walkingEngine->GetLimits();
    specialActionSelector = new SpecialActionSelector(
        moduleHandler, SpecialActionInterfaces(lastAction, interfaces.actionRequest, interfaces.actionInfo,
                                               jointAngles, jointVelocities));
    getupEngineSelector = new GetupEngineSelector(
        moduleHandler, GetupEngineInterfaces(lastAction, interfaces.actionRequest, interfaces.actionInfo,
                                             jointAngles, jointVelocities));
    kickEngineSelector = new KickEngineSelector(
        moduleHandler, KickEngineInterfaces(lastAction, interfaces.actionRequest, interfaces.actionInfo,
                                            jointAngles, jointVelocities));
    interfaces.actionInfo.kickLimits = kickEngineSelector->GetLimits();
}

NaoActionControl::~NaoActionControl()
{
    delete walkingEngine;
    delete getupEngineSelector;
    delete kickEngineSelector;
    delete specialActionSelector;
    // The handler only lists selectors; no slot may keep pointing at a deleted one.
    moduleHandler.setModuleSelector(SolutionRequest::WalkingEngine, nullptr);
    moduleHandler.setModuleSelector(SolutionRequest::GetupEngine, nullptr);
    moduleHandler.setModuleSelector(SolutionRequest::KickEngine, nullptr);
    moduleHandler.setModuleSelector(SolutionRequest::SpecialAction, nullptr);
}

void NaoActionControl::Init()
{
    // Link ids index the arrays directly and the highest id is itself used, hence the extra
    // element: a highest id of 22 needs 23 entries.
    const int size = StaticModule<Nao>::getInstancePtr()->GetJointMax() + 1;
    // Zero-filled: a joint never written reads as 0, never as garbage.
    jointAngles = boost::shared_array<float>(new float[size]());
    jointVelocities = boost::shared_array<float>(new float[size]());
}

void NaoActionControl::execute()
{
    Update();
    DoAction();
    GeneralActionCommand();
}

std::string NaoActionControl::GetActionCommand()
{
    return command;
}

void NaoActionControl::Update()
{
    Nao* robot = StaticModule<Nao>::getInstancePtr();
    boost::shared_array<Robot::Link> links = robot->GetLink();
    for (int id = robot->GetJointMin(); id <= robot->GetJointMax(); ++id)
    {
        // The torso is a link without a joint angle of its own; if there are no links, the angles
        // of the previous cycle stay in place.
        if (id != JointId::Torso && links)
        {
            jointAngles[id] = links[id].q;
        }
        // Velocities do not carry over: a joint that no engine writes in this cycle is commanded
        // to stand still.
        jointVelocities[id] = 0.0f;
    }
}

bool NaoActionControl::Walk(WalkRequest const& request, double argument)
{
    // The true result means the engine is still busy and must not be interrupted by another
    // action.
    const bool busy = walkingEngine->executeParameterized(request, argument);
    walkEngineArgument = interfaces.actionInfo.walkParameter;
    return busy;
}

void NaoActionControl::DoAction()
{
    ActionRequest const& request = interfaces.actionRequest;
    ActionInfo& info = interfaces.actionInfo;
    if (request.actionID == ActionRequest::walk)
    {
        // Kept as a copy because the walking and stopping states may run on after the request has
        // changed to another action; they then continue with this last walk request.
        walkRequest = request.walkRequest;
    }
    determineActionControlState();

    bool busy = false;
    // Set before the engine runs, so that it holds for this very cycle, and cleared again in every
    // state but Stopping.
    info.stopWalking = actionControlState == Stopping;
    switch (actionControlState)
    {
    case Standing:
    {
        WalkRequest stand;
        stand.walkType = WalkRequest::normal;
        // Standing has no engine of its own: the walking engine is given a nearly zero forward
        // translation and no rotation.
        stand.translation = salt::Vector2f(0.01f, 0.0f);
        stand.rotation = 0.0;
        busy = Walk(stand, 0.0);
        info.actionRequest.actionID = ActionRequest::stand;
        lastAction = ActionRequest::stand;
        break;
    }
    case Walking:
        busy = Walk(walkRequest, walkEngineArgument);
        // Assigned only after the engine has run: the engines hold a reference to lastAction and
        // must still see the previous cycle's action while they work.
        lastAction = ActionRequest::walk;
        break;
    case Kicking:
        busy = kickEngineSelector->executeParameterized();
        lastAction = ActionRequest::kick;
        break;
    case DoingSpecialAction:
        busy = specialActionSelector->executeParameterized();
        lastAction = ActionRequest::specialAction;
        break;
    case GettingUp:
        busy = getupEngineSelector->executeParameterized();
        lastAction = ActionRequest::getup;
        break;
    case Stopping:
        // Stopping replays the last walk request; what sets it apart from walking is the
        // stopWalking flag raised above.
        busy = Walk(walkRequest, walkEngineArgument);
        lastAction = ActionRequest::stop;
        break;
    }
    // Decides whether the next cycle may change state. The kick engine, for example, returns false
    // in the call that ends its kick, so the cycle after it can already start another action.
    interruptible = !busy;
    info.runningAction = lastAction;
    info.walkLimits = walkingEngine->GetLimits();
    info.kickLimits = kickEngineSelector->GetLimits();
    info.walkedStep = walkingEngine->GetWalkedStep();
    info.walkRequestTaken = walkingEngine->HasTakenRequest();
    // The value reported by Walk is carried on only between walking cycles. The first stopping
    // cycle after a walk still receives it, later ones get 0.
    if (actionControlState != Walking)
    {
        walkEngineArgument = 0.0;
    }

    // After the engine, so that the head request wins over anything an engine wrote for the head.
    CalculateVel(JointId::NeckYaw, interfaces.headMotionRequest.yaw, kHeadLimit);
    // Logs the angle measured at the start of the cycle, not the requested one.
    actionLog() << "Nao::NECK: " << salt::gRadToDeg(jointAngles[JointId::NeckYaw]) << std::endl;
    CalculateVel(JointId::HeadPitch, interfaces.headMotionRequest.pitch, kHeadLimit);
    actionLog() << "Nao::HEAD: " << salt::gRadToDeg(jointAngles[JointId::HeadPitch]) << std::endl;
}

void NaoActionControl::determineActionControlState()
{
    actionLog() << "Current Action State :" << actionControlState << std::endl;
    // A request arriving while an engine is busy is not queued: the state follows whatever request
    // is present once the engine is done.
    if (interruptible)
    {
        setActionControlState();
    }
}

void NaoActionControl::setActionControlState()
{
    const ActionRequest::ActionID action = interfaces.actionRequest.actionID;
    actionLog() << "Action Type :" << ActionRequest::getActionName(action) << std::endl;
    // An action outside this range leaves the state as it was, so the switch in DoAction only
    // meets the six states it handles.
    if (action >= ActionRequest::stand && action <= ActionRequest::stop)
    {
        // The states count from 1 in the order of the actions: stand gives Standing (1), walk
        // gives Walking (2), stop gives Stopping (6).
        actionControlState = action + 1;
    }
}

void NaoActionControl::CalculateVel(int joint, float targetDeg, float maxVelDeg)
{
    // Target and limit are in degrees, whereas the two arrays hold radians and radians per second.
    CalculateJointVel(jointAngles.get(), jointVelocities.get(), joint, targetDeg, maxVelDeg);
}

void NaoActionControl::GeneralActionCommand()
{
    // Built anew from this cycle's velocities, so it has to run after DoAction; the toe part is
    // appended only for the robot type with toes.
    command = FormatJointCommand(*StaticModule<Nao>::getInstancePtr(), jointVelocities.get());
    if (StaticModule<WorldModel>::getInstance().getSelf().sceneRobotType == Self::TOE_ROBOT_TYPE)
    {
        command += FormatToeCommand();
    }
    actionLog() << command << std::endl;
    actionLog() << std::string(40, '*') << "the end of send message" << std::string(40, '*') << std::endl;
}
