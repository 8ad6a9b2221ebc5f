// Drives one player's dialogue with the simulator: announce the robot, register, then answer every message.
#pragma once

#include <string>

#include "Action/ActionControlSelector.h"
#include "Action/ActionInfo.h"
#include "Action/ActionRequest.h"
#include "BehaviorControl/BehaviorControlSelector.h"
#include "HeadControl/HeadControlSelector.h"
#include "HeadControl/HeadMotionRequest.h"
#include "Module/HeadControlMode.h"
#include "Module/ModuleHandler.h"
#include "WorldModel/FieldInfo.h"

class Net;
class action;
class control;
class trainer_client;

class BaseAgent
{
  public:
    // Builds the shared records and the three top-level selectors, which create their modules at once.
    BaseAgent();
    ~BaseAgent();

    BaseAgent(BaseAgent const&) = delete;
    BaseAgent& operator=(BaseAgent const&) = delete;

    // One step of the dialogue; from the tenth call on it answers messages until the simulator closes
    // the link or a signal clears the main-loop flag.
    void run();
    // True once the simulator has closed the link or refused the init; run then does nothing more.
    bool IsConnectionClosed() const;
    // The simulator gave the agent no side in answer to its inits: its number is taken or its team full.
    bool IsRefused() const;

    std::string InitRobot() const;
    std::string InitAgent() const;
    std::string const& Think(std::string const& message);

    int GetCycle() const;
    std::string const& GetCommand() const;
    void SetCommand(std::string const& command);
    int GetKickOffCount() const;
    // The agent took the first touch of an own set play, and nobody has touched the ball since.
    bool KeepsOffBall() const;
    ActionRequest const& GetActionRequest() const;
    ActionInfo const& GetActionInfo() const;
    HeadMotionRequest const& GetHeadMotionRequest() const;

    // The beam command to the formation place, empty without a uniform number.
    std::string beam() const;
    // The beam (the kick-off taker's only when it is due) and the init posture.
    void beamAndInit();
    // Only the action control runs, with the init posture requested; no beam.
    void holdInitPosture();
    void kickOff();
    void kickIn();
    void cornerKick();
    void goalKick();
    void playOn();
    void prepare();

    // Team talk of player 1: appends at most one say command per cycle, by a fixed schedule.
    void CommunicateWithTeammate();
    // The say command reporting teammate n and the ball, or an empty text when there is nothing to report.
    std::string ReportTeamMatePosition(int n);
    std::string Say(std::string const& message);

  private:
    // The set play of the given left-side mode or of its right-side twin (the next mode) belongs to us.
    bool isOwnPlay(TPlayMode leftMode) const;
    // Runs the handler of the current play mode.
    void dispatchPlayMode();
    // Keeps which side kicked off the first half.
    void noteKickOff();
    // The side that takes the set play plays on, the other prepares.
    void setPlay(TPlayMode leftMode);
    // The behaviour's set-play stage, which also takes the kick-off and chooses the taker's beam.
    SetPlay& setPlayStage();
    void runActionControlOnly();
    void runModules(bool prepareFlag);
    void playLoop();
    // After an answered message: ends the dialogue once the server has let the init go unanswered too long.
    void noteRefusal();
    // One message from the simulator; false when there is none to answer.
    bool receive(Net& link, std::string& message);

    ActionControlSelector* mActionControlSelector;
    BehaviorControlSelector* mBehaviorControlSelector;
    HeadControlSelector* mHeadControlSelector;
    ModuleHandler mModuleHandler;
    int mKickOffCount; // cycles of the own kick-off spent playing normally
    int mCycle; // run calls so far: 1 scene, 2 to 9 init, 10 the play loop; there Self::CurrentCycle counts
    int mSayCount; // position in the team-talk schedule
    std::string mCommand;
    ActionRequest mActionRequest;
    HeadControlMode mHeadControlMode;
    HeadMotionRequest mHeadMotionRequest;
    ActionInfo mActionInfo;
    std::string mBehaviorParameter;
    // The motion trainer facility; the cycle never drives it.
    trainer_client* mTrainerClient;
    action* mTrainerAction;
    control* mTrainerControl;
    // Referred to by the action control's interfaces; no module reads them.
    unsigned long mFirstInterfaceValue;
    unsigned long mSecondInterfaceValue;
    bool mInterfaceFlag;
    bool mConnectionClosed;
    bool mRefused;
    // Messages after the last init's that named no side: the server's cycles, a second of them at its pace.
    static constexpr int kRefusalMessages = 50;
    int mMessagesWithoutSide = 0;
    // The last beam command and what chose its place (uniform number 0: none yet).
    mutable std::string mBeamCommand;
    mutable int mBeamUnum = 0;
    mutable bool mBeamKicksOffNext = false;
    mutable bool mBeamAtBall = false; // the place is the kick-off taker's, beside the centre spot
    // The first kick-off of the match, PM_KickOff_Left or PM_KickOff_Right (PM_Unknown until seen): the
    // other side kicks off the second half.
    TPlayMode mFirstKickOff = PM_Unknown;
};
