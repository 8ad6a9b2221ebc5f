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
// The agent may start the kick-off itself only this close to the centre spot. Its kick-off place lies
// 0.2 m from it, clear of the ball, and localisation and the beam add their errors.
constexpr float kKickOffRadius = 0.3f;      // m, field plane
constexpr float kKickOffHeadPitch = -45.0f; // deg, the head's lowest
// Own kick-off cycles spent elsewhere after which the agent stops trying to kick off.
constexpr int kMaxKickOffCount = 9;
// The kick-off taker waits this long for the ball to come into view before it kicks off unaligned: its head
// turns down to the ball only as the kick-off begins, and a blind pass misses the ball or meets it badly.
constexpr int kKickOffLookCycles = 25;
// A taker keeping off the ball walks away from it while it lies closer than this, and does not walk
// toward it while it lies closer than the hold radius. Both lie beyond the 1.5 to 1.8 m at which the
// second forward supports the ball: a taker standing nearer stays the player nearest to the ball, and no
// teammate comes to play it.
constexpr float kKeepOffRadius = 2.0f;     // m, planar, agent frame
constexpr float kKeepOffHoldRadius = 2.5f; // m, planar
constexpr float kKeepOffStep = 0.06f;      // walk translation per step, as the walking engine takes it
// First the taker halts: the walking engine eases a new step in over seconds and would go on into the
// ball, a stop ends the walk with the step in progress. It halts again each time it has walked toward the
// ball: turned straight from a forward walk into the backward one, it tips over.
constexpr int kKeepOffHaltCycles = 25;

WorldModel& worldModel()
{
    return StaticModule<WorldModel>::getInstance();
}

// While the head looks elsewhere the ball's tracked field position still tells how near it is.
float trackedBallDistance(WorldModel& model)
{
    return (model.getBall().pos - model.getSelf().pos).To2D().Length(); // m, field plane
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
      mKickOffCount(0), mKickOffKicked(false), mKickOffLookCycles(0), mKeepOffCycles(0), mCycle(0),
      mSayCount(0), mTrainerClient(new trainer_client), mTrainerAction(new action),
      mTrainerControl(new control), mFirstInterfaceValue(0), mSecondInterfaceValue(0), mInterfaceFlag(true),
      mConnectionClosed(false), mRefused(false)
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
    if (field.playMode != PM_KickOff_Left && field.playMode != PM_KickOff_Right)
    {
        mKickOffKicked = false;
        mKickOffLookCycles = 0;
    }
    if (field.playMode != PM_BeforeKickOff && field.playMode != PM_Goal_Left &&
        field.playMode != PM_Goal_Right)
    {
        mKickOffBeam.Reset();
    }
    updateSetPlayTaker();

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
        mBeamAtBall =
            kicksOffNext && (placeValues >> x >> y) && salt::Vector2f(x, y).Length() < kKickOffRadius;
    }
    return mBeamCommand;
}

