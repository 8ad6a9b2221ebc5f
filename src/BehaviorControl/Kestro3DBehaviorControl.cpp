#include "BehaviorControl/Kestro3DBehaviorControl.h"

#include <ostream>

#include "Action/ActionInfo.h"
#include "Action/ActionRequest.h"
#include "AdvancedAgent/DebuggerStateMessage.h"
#include "BehaviorControl/BehaviorGeometry.h"
#include "BehaviorControl/SetPlay/SetPlay.h"
#include "HeadControl/HeadMotionRequest.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"
#include "WorldModel/Role.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

namespace
{
// Player 11 takes no role: it waits this far in front of the opponent goal, facing its own, beside the goal's
// axis: on it, it stood in the path of our dribble to the goal centre, and the dribblers ran into it.
constexpr int kWaitingStrikerUnum = 11;
constexpr float kStrikerStandOff = 3.0f; // m
constexpr float kStrikerSideY = 2.5f;    // m, field y, outside the penalty area's side edge
constexpr double kFacingOwnGoal = 180.0; // deg, field frame
// Farther than this from its place player 11 looks ahead: tracking the ball behind it on the long walk, it
// did not see the robots in its path and walked into them. Nearer, looking ahead at the goal shows too few
// landmarks to localise by, and it walked on off the field.
constexpr float kStrikerLookAhead = 4.0f; // m
// With the team attack number 11 plays a ball within kStrikerReach of its place that it is our nearest
// player to; forward1 leaves it to it unless at the ball itself.
constexpr float kStrikerReach = 5.0f;    // m, ball to the striker's place
constexpr float kStrikerHandOver = 0.5f; // m, forward1 to the ball
constexpr int kAtBallMateMemory = 25;    // cycles: a team-mate seen at the ball within the last 0.5 s

salt::Vector2f strikerPlace(FieldInfo const& field)
{
    return salt::Vector2f(field.fieldLength / 2.0f - kStrikerStandOff, kStrikerSideY);
}

// Where the forwards and the centre wait at the opponent's set piece.
constexpr float kForward1Cover = 2.3f;      // m from the ball toward the own goal
constexpr float kForward2Cover = 3.0f;      // m
constexpr float kCenterCover = 3.5f;        // m
constexpr float kCoverShift = 0.35f;        // m along x and y of the field frame
constexpr float kSetPieceX = 7.0f;          // m, fixed field x
constexpr float kPenaltyCornerInset = 1.5f; // m inside the penalty area's side edge
constexpr float kGuard3CornerX = 7.5f;      // m, fixed field x at our corner kick
constexpr float kGuard5CornerX = 4.5f;      // m

// The taker of our set play steps in from behind the ball once within this of its line-up distance, and
// reckons with the opponents seen within the last 3 s.
constexpr float kLinedUpSlack = 0.15f;      // m
constexpr int kSetPlayOpponentMemory = 150; // cycles
// Who is nearest to the ball at our set play goes by the team-mates seen within the last 3 s: the world
// model keeps a team-mate for 0.2 s out of view, and while every player looked at the ball each saw none
// nearer and all nine came to take it.
constexpr int kSetPlayMateMemory = 150;     // cycles
constexpr float kNoTeammateDistance = 1e6f; // m
// Only a player that has seen the ball lately claims our set play, and keeps its claim while it sees it now
// and then: a player 20 m off that had not seen the ball since the server moved it found itself nearest and
// walked to take it.
constexpr int kClaimBallCycles = 50;      // 1 s
constexpr int kKeepClaimBallCycles = 150; // 3 s
constexpr float kKeepClaimMargin = 0.5f;  // m

// How far outside our penalty area a place moved out of it lies: the server measures the torso's centre, and
// a walk ends a few centimetres off its target.
constexpr float kOutsideAreaMargin = 0.4f; // m

} // namespace

