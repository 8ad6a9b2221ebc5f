// Forward decisions of the match behaviour: attack, dribbling round an opponent, shooting and support.
#include <iostream>

#include "BehaviorControl/BehaviorGeometry.h"
#include "BehaviorControl/Kestro3DBehaviorControl.h"
#include "HeadControl/HeadMotionRequest.h"
#include "Utilities/Logger.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

namespace
{
constexpr float kLaneY = 4.5f;          // m: beyond this |y| the ball is in a side lane
constexpr float kSteepApproach = 45.0f; // deg: approaching the ball this steeply aims at a goal-line point
constexpr float kCommitAngle = 60.0f;   // deg
constexpr float kCommitDistance =
    0.5f;                           // m: our nearest player this close to the ball lets a way-point be kept
constexpr float kLineAngle = 30.0f; // deg to the x axis of the lines through the ball to the goal line
constexpr float kStraightReach =
    20.0f; // m beyond the ball: the straight way-points and the defensive dribble

// The shooting zone: ball distance to the opponent goal centre, and the ball this far before the goal line.
constexpr float kShootMinDistance = 2.0f; // m
// The shot is taken from up to kShootZoneMax: dribbled on to 5 m, the ball stuck in the robots before the
// goal; the shot beside a keeper rolls 10 m and more, the pass 4 to 5 m.
constexpr float kShootZoneMax = 7.0f;       // m
constexpr float kShootMaxDistance = 5.0f;   // m: nearer, the forward dribbles at the goal outside the zone
constexpr float kShootGoalLineGap = 1.8f;   // m
constexpr float kDribbleForwardStep = 0.5f; // m: at the goal mouth the ball is pushed this far on in x
constexpr float kDribbleStraightX = 4.5f;   // m, field x from which the forward dribbles straight at the goal
// With our goalkeeper at the ball, forward1 stands off this far behind and inside it.
constexpr float kKeeperStandOffX = 0.3f; // m
constexpr float kKeeperStandOffY = 1.0f; // m

// Forward2.
constexpr float kForward2Cover = 1.5f;   // m from the ball toward the own goal
constexpr float kLyingMateReach = 0.5f;  // m: a lying teammate this close to the ball keeps it
constexpr float kBehindBall = 1.5f;      // m behind the ball, as seen from the opponent
constexpr float kOffBehindMargin = 0.5f; // m behind the ball x in attack
constexpr float kDefBehindMargin = 0.3f; // m in defence
constexpr float kOffSupportBack = 1.5f;  // m: the support point behind the ball in attack
constexpr float kDefSupportBack = 1.0f;  // m in defence
constexpr float kSupportSide = 1.0f;     // m to the agent's side of the ball
constexpr float kSupportAngle = 45.0f;   // deg: beyond it the opponent's side is covered instead
// With the team attack forward2 waits where forward1's pass rolls to (3.4 to 4.5 m on), beside its way so as
// not to stop it, and clear of the goal line and the touch lines: the ball's next touch had taken 10 to 20 s
// of walking after it.
constexpr float kReceiveAhead = 3.5f;        // m from the ball along the pass's way
constexpr float kReceiveSide = 1.2f;         // m beside it
constexpr float kReceiveGoalLineGap = 1.0f;  // m
constexpr float kReceiveTouchLineGap = 0.7f; // m

// Where the line through the ball at angleDeg to the x axis meets the opponent goal line.
salt::Vector2f goalLinePoint(salt::Vector2f const& ball, float goalX, float angleDeg)
{
    return salt::Vector2f(goalX, ball.y() + (goalX - ball.x()) * salt::gTan(salt::gDegToRad(angleDeg)));
}
} // namespace

