#include "Agent/BaseAgent.h"

#include <iostream>

#include "Agent/Startup.h"
#include "Net/NetManager.h"
#include "Trainer_Client/action.h"
#include "Trainer_Client/control.h"
#include "Trainer_Client/trainer_client.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/Self.h"
#include "WorldModel/WorldModel.h"

namespace
{
WorldModel& worldModel()
{
    return StaticModule<WorldModel>::getInstance();
}

Net& simulatorLink()
{
    return StaticModule<NetManager>::getInstance().selectNetwork("Main");
}

LogStream& mainLog()
{
    return StaticModule<Logger>::getInstance()["MainLog"];
}
} // namespace

BaseAgent::BaseAgent()
    : mActionControlSelector(nullptr), mBehaviorControlSelector(nullptr), mHeadControlSelector(nullptr),
      mKickOffCount(0), mCycle(0), mSayCount(0), mTrainerClient(new trainer_client),
      mTrainerAction(new action), mTrainerControl(new control), mFirstInterfaceValue(0),
      mSecondInterfaceValue(0), mInterfaceFlag(true), mConnectionClosed(false), mRefused(false)
{
    BehaviorControlInterfaces const behaviorInterfaces(mActionInfo, mActionRequest, mHeadMotionRequest,
                                                       mBehaviorParameter);
    mBehaviorControlSelector = new BehaviorControlSelector(mModuleHandler, behaviorInterfaces);

    HeadControlInterfaces const headInterfaces(mActionRequest, mActionInfo, mHeadControlMode, false,
                                               mHeadMotionRequest);
    mHeadControlSelector = new HeadControlSelector(mModuleHandler, headInterfaces);

    ActionControlInterfaces const actionInterfaces(mFirstInterfaceValue, mActionRequest, mHeadMotionRequest,
                                                   mActionInfo, mSecondInterfaceValue, mInterfaceFlag);
    mActionControlSelector = new ActionControlSelector(mModuleHandler, actionInterfaces);
}

BaseAgent::~BaseAgent()
{
    delete mActionControlSelector;
    delete mHeadControlSelector;
    delete mBehaviorControlSelector;
    delete mTrainerControl;
    delete mTrainerAction;
    delete mTrainerClient;
}

void BaseAgent::run()
{
    // A closed link answers every read at once; reading it again would only spin.
    if (mConnectionClosed)
    {
        return;
    }
    ++mCycle;
    mCommand.clear();
    Net& link = simulatorLink();
    if (mCycle == 1)
    {
        mCommand = InitRobot();
        link.PutMessage(mCommand);
        return;
    }
    if (mCycle <= 9)
    {
        mCommand = InitAgent();
        link.PutMessage(mCommand);
        std::string message;
        if (!receive(link, message))
        {
            return;
        }
        if (mCycle < 9)
        {
            worldModel().Update(message);
            StaticModule<Logger>::getInstance().flush();
            return;
        }
        // No init command follows the last one's message, so it is answered like those of play.
        link.PutMessage(Think(message));
        noteRefusal();
        return;
    }
    playLoop();
}

void BaseAgent::noteRefusal()
{
    if (worldModel().getFieldInfo().teamIndex != TI_NONE)
    {
        return;
    }
    // An accepted init brings a game state naming the side two messages later, or later by as many messages
    // as this player reads behind the server (on a loaded machine, up to half a second at start-up). The
    // server never answers a refused one, and the robot would stand on as a ghost.
    if (++mMessagesWithoutSide >= kRefusalMessages)
    {
        mRefused = true;
        mConnectionClosed = true;
    }
}

void BaseAgent::playLoop()
{
    Net& link = simulatorLink();
    // A signal that clears the flag ends the loop within the cycle, also from inside the wait.
    while (gLoop)
    {
        std::string message;
        if (!receive(link, message))
        {
            return;
        }
        link.PutMessage(Think(message));
        noteRefusal();
        if (mConnectionClosed)
        {
            return;
        }
    }
}

bool BaseAgent::receive(Net& link, std::string& message)
{
    if (link.GetMessage(message))
    {
        return true;
    }
    // A receive that a stopping signal cut short leaves the link open for main to close.
    if (gLoop)
    {
        mConnectionClosed = true;
    }
    return false;
}

bool BaseAgent::IsConnectionClosed() const
{
    return mConnectionClosed;
}

bool BaseAgent::IsRefused() const
{
    return mRefused;
}

std::string BaseAgent::InitRobot() const
{
    Self& self = worldModel().getSelf();
    if (!self.Init())
    {
        std::cerr << "[Behavior] Self init failed!\n";
    }
    std::string const scene = self.GetModelFileName();
    self.sceneRobotType = self.GetRobotType();
    return "(scene " + scene + ")";
}

std::string BaseAgent::InitAgent() const
{
    WorldModel& model = worldModel();
    return "(init (unum " + std::to_string(model.getSelf().GetUnum()) + ")(teamname " +
           model.getFieldInfo().ourTeamName + "))";
}

std::string const& BaseAgent::Think(std::string const& message)
{
    mCommand.clear();
    WorldModel& model = worldModel();
    model.Update(message);
    FieldInfo const& field = model.getFieldInfo();
    LogStream& log = mainLog();
    log << "SimulatorTime:" << model.getMySimTime() << std::endl;
    log << "PlayModeNames:" << field.playMode << std::endl;
    setPlayStage().Update();
    dispatchPlayMode();
    CommunicateWithTeammate();
    // The cycle's log lines reach their files together.
    StaticModule<Logger>::getInstance().flush();
    return mCommand;
}

int BaseAgent::GetCycle() const
{
    return mCycle;
}

std::string const& BaseAgent::GetCommand() const
{
    return mCommand;
}

void BaseAgent::SetCommand(std::string const& command)
{
    mCommand = command;
}

ActionRequest const& BaseAgent::GetActionRequest() const
{
    return mActionRequest;
}

HeadMotionRequest const& BaseAgent::GetHeadMotionRequest() const
{
    return mHeadMotionRequest;
}

ActionInfo const& BaseAgent::GetActionInfo() const
{
    return mActionInfo;
}
