#include "Agent/BaseAgent.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "Agent/Startup.h"
#include "Geometry/Geometry.h"
#include "Net/NetManager.h"
#include "Trainer_Client/action.h"
#include "Trainer_Client/control.h"
#include "Trainer_Client/trainer_client.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"
#include "WorldModel/Ball.h"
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
        // An accepted init brings a game state naming the side two messages later; the server never
        // answers a refused one, and the robot would stand on as a ghost.
        if (worldModel().getFieldInfo().teamIndex == TI_NONE)
        {
            mRefused = true;
            mConnectionClosed = true;
        }
        return;
    }
    playLoop();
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

    switch (field.playMode)
    {
    case PM_BeforeKickOff:
        log << "PlayModeNames: BEFORE_KICK_OFF" << std::endl;
        beamAndInit();
        break;
    case PM_KickOff_Left:
        log << "PlayModeNames: KICK_OFF_LEFT" << std::endl;
        kickOff();
        break;
    case PM_KickOff_Right:
        log << "PlayModeNames: KICK_OFF_RIGHT" << std::endl;
        kickOff();
        break;
    case PM_PlayOn:
        log << "PlayModeNames: PLAY_ON" << std::endl;
        mKickOffCount = 0;
        playOn();
        break;
    case PM_KickIn_Left:
    case PM_KickIn_Right:
        kickIn();
        break;
    case PM_Corner_Kick_Left:
    case PM_Corner_Kick_Right:
        cornerKick();
        break;
    case PM_Goal_Kick_Left:
    case PM_Goal_Kick_Right:
        goalKick();
        break;
    // The side that takes the kick plays on, the other prepares, as at a kick-in.
    case PM_Offside_Left:
    case PM_Offside_Right:
        setPlay(PM_Offside_Left);
        break;
    case PM_Free_Kick_Left:
    case PM_Free_Kick_Right:
        setPlay(PM_Free_Kick_Left);
        break;
    case PM_Direct_Free_Kick_Left:
    case PM_Direct_Free_Kick_Right:
        setPlay(PM_Direct_Free_Kick_Left);
        break;
    case PM_Pass_Left:
    case PM_Pass_Right:
        setPlay(PM_Pass_Left);
        break;
    case PM_Goal_Left:
    case PM_Goal_Right:
        beamAndInit();
        break;
    case PM_GameOver:
    case PM_Unknown:
        holdInitPosture();
        break;
    }
    CommunicateWithTeammate();
    // The cycle's log lines reach their files together.
    StaticModule<Logger>::getInstance().flush();
    return mCommand;
}

std::string BaseAgent::beam() const
{
    WorldModel& model = worldModel();
    int const unum = model.getSelf().GetUnum();
    if (unum <= 0)
    {
        return "";
    }
    FieldInfo const& field = model.getFieldInfo();
    bool const left = field.teamIndex == TI_LEFT;
    // TmmStart is the formation of the side that kicks off next: the left side at the start, the
    // conceding side after a goal.
    bool const kicksOffNext = field.playMode == PM_Goal_Left ? !left : left;
    // The configuration does not change while the agent runs: the place is looked up again only when the
    // formation or the uniform number changes.
    if (unum != mBeamUnum || kicksOffNext != mBeamKicksOffNext)
    {
        std::string const key = std::string("/Kestro/TeamFormation/") +
                                (kicksOffNext ? "TmmStart" : "OppStart") + "/Player" + std::to_string(unum);
        std::string const place = StaticModule<XMLParser>::getInstance().getXMLValue(key.c_str())->asString();
        mBeamCommand = "(beam " + place + ")";
        mBeamUnum = unum;
        mBeamKicksOffNext = kicksOffNext;
        std::istringstream placeValues(place);
        float x = 0.0f; // m, own half
        float y = 0.0f; // m
        mBeamAtBall = kicksOffNext && (placeValues >> x >> y) && SetPlay::IsKickOffPlace(x, y);
    }
    return mBeamCommand;
}

void BaseAgent::beamAndInit()
{
    std::string beamCommand = beam();
    if (mBeamAtBall && !setPlayStage().BeamsToKickOffPlace())
    {
        beamCommand.clear();
    }
    holdInitPosture();
    mCommand = beamCommand + mCommand;
}

void BaseAgent::holdInitPosture()
{
    mActionRequest.actionID = ActionRequest::specialAction;
    mActionRequest.specialActionRequest.specialActionID = SpecialActionRequest::init;
    runActionControlOnly();
}

bool BaseAgent::isOwnPlay(TPlayMode leftMode) const
{
    return SetPlay::IsOwnPlay(worldModel().getFieldInfo(), leftMode);
}

void BaseAgent::kickOff()
{
    WorldModel& model = worldModel();
    // Whose kick-off it is stays open until the side is known; the robot holds still meanwhile.
    if (model.getFieldInfo().teamIndex == TI_NONE)
    {
        holdInitPosture();
        return;
    }
    if (!isOwnPlay(PM_KickOff_Left))
    {
        mActionRequest.actionID = ActionRequest::stand;
        runActionControlOnly();
        return;
    }
    if (setPlayStage().TakeKickOff(mKickOffCount))
    {
        runActionControlOnly();
        setPlayStage().KickOffActionRan();
        return;
    }
    playOn();
    ++mKickOffCount;
}

void BaseAgent::setPlay(TPlayMode leftMode)
{
    if (worldModel().getFieldInfo().teamIndex == TI_NONE)
    {
        holdInitPosture();
        return;
    }
    if (isOwnPlay(leftMode))
    {
        playOn();
    }
    else
    {
        prepare();
    }
}

void BaseAgent::kickIn()
{
    setPlay(PM_KickIn_Left);
}

void BaseAgent::cornerKick()
{
    setPlay(PM_Corner_Kick_Left);
}

void BaseAgent::goalKick()
{
    setPlay(PM_Goal_Kick_Left);
}

void BaseAgent::playOn()
{
    runModules(false);
}

void BaseAgent::prepare()
{
    runModules(true);
}

void BaseAgent::runActionControlOnly()
{
    mActionControlSelector->execute();
    mCommand = mActionControlSelector->getCommand();
}

void BaseAgent::runModules(bool prepareFlag)
{
    WorldModel& model = worldModel();
    StaticModule<Logger>::getInstance()["ActionLog"] << "Self Pos: " << model.getSelf().pos << std::endl;
    model.setPrepareFlag(prepareFlag);
    mBehaviorControlSelector->execute();
    mHeadControlSelector->execute();
    mActionControlSelector->execute();
    mCommand = mActionControlSelector->getCommand();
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

int BaseAgent::GetKickOffCount() const
{
    return mKickOffCount;
}

bool BaseAgent::KeepsOffBall() const
{
    return mBehaviorControlSelector->GetSetPlay().KeepsOffBall();
}

SetPlay& BaseAgent::setPlayStage()
{
    return mBehaviorControlSelector->GetSetPlay();
}

ActionRequest const& BaseAgent::GetActionRequest() const
{
    return mActionRequest;
}

ActionInfo const& BaseAgent::GetActionInfo() const
{
    return mActionInfo;
}