void Kestro3DBehaviorControl::followWayPoint(CommittedWayPoint& wayPoint, salt::Vector2f fresh,
                                             float commitDistance, float ballAngle, float nearestDistance,
                                             float headingError, WayPointTags const& tags)
{
    char const* tag = nullptr;
    if (wayPoint.committed)
    {
        if (salt::gAbs(ballAngle) < kCommitAngle)
        {
            tag = tags.keep;
            DribbleTo(wayPoint.point);
        }
        else
        {
            tag = tags.drop;
            wayPoint.committed = false;
        }
    }
    else
    {
        // Re-aimed every cycle until our nearest player is on the ball and the agent faces it.
        wayPoint.point = fresh;
        if (nearestDistance > commitDistance || headingError > kCommitAngle)
        {
            tag = tags.aim;
            DribbleTo(wayPoint.point);
        }
        else
        {
            tag = tags.commit;
            wayPoint.committed = true;
        }
    }
    if (tag != nullptr)
    {
        log() << tag << std::endl;
    }
}

void Kestro3DBehaviorControl::Forward1OffDecision()
{
    static WayPointTags const bottom1Tags = {"kkk444", "kkk333", "kkk222", "kkk111"};
    static WayPointTags const bottom2Tags = {"kkk888", "kkk777", "kkk666", "kkk555"};
    static WayPointTags const dest3Tags = {"kkk121212", "kkk111111", "kkk101010", "kkk999"};
    static WayPointTags const silentTags = {nullptr, nullptr, nullptr, nullptr};

    mInterfaces.headMotionRequest.headMotionType = HeadMotionRequest::IntelligenceMode;
    std::cout << "In Forward1OffDecision" << std::endl;

    WorldModel& wm = world();
    FieldInfo const& field = wm.getFieldInfo();
    float const goalX = field.fieldLength / 2.0f;
    salt::Vector2f const goal = field.oppGoalCenter.To2D();
    salt::Vector2f const ball = ballPos();
    salt::Vector2f const position = selfPos();
    salt::Vector2f const approach = ball - position;
    float const ballAngle = salt::gNormalizeDeg(approach.GetAngleDeg());
    float const ballToGoal = (ballLocal() - field.oppGoalCenterLocal.To2D()).Length();
    log() << " goalin: " << goal << " ballpos: " << ball << " agentpos: " << position
          << " goalwidth: " << field.goalWidth << " balltogoalin.Length: " << ballToGoal << std::endl;

    if (ballToGoal < field.goalWidth * 0.5f)
    {
        if (mGoalMouth == kGoalMouthShot)
        {
            // Pushed on, the ball stuck at the keeper's feet: 15 to 20 s of dribbling at the goal mouth.
            log() << "shoots from the goal mouth" << std::endl;
            passToward(aimPastKeeper(goal), true);
            return;
        }
        log() << "DribbleForward!" << std::endl;
        DribbleTo(aimPastKeeper(salt::Vector2f(ball.x() + kDribbleForwardStep, ball.y())));
        return;
    }
    if (KickUnderPressure())
    {
        return;
    }
    if (ballToGoal >= kShootMinDistance && ballToGoal <= kShootZoneMax &&
        ball.x() <= goalX - kShootGoalLineGap)
    {
        if (IsCanShoot())
        {
            std::cout << "KickDecision!" << std::endl;
            KickDecision();
        }
        else
        {
            DribbleTo(aimPastKeeper(goal));
        }
        return;
    }

    Player const* opp = wm.getOppTeamNearestToBall();
    Player const* ourNearest = wm.getOurTeamNearestToBall();
    Player const& nearest = ourNearest != nullptr ? *ourNearest : wm.getSelf();
    if (nearest.GetUnum() == kGoalieUnum)
    {
        // Our goalkeeper has the ball: stand off behind and inside it.
        salt::Vector2f const keeper = nearest.pos.To2D();
        float const side = keeper.y() >= 0.0f ? -kKeeperStandOffY : kKeeperStandOffY;
        GoToPointAndTurnTo(outsideOwnArea(salt::Vector2f(keeper.x() - kKeeperStandOffX, keeper.y() + side)),
                           approach.GetAngleDeg());
        return;
    }
    if (PassOn(aimPastKeeper(goal)))
    {
        return;
    }
    if (ballToGoal <= kShootMaxDistance || opp == nullptr || ball.x() >= kDribbleStraightX)
    {
        DribbleTo(aimPastKeeper(goal));
        return;
    }

    float const nearestDistance = (nearest.pos.To2D() - ball).Length();
    float const headingError = salt::gAbs(salt::gNormalizeDeg(approach.GetAngleDeg() - torsoYaw()));
    salt::Vector2f const straight = ball + approach.Normalized() * kStraightReach;
    auto const logLane = [&]()
    {
        log() << "distballtoopp: " << (opp->pos.To2D() - ball).Length()
              << "\tdistballtoself:" << nearestDistance
              << "   diffangle:" << ballAngle - (opp->pos.To2D() - ball).GetAngleDeg()
              << "\tagenttoball_angle:" << ballAngle << std::endl;
    };

    if (ball.y() >= -kLaneY && ball.y() <= kLaneY)
    {
        log() << "MMMMMMM" << std::endl;
        logLane();
        if (ballAngle > kSteepApproach)
        {
            followWayPoint(mBottom1, goalLinePoint(ball, goalX, kLineAngle), kCommitDistance, ballAngle,
                           nearestDistance, headingError, bottom1Tags);
        }
        else if (ballAngle < -kSteepApproach)
        {
            followWayPoint(mBottom2, goalLinePoint(ball, goalX, -kLineAngle), kCommitDistance, ballAngle,
                           nearestDistance, headingError, bottom2Tags);
        }
        else
        {
            // Committed to only while our nearest player stands exactly on the ball.
            followWayPoint(mDest3, straight, 0.0f, ballAngle, nearestDistance, headingError, dest3Tags);
            log() << "dest3.x:" << mDest3.point.x() << "dest3.y:" << mDest3.point.y() << std::endl;
        }
    }
    else if (ball.y() < -kLaneY)
    {
        log() << " RRRRRR " << std::endl;
        logLane();
        if (ballAngle <= 0.0f)
        {
            DribbleTo(salt::Vector2f(goalX, -kLaneY));
        }
        else if (ballAngle > kSteepApproach)
        {
            followWayPoint(mBottom6, goalLinePoint(ball, goalX, kLineAngle), kCommitDistance, ballAngle,
                           nearestDistance, headingError, silentTags);
        }
        else
        {
            followWayPoint(mDest7, straight, kCommitDistance, ballAngle, nearestDistance, headingError,
                           silentTags);
        }
    }
    else
    {
        log() << "LLLLLL" << std::endl;
        if (ballAngle >= 0.0f)
        {
            DribbleTo(salt::Vector2f(goalX, kLaneY));
        }
        else if (ballAngle < -kSteepApproach)
        {
            followWayPoint(mBottom4, goalLinePoint(ball, goalX, -kLineAngle), kCommitDistance, ballAngle,
                           nearestDistance, headingError, silentTags);
        }
        else
        {
            followWayPoint(mDest5, straight, kCommitDistance, ballAngle, nearestDistance, headingError,
                           silentTags);
        }
    }
}