Kestro3DBehaviorControl::Kestro3DBehaviorControl(ModuleHandler& handler,
                                                 BehaviorControlInterfaces const& interfaces)
    : BehaviorControl(interfaces), mModuleHandler(handler), wayPoints(), defenceState(2),
      golieState(goAround), mGoTo(StaticModule<XMLParser>::getInstance().getXMLValue(kGoToKey)->asInt()),
      mAttack(StaticModule<XMLParser>::getInstance().getXMLValue(kAttackKey)->asInt()),
      mLineUp(StaticModule<XMLParser>::getInstance().getXMLValue(kLineUpKey)->asInt()),
      mDuel(StaticModule<XMLParser>::getInstance().getXMLValue(kDuelKey)->asInt()),
      mWait(StaticModule<XMLParser>::getInstance().getXMLValue(kWaitKey)->asInt()),
      mGoalMouth(StaticModule<XMLParser>::getInstance().getXMLValue(kGoalMouthKey)->asInt()),
      mShot(StaticModule<XMLParser>::getInstance().getXMLValue(kShotKey)->asInt())
{
    selectSetPlay(StaticModule<XMLParser>::getInstance().getXMLValue(SetPlayAim::kSetPlayKey)->asInt());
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
    noteBallSighting();

    if (getUpWhenFallen())
    {
        return;
    }

    int const unum = wm.getSelf().GetUnum();
    if (unum == kGoalieUnum)
    {
        if (wm.CanLocalize())
        {
            mGoalieLocalisedCycle = wm.getSelf().CurrentCycle;
            mGoalieLocalisedYaw = torsoYaw();
        }
        // Lost, it looks about for landmarks as the field players do: with its eyes on a ball beside its goal
        // it saw too few to localise by, and never found its pose again.
        mInterfaces.headMotionRequest.headMotionType =
            goalieLost() ? HeadMotionRequest::AutoMode : HeadMotionRequest::LookAtBall;
        // Our goal kick's spot lies beside the goalkeeper: nearest, it takes the set play like any player.
        if (!TakeOwnSetPlay())
        {
            GoalieDecision();
        }
    }
    else if (unum == kWaitingStrikerUnum)
    {
        strikerDecision();
    }
    else
    {
        mInterfaces.headMotionRequest.headMotionType = HeadMotionRequest::AutoMode;
        Decision();
    }
}

void Kestro3DBehaviorControl::strikerDecision()
{
    WorldModel& wm = world();
    // The others leave our set play to our nearest player, number 11 too: it took none, and a corner
    // that it stood nearest to went untaken.
    if (!wm.getPrepareFlag())
    {
        mInterfaces.headMotionRequest.headMotionType = HeadMotionRequest::AutoMode;
        if (TakeOwnSetPlay())
        {
            return;
        }
        if (receivesAfterTheTouch())
        {
            Forward1OffDecision();
            return;
        }
        if (strikerPlaysTheBall())
        {
            log() << "number 11 plays the ball" << std::endl;
            playTheBall();
            return;
        }
    }
    salt::Vector2f const place = strikerPlace(wm.getFieldInfo());
    bool const lookAhead = wm.CanLocalize() && (place - selfPos()).Length() > kStrikerLookAhead;
    mInterfaces.headMotionRequest.headMotionType =
        lookAhead ? HeadMotionRequest::LookForward : HeadMotionRequest::AutoMode;
    GoToPointAndTurnTo(place, kFacingOwnGoal);
}

bool Kestro3DBehaviorControl::strikerHasTheBall() const
{
    WorldModel& wm = world();
    Player const* ourNearest = wm.getOurTeamNearestToBall();
    return mAttack == kTeamAttack && wm.getFieldInfo().playMode == PM_PlayOn && ourNearest != nullptr &&
           ourNearest->GetUnum() == kWaitingStrikerUnum &&
           (ballPos() - strikerPlace(wm.getFieldInfo())).Length() <= kStrikerReach;
}

bool Kestro3DBehaviorControl::strikerPlaysTheBall() const
{
    if (!strikerHasTheBall())
    {
        return false;
    }
    WorldModel& wm = world();
    int const self = wm.getSelf().GetUnum();
    // A team-mate at the ball keeps it, as forward1 does: both at it, the two took turns at the ball for a
    // minute.
    for (int index = 0; index < WorldModel::TEAM_SIZE; ++index)
    {
        Player const& mate = wm.getTmm(index);
        if (mate.GetUnum() != self && mate.CyclesSinceSeen() <= kAtBallMateMemory &&
            (mate.pos.To2D() - ballPos()).Length() <= kStrikerHandOver)
        {
            return false;
        }
    }
    return true;
}

bool Kestro3DBehaviorControl::leavesTheBallToTheStriker() const
{
    return strikerHasTheBall() && (ballPos() - selfPos()).Length() > kStrikerHandOver;
}

void Kestro3DBehaviorControl::playTheBall()
{
    Player const* nearest = world().getPlayerNearestToBall();
    if (nearest == nullptr || isTeammate(*nearest))
    {
        Forward1OffDecision();
    }
    else
    {
        Forward1DefDecision();
    }
}