void BaseAgent::beamAndInit()
{
    std::string beamCommand = beam();
    if (mBeamAtBall)
    {
        // The kick-off taker looks down at the ball and beams again only while it may lie against its feet.
        mHeadMotionRequest.yaw = 0.0f;
        mHeadMotionRequest.pitch = kKickOffHeadPitch;
        WorldModel& model = worldModel();
        bool const seen = model.SeeBall();
        salt::Vector2f const ball = model.getBall().GetBallLocalPos().To2D(); // m, agent frame
        if (!mKickOffBeam.Update(seen, ball))
        {
            beamCommand.clear();
        }
        else if (seen)
        {
            mainLog() << "BaseAgent-->kick-off taker beams, the ball seen at " << ball.x() << " " << ball.y()
                      << std::endl;
        }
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
    FieldInfo const& field = worldModel().getFieldInfo();
    return (field.playMode == leftMode && field.teamIndex == TI_LEFT) ||
           (field.playMode == leftMode + 1 && field.teamIndex == TI_RIGHT);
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
    float const distanceToCentre = model.getSelf().pos.To2D().Length();
    // One kick per kick-off: another would be the taker's second touch.
    if (distanceToCentre < kKickOffRadius && mKickOffCount <= kMaxKickOffCount && !mKickOffKicked)
    {
        mActionRequest.actionID = ActionRequest::kick;
        KickRequest& kick = mActionRequest.kickRequest;
        kick.kickAngle = 0.0f;
        kick.kickStrength = 1.0f;
        kick.kickMode = 2;
        kick.kickSpeed = 0;
        // The ball lies below the camera's view at the kick-off place; the pass aims from where it is seen.
        mHeadMotionRequest.yaw = 0.0f;
        mHeadMotionRequest.pitch = kKickOffHeadPitch;
        // The beam scatters the taker by up to 0.05 m and 10 degrees: a ball seen off the pass's spot is
        // stepped to it first, or the pass may miss it.
        if (model.SeeBall())
        {
            approachSetPlayBall();
        }
        else if (mKickOffLookCycles < kKickOffLookCycles)
        {
            ++mKickOffLookCycles;
            mActionRequest.actionID = ActionRequest::stop;
        }
        runActionControlOnly();
        // Once the kick has begun the request goes back to stand, so that the action control does not
        // start it again when it is done.
        if (mActionInfo.runningAction == ActionRequest::kick)
        {
            mKickOffKicked = true;
            mActionRequest.actionID = ActionRequest::stand;
        }
        return;
    }
    playOn();
    ++mKickOffCount;
}

bool BaseAgent::isOwnSetPlay() const
{
    static TPlayMode const leftModes[] = {PM_KickOff_Left,         PM_KickIn_Left,  PM_Corner_Kick_Left,
                                          PM_Goal_Kick_Left,       PM_Offside_Left, PM_Free_Kick_Left,
                                          PM_Direct_Free_Kick_Left};
    for (TPlayMode const leftMode : leftModes)
    {
        if (isOwnPlay(leftMode))
        {
            return true;
        }
    }
    return false;
}

void BaseAgent::updateSetPlayTaker()
{
    WorldModel& model = worldModel();
    bool const keptOff = mSetPlayTaker.KeepsOffBall();
    SetPlayTaker::Cycle cycle;
    cycle.ownSetPlay = isOwnSetPlay();
    cycle.playOn = model.getFieldInfo().playMode == PM_PlayOn;
    cycle.selfTouches = model.IsBallAtOwnFeet() || mActionInfo.runningAction == ActionRequest::kick;
    cycle.otherTouches = model.IsBallTouchedByOther();
    mSetPlayTaker.Update(cycle);
    mActionRequest.keepOffBall = mSetPlayTaker.KeepsOffBall();
    mKeepOffCycles = mSetPlayTaker.KeepsOffBall() ? mKeepOffCycles + 1 : 0;
    if (mSetPlayTaker.KeepsOffBall() != keptOff)
    {
        mainLog() << (keptOff ? "BaseAgent-->the ball is free again"
                              : "BaseAgent-->set-play taker keeps off the ball")
                  << std::endl;
    }
}

void BaseAgent::keepOffBall()
{
    ActionRequest::ActionID const action = mActionRequest.actionID;
    // Getting up comes first.
    if (action == ActionRequest::getup || action == ActionRequest::specialAction)
    {
        return;
    }
    WorldModel& model = worldModel();
    salt::Vector2f const ball =
        model.getBall().GetBallLocalPos().To2D(); // m, agent frame (x forward, y left)
    float const distance = ball.Length();
    float const trackedDistance = trackedBallDistance(model);
    float const nearest = model.SeeBall() ? std::min(distance, trackedDistance) : trackedDistance;
    bool const seenNear = model.SeeBall() && distance < kKeepOffRadius;
    if (seenNear && mKeepOffCycles > kKeepOffHaltCycles)
    {
        // Straight away from the ball, so that a teammate comes nearer to it and plays it.
        salt::Vector2f const away =
            distance > 0.0f ? ball * (-kKeepOffStep / distance) : salt::Vector2f(-kKeepOffStep, 0);
        mActionRequest.actionID = ActionRequest::walk;
        mActionRequest.walkRequest.translation = AgentToWalkFrame(away);
        mActionRequest.walkRequest.rotation = 0.0;
    }
    else if (nearest < kKeepOffHoldRadius)
    {
        // Halting, or the ball near but out of sight, or just beyond the walk-away radius: a walk toward
        // the ball would carry the taker on into it.
        // A taker still walking as it comes within the hold radius first eases its step down to nothing, for
        // as long as the walking engine takes from a keep-off step: stopped from a full stride, the kick-off
        // taker fell onto its belly in two of four matches.
        if (mActionInfo.runningAction == ActionRequest::walk &&
            mKeepOffCycles <= mActionInfo.walkLimits.CyclesToStand(kKeepOffStep))
        {
            mActionRequest.actionID = ActionRequest::walk;
            mActionRequest.walkRequest.translation = salt::Vector2f(0.0f, 0.0f);
            mActionRequest.walkRequest.rotation = 0.0;
        }
        else
        {
            mActionRequest.actionID = ActionRequest::stop;
        }
    }
    else
    {
        // The behaviour's own request stands, and may walk toward the ball.
        mKeepOffCycles = 0;
        if (action == ActionRequest::kick)
        {
            mActionRequest.actionID = ActionRequest::stand;
        }
    }
}

void BaseAgent::approachSetPlayBall()
{
    WorldModel& model = worldModel();
    SetPlayApproach::Ball ball;
    ball.seen = model.SeeBall();
    ball.local = model.getBall().GetBallLocalPos().To2D();
    ball.trackedDistance = trackedBallDistance(model);
    mSetPlayApproach.Apply(ball, mActionInfo.walkLimits, mActionRequest, mHeadMotionRequest);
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
    if (mSetPlayTaker.KeepsOffBall())
    {
        keepOffBall();
    }
    else if (isOwnSetPlay())
    {
        approachSetPlayBall();
    }
    else
    {
        mSetPlayApproach.Reset();
    }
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
    return mSetPlayTaker.KeepsOffBall();
}

ActionRequest const& BaseAgent::GetActionRequest() const
{
    return mActionRequest;
}

ActionInfo const& BaseAgent::GetActionInfo() const
{
    return mActionInfo;
}