void Kestro3DBehaviorControl::Forward2OffDecision()
{
    forward2Decision(true);
}

void Kestro3DBehaviorControl::Forward2DefDecision()
{
    forward2Decision(false);
}

void Kestro3DBehaviorControl::forward2Decision(bool offensive)
{
    WorldModel& wm = world();
    Player const* opp = wm.getOppTeamNearestToBall();
    Player const* ourNearest = wm.getOurTeamNearestToBall();
    Player const& nearest = ourNearest != nullptr ? *ourNearest : wm.getSelf();
    if (offensive)
    {
        mInterfaces.headMotionRequest.headMotionType = HeadMotionRequest::IntelligenceMode;
        std::cout << "In Forward2OffDecision" << std::endl;
        log() << "ourteamnearesttoball.State: " << nearest.GetState() << std::endl;
    }
    else
    {
        log() << "In Forward2DefDecision" << std::endl;
    }

    if (opp == nullptr)
    {
        logMissingOpponent(ourNearest, "nearestplayertoball: ", opp);
        CoverTeammate(kForward2Cover);
        return;
    }
    salt::Vector2f const ball = ballPos();
    if (nearest.GetState() == PS_LYING)
    {
        // A teammate down at the ball: keep the cover; farther from it, go for the ball.
        if ((ball - nearest.pos.To2D()).Length() < kLyingMateReach)
        {
            CoverTeammate(kForward2Cover);
        }
        else
        {
            Forward1DefDecision();
        }
        if (offensive)
        {
            log() << "The Nearest Tmm is TUMBLE!" << std::endl;
        }
        return;
    }
    if (offensive && nearest.GetUnum() == kGoalieUnum)
    {
        CenterDefDecision();
        return;
    }
    if (offensive && mAttack == kTeamAttack)
    {
        if (GoToPointAndTurnTo(outsideOwnArea(receivePoint()), headingToBall()))
        {
            Stand();
        }
        return;
    }

    salt::Vector2f const position = selfPos();
    salt::Vector2f const oppPos = opp->pos.To2D();
    salt::Vector2f const oppToBall = oppPos - ball;
    salt::Vector2f const behindBall = ball + (ball - oppPos).Normalized() * kBehindBall;
    float const oppDirection = salt::gNormalizeDeg(oppToBall.GetAngleDeg());
    float const behindMargin = offensive ? kOffBehindMargin : kDefBehindMargin;
    float const supportBack = offensive ? kOffSupportBack : kDefSupportBack;

    if (offensive && position.x() > ball.x() && oppToBall.Length() >= kMeetOpponentMin &&
        oppToBall.Length() <= kMeetOpponentMax)
    {
        GoToPoint(outsideOwnArea(oppPos), kWalkSpeed);
    }
    else if (position.x() <= ball.x() - behindMargin)
    {
        if (oppDirection > kSupportAngle || oppDirection < -kSupportAngle)
        {
            CoverTeammate(kForward2Cover);
        }
        else
        {
            GoToPointAndTurnTo(outsideOwnArea(behindBall), oppDirection);
        }
    }
    else
    {
        float const side = position.y() >= ball.y() ? kSupportSide : -kSupportSide;
        GoToPoint(outsideOwnArea(salt::Vector2f(ball.x() - supportBack, ball.y() + side)), kWalkSpeed);
    }
}