bool Kestro3DBehaviorControl::getUpWhenFallen()
{
    Self const& self = world().getSelf();
    if (self.IsDown())
    {
        log() << "Getting Up! filtered acceleration " << self.GetFilteredAcceleration() << std::endl;
        mInterfaces.actionRequest.actionID = ActionRequest::getup;
        return true;
    }
    return false;
}

void Kestro3DBehaviorControl::Decision()
{
    WorldModel& wm = world();
    if (wm.getPrepareFlag())
    {
        PrepareDecision();
        return;
    }
    if (TakeOwnSetPlay() || ReceiveOwnSetPlay())
    {
        return;
    }
    if (receivesAfterTheTouch())
    {
        log() << "plays the ball that the set play's taker may not touch again" << std::endl;
        Forward1OffDecision();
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

bool Kestro3DBehaviorControl::TakeOwnSetPlay()
{
    WorldModel& wm = world();
    FieldInfo const& field = wm.getFieldInfo();
    // The kick-off has a taker of its own (SetPlay::TakeKickOff).
    bool const own = field.IsOwnSetPlay() && !field.IsOwnPlay(PM_KickOff_Left);
    int nearest = 0;
    int second = 0;
    rankForSetPlay(nearest, second);
    // The quick take's taker claims a ball seen in the last seconds too: one that faced away from the ball
    // went on with its role's walk backward toward it for 5 s before the head found it.
    bool const quick = mSetPlayAim.TakesQuickly();
    int const ballMemory = mSetPlayAim.Chosen() || quick ? kKeepClaimBallCycles : kClaimBallCycles;
    if (!own || !claimsSetPlay(nearest) || wm.getBall().CyclesSinceSeen() > ballMemory)
    {
        if (own && mSetPlayAim.Chosen())
        {
            log() << "leaves the set play to " << nearest << ", the ball seen "
                  << wm.getBall().CyclesSinceSeen() << " cycles ago" << std::endl;
        }
        mSetPlayAim.Reset();
        return false;
    }
    mInterfaces.headMotionRequest.headMotionType = HeadMotionRequest::LookAtBall;
    SetPlayAim::Scene const scene = setPlayScene();
    float const direction = mSetPlayAim.Direction(scene);
    // The set-play stage puts the ball at the pass's spot without turning, and the pass goes where the taker
    // faces: it first lines up behind the ball, facing the way, outside the stage's reach. It walks by the
    // ball as seen, in its own frame: the field pose jumped by 0.4 m from cycle to cycle near the touch line,
    // and the walk toward a point that jumped with it never built up a step. Out of view, the ball as last
    // seen stays where it was in the agent's frame as the agent turns: the taker turned on toward a ball
    // behind it.
    SetPlayAim::Scene local = scene;
    local.ball = wm.SeeBall() ? ballLocal() : BehaviorGeometry::toLocal(scene.ball, scene.self, scene.yaw);
    local.self = salt::Vector2f(0.0f, 0.0f);
    local.yaw = 0.0f;
    float const localDirection = salt::gNormalizeDeg(direction - scene.yaw);
    SetPlayAim::Step const step = mSetPlayAim.Plan(local, localDirection);
    bool const near = local.ball.Length() <= SetPlayAim::kLineUpDistance + kLinedUpSlack;
    bool const linedUp = step.linedUp && near;
    log() << "takes the set play toward " << direction << " deg" << (linedUp ? ", lined up" : ", lining up")
          << " facing " << scene.yaw << ", the ball seen at " << local.ball << std::endl;
    if (!linedUp)
    {
        salt::Vector2f translation;
        double rotation = 0.0;
        SetPlayAim::Walk(step.point, static_cast<float>(step.heading), mInterfaces.actionInfo.walkLimits,
                         translation, rotation);
        writeWalk(translation, rotation);
        return true;
    }
    ActionRequest& request = mInterfaces.actionRequest;
    request.actionID = ActionRequest::kick;
    request.kickRequest.kickMode = KickRequest::PassKick;
    request.kickRequest.kickAngle = 0.0f;
    return true;
}

bool Kestro3DBehaviorControl::claimsSetPlay(int nearest) const
{
    WorldModel& wm = world();
    int const self = wm.getSelf().GetUnum();
    if (nearest == self)
    {
        return true;
    }
    // The quick take's taker keeps its claim unless a team-mate is clearly nearer: a remembered team-mate
    // that counted as nearer for a second left the ball to the role's walk, which ran the taker on toward it.
    if (!mSetPlayAim.TakesQuickly() || !mSetPlayAim.Chosen() || nearest < 1 ||
        nearest > WorldModel::TEAM_SIZE)
    {
        return false;
    }
    salt::Vector2f const ball = ballPos();
    float const mate = (wm.getTmm(nearest - 1).pos.To2D() - ball).Length();
    return mate > (selfPos() - ball).Length() - kKeepClaimMargin;
}

bool Kestro3DBehaviorControl::ReceiveOwnSetPlay()
{
    WorldModel& wm = world();
    FieldInfo const& field = wm.getFieldInfo();
    int nearest = 0;
    int second = 0;
    rankForSetPlay(nearest, second);
    bool const own = field.IsOwnSetPlay() && !field.IsOwnPlay(PM_KickOff_Left);
    if (mSetPlayAim.Selected() == SetPlayAim::kRoundTheBall || !own || second != wm.getSelf().GetUnum() ||
        nearest < 1 || nearest > WorldModel::TEAM_SIZE || nearest == second ||
        wm.getBall().CyclesSinceSeen() > kClaimBallCycles)
    {
        mReceiveAim.Reset();
        return false;
    }
    // The way the taker chooses, reckoned from where it stands.
    SetPlayAim::Scene scene = setPlayScene();
    scene.self = wm.getTmm(nearest - 1).pos.To2D();
    scene.yaw = (scene.ball - scene.self).GetAngleDeg();
    float const direction = mReceiveAim.Direction(scene);
    salt::Vector2f const point = outsideOwnArea(SetPlayAim::ReceivePoint(scene, direction));
    log() << "receives our set play at " << point << std::endl;
    GoToPointAndTurnTo(point, headingToBall());
    return true;
}

bool Kestro3DBehaviorControl::receivesAfterTheTouch() const
{
    WorldModel& wm = world();
    SetPlayReceiver::Cycle cycle;
    cycle.playOn = wm.getFieldInfo().playMode == PM_PlayOn;
    cycle.taker = wm.getSetPlayTaker();
    rankForSetPlay(cycle.ourNearest, cycle.ourSecond);
    cycle.self = wm.getSelf().GetUnum();
    return SetPlayReceiver::Receives(cycle);
}

void Kestro3DBehaviorControl::rankForSetPlay(int& nearest, int& second) const
{
    WorldModel& wm = world();
    salt::Vector2f const ball = ballPos();
    int const self = wm.getSelf().GetUnum();
    float best = (selfPos() - ball).Length();
    float secondBest = kNoTeammateDistance;
    nearest = self;
    second = 0;
    for (int index = 0; index < WorldModel::TEAM_SIZE; ++index)
    {
        Player const& mate = wm.getTmm(index);
        if (mate.GetUnum() == self || mate.CyclesSinceSeen() > kSetPlayMateMemory)
        {
            continue;
        }
        float const distance = (mate.pos.To2D() - ball).Length();
        if (distance < best)
        {
            second = nearest;
            secondBest = best;
            nearest = mate.GetUnum();
            best = distance;
        }
        else if (distance < secondBest)
        {
            second = mate.GetUnum();
            secondBest = distance;
        }
    }
}

SetPlayAim::Scene Kestro3DBehaviorControl::setPlayScene() const
{
    WorldModel& wm = world();
    FieldInfo const& field = wm.getFieldInfo();
    SetPlayAim::Scene scene;
    scene.ball = ballPos();
    scene.self = selfPos();
    scene.yaw = torsoYaw();
    scene.halfLength = field.fieldLength / 2.0f;
    scene.halfWidth = field.fieldWidth / 2.0f;
    scene.goalHalfWidth = field.goalWidth / 2.0f;
    scene.time = field.gameTime;
    for (int index = 0; index < WorldModel::TEAM_SIZE; ++index)
    {
        Player const& opponent = wm.getOpp(index);
        if (opponent.CyclesSinceSeen() <= kSetPlayOpponentMemory)
        {
            scene.opponents.push_back(opponent.pos.To2D());
        }
    }
    return scene;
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
    case ROLE_FORWARD1:
        CoverTeammate(kForward1Cover, salt::Vector2f(kCoverShift, kCoverShift));
        break;
    case ROLE_FORWARD2:
        if (!goalKick)
        {
            CoverTeammate(kForward2Cover);
        }
        else if (isOurGoalKick())
        {
            Forward2OffDecision();
        }
        else
        {
            GoToPointAndTurnTo(salt::Vector2f(kSetPieceX, pw - kPenaltyCornerInset), headingToBall());
        }
        break;
    case ROLE_CENTER:
        if (!goalKick)
        {
            CoverTeammate(kCenterCover, salt::Vector2f(-kCoverShift, -kCoverShift));
        }
        else if (isOurGoalKick())
        {
            CenterDefDecision();
        }
        else
        {
            GoToPointAndTurnTo(salt::Vector2f(kSetPieceX, kPenaltyCornerInset - pw), headingToBall());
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
    if (role == ROLE_FORWARD1 && leavesTheBallToTheStriker())
    {
        log() << "leaves the ball to number 11" << std::endl;
        Forward2OffDecision();
    }
    else if (role == ROLE_FORWARD1)
    {
        forward1Offensive();
    }
    else if (role == ROLE_FORWARD2)
    {
        Forward2OffDecision();
    }
    else if (ourCornerKick() && cornerKickPoint(role, cornerPoint))
    {
        GoToPointAndTurnTo(cornerPoint, headingToBall());
    }
    else if (role == ROLE_CENTER)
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
    case ROLE_FORWARD1:
        if (leavesTheBallToTheStriker())
        {
            log() << "leaves the ball to number 11" << std::endl;
            Forward2DefDecision();
        }
        else
        {
            Forward1DefDecision();
        }
        break;
    case ROLE_FORWARD2:
        Forward2DefDecision();
        break;
    case ROLE_CENTER:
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
    case ROLE_GUARD1:
        Guard1DefDecision();
        return;
    case ROLE_GUARD2:
        if (setPiece)
        {
            Guard2DefDecision();
        }
        else
        {
            KeepGuard2DefDecision();
        }
        return;
    case ROLE_GUARD3:
        Guard3DefDecision();
        return;
    case ROLE_GUARD4:
        Guard4DefDecision();
        return;
    case ROLE_GUARD5:
        Guard5DefDecision();
        return;
    // Also while the opponent takes a set piece: without a decision the player kept its last request.
    case ROLE_GUARD6:
        Guard6DefDecision();
        return;
    case ROLE_GUARD7:
        Guard7DefDecision();
        return;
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
    float const ballSideY = ballPos().y() >= 0.0f ? pw - kPenaltyCornerInset : kPenaltyCornerInset - pw;
    switch (role)
    {
    case ROLE_CENTER:
        point = salt::Vector2f(kSetPieceX, ballSideY);
        return true;
    case ROLE_GUARD3:
        point = salt::Vector2f(kGuard3CornerX, 0.0f);
        return true;
    case ROLE_GUARD4:
        point = salt::Vector2f(kSetPieceX, -ballSideY);
        return true;
    case ROLE_GUARD5:
        point = salt::Vector2f(kGuard5CornerX, 0.0f);
        return true;
    default:
        return false;
    }
}

salt::Vector2f Kestro3DBehaviorControl::outsideOwnArea(salt::Vector2f place) const
{
    WorldModel& wm = world();
    Player const* ourNearest = wm.getOurTeamNearestToBall();
    int const unum = wm.getSelf().GetUnum();
    if (unum == kGoalieUnum || (ourNearest != nullptr && ourNearest->GetUnum() == unum))
    {
        return place;
    }
    FieldInfo const& field = wm.getFieldInfo();
    // The server's area reaches half a goal width beyond the configured penalty width on either side.
    float const front = field.penaltyLength - field.fieldLength / 2.0f + kOutsideAreaMargin;
    float const side = (field.penaltyWidth + field.goalWidth) / 2.0f + kOutsideAreaMargin;
    if (place.x() >= front || salt::gAbs(place.y()) >= side)
    {
        return place;
    }
    // Out over the nearer edge: the front line, or the side line on the place's side.
    if (front - place.x() <= side - salt::gAbs(place.y()))
    {
        place.x() = front;
    }
    else
    {
        place.y() = place.y() >= 0.0f ? side : -side;
    }
    return place;
}

void Kestro3DBehaviorControl::forward1Offensive()
{
    WorldModel& wm = world();
    // Our set plays go to our player nearest to the ball (TakeOwnSetPlay), whatever its role.
    if (wm.getOppTeamNearestToBall() == nullptr)
    {
        logMissingOpponent(wm.getOurTeamNearestToBall(), "oppteamnearesttoball: ", nullptr);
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
