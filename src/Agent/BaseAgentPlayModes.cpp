// The play-mode handlers of BaseAgent: which modules run in a cycle, by the play mode, and the formation
// beam.
#include <sstream>

#include "Agent/BaseAgent.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"
#include "WorldModel/Self.h"
#include "WorldModel/WorldModel.h"

namespace
{
WorldModel& worldModel()
{
    return StaticModule<WorldModel>::getInstance();
}

LogStream& mainLog()
{
    return StaticModule<Logger>::getInstance()["MainLog"];
}

// s of game time: the server's first half ends here in BeforeKickOff, the sides unchanged.
constexpr float kHalfTime = 300.0f;
} // namespace

void BaseAgent::dispatchPlayMode()
{
    FieldInfo const& field = worldModel().getFieldInfo();
    LogStream& log = mainLog();
    switch (field.playMode)
    {
    case PM_BeforeKickOff:
        log << "PlayModeNames: BEFORE_KICK_OFF" << std::endl;
        beamAndInit();
        break;
    case PM_KickOff_Left:
        log << "PlayModeNames: KICK_OFF_LEFT" << std::endl;
        noteKickOff();
        kickOff();
        break;
    case PM_KickOff_Right:
        log << "PlayModeNames: KICK_OFF_RIGHT" << std::endl;
        noteKickOff();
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
    // conceding side after a goal, and at half time the side that did not kick off the first half.
    bool kicksOffNext = field.playMode == PM_Goal_Left ? !left : left;
    if (field.playMode == PM_BeforeKickOff && field.gameTime >= kHalfTime)
    {
        kicksOffNext = field.teamIndex == (mFirstKickOff == PM_KickOff_Right ? TI_LEFT : TI_RIGHT);
    }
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

void BaseAgent::noteKickOff()
{
    FieldInfo const& field = worldModel().getFieldInfo();
    if (mFirstKickOff == PM_Unknown && field.gameTime < kHalfTime)
    {
        mFirstKickOff = field.playMode;
    }
}

void BaseAgent::beamAndInit()
{
    std::string beamCommand = beam();
    if (mBeamAtBall && !setPlayStage().BeamsToKickOffPlace())
    {
        beamCommand.clear();
    }
    if (mBeamAtBall)
    {
        // The kick-off taker waits in the stance it kicks from: from the init posture it took 0.36 s into it
        // after the kick-off, and the ball that its beam checks saw at the pass's spot lay off it there.
        mActionRequest.actionID = ActionRequest::stop;
        runActionControlOnly();
    }
    else
    {
        holdInitPosture();
    }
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
    return worldModel().getFieldInfo().IsOwnPlay(leftMode);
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
    if (setPlayStage().TakeKickOff(mKickOffCount, mBeamAtBall))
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