salt::Vector2f Kestro3DBehaviorControl::receivePoint()
{
    FieldInfo const& field = world().getFieldInfo();
    salt::Vector2f const ball = ballPos();
    salt::Vector2f const way =
        BehaviorGeometry::unitByAngle(aimPastKeeper(field.oppGoalCenter.To2D()) - ball);
    salt::Vector2f const left(-way.y(), way.x());
    float const side = left.Dot(selfPos() - ball) >= 0.0f ? kReceiveSide : -kReceiveSide;
    salt::Vector2f point = ball + way * kReceiveAhead + left * side;
    float const maxX = field.fieldLength / 2.0f - kReceiveGoalLineGap;
    float const maxY = field.fieldWidth / 2.0f - kReceiveTouchLineGap;
    point.Set(salt::gMin(point.x(), maxX), BehaviorGeometry::clamp(point.y(), -maxY, maxY));
    log() << "waits for the pass at " << point << std::endl;
    return point;
}

void Kestro3DBehaviorControl::Forward1DefDecision()
{
    log() << "In Forward1DefDecision" << std::endl;
    if (KickUnderPressure() || PassOn(world().getFieldInfo().oppGoalCenter.To2D()))
    {
        return;
    }
    salt::Vector2f const ball = ballPos();
    salt::Vector2f const position = selfPos();
    double const pull = BehaviorGeometry::pullFactor(ball);
    salt::Vector2f const toGoal = (world().getFieldInfo().oppGoalCenter.To2D() - ball).Normalized();
    salt::Vector2f const toBall = (ball - position).Normalized();
    if (ball.x() >= position.x())
    {
        // Measured from the field centre, not from the ball.
        DribbleTo(toBall * kStraightReach);
    }
    else
    {
        DribbleTo(ball + toBall + toGoal * static_cast<float>(pull));
    }
}
