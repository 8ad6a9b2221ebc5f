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
        log() << "DribbleForward!" << std::endl;
        DribbleTo(salt::Vector2f(ball.x() + 0.5f, ball.y()));
        return;
    }
    if (ballToGoal >= 2.0f && ballToGoal <= 5.0f && ball.x() <= goalX - 1.8f)
    {
        if (IsCanShoot())
        {
            std::cout << "KickDecision!" << std::endl;
            KickDecision();
        }
        else
        {
            DribbleTo(goal);
        }
        return;
    }

    Player const* opp = wm.getOppTeamNearestToBall();
    Player const* ourNearest = wm.getOurTeamNearestToBall();
    Player const& nearest = ourNearest != nullptr ? *ourNearest : wm.getSelf();
    if (nearest.GetUnum() == 1)
    {
        // Our goalkeeper has the ball: stand off behind and inside it.
        salt::Vector2f const keeper = nearest.pos.To2D();
        float const side = keeper.y() >= 0.0f ? -1.0f : 1.0f;
        GoToPointAndTurnTo(salt::Vector2f(keeper.x() - 0.3f, keeper.y() + side), approach.GetAngleDeg());
        return;
    }
    if (nearest.GetUnum() == 8 || nearest.GetUnum() == 9)
    {
        Forward2OffDecision();
        return;
    }
    if (ballToGoal <= 5.0f || opp == nullptr || ball.x() >= 4.5f)
    {
        DribbleTo(goal);
        return;
    }

    float const nearestDistance = (nearest.pos.To2D() - ball).Length();
    float const headingError = salt::gAbs(salt::gNormalizeDeg(approach.GetAngleDeg() - torsoYaw()));
    salt::Vector2f const straight = ball + approach.Normalized() * 20.0f;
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
            followWayPoint(mBottom1, goalLinePoint(ball, goalX, 30.0f), 0.5f, ballAngle, nearestDistance,
                           headingError, bottom1Tags);
        }
        else if (ballAngle < -kSteepApproach)
        {
            followWayPoint(mBottom2, goalLinePoint(ball, goalX, -30.0f), 0.5f, ballAngle, nearestDistance,
                           headingError, bottom2Tags);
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
            followWayPoint(mBottom6, goalLinePoint(ball, goalX, 30.0f), 0.5f, ballAngle, nearestDistance,
                           headingError, silentTags);
        }
        else
        {
            followWayPoint(mDest7, straight, 0.5f, ballAngle, nearestDistance, headingError, silentTags);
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
            followWayPoint(mBottom4, goalLinePoint(ball, goalX, -30.0f), 0.5f, ballAngle, nearestDistance,
                           headingError, silentTags);
        }
        else
        {
            followWayPoint(mDest5, straight, 0.5f, ballAngle, nearestDistance, headingError, silentTags);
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
        CoverTeammate(1.5f);
        return;
    }
    salt::Vector2f const ball = ballPos();
    if (nearest.GetState() == PS_LYING)
    {
        // A teammate down at the ball: keep the cover; farther from it, go for the ball.
        if ((ball - nearest.pos.To2D()).Length() < 0.5f)
        {
            CoverTeammate(1.5f);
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
    int const nearestUnum = nearest.GetUnum();
    if (offensive && (nearestUnum == 1 || nearestUnum == 8 || nearestUnum == 9))
    {
        CenterDefDecision();
        return;
    }

    salt::Vector2f const position = selfPos();
    salt::Vector2f const oppPos = opp->pos.To2D();
    salt::Vector2f const oppToBall = oppPos - ball;
    salt::Vector2f const behindBall = ball + (ball - oppPos).Normalized() * 1.5f;
    float const oppDirection = salt::gNormalizeDeg(oppToBall.GetAngleDeg());
    float const behindMargin = offensive ? 0.5f : 0.3f;
    float const supportBack = offensive ? 1.5f : 1.0f;

    if (offensive && position.x() > ball.x() && oppToBall.Length() >= 0.5f && oppToBall.Length() <= 3.0f)
    {
        GoToPoint(oppPos, 1.4);
    }
    else if (position.x() <= ball.x() - behindMargin)
    {
        if (oppDirection > 45.0f || oppDirection < -45.0f)
        {
            CoverTeammate(1.5f);
        }
        else
        {
            GoToPointAndTurnTo(behindBall, oppDirection);
        }
    }
    else
    {
        float const side = position.y() >= ball.y() ? 1.0f : -1.0f;
        GoToPoint(salt::Vector2f(ball.x() - supportBack, ball.y() + side), 1.4);
    }
}

void Kestro3DBehaviorControl::Forward1DefDecision()
{
    log() << "In Forward1DefDecision" << std::endl;
    salt::Vector2f const ball = ballPos();
    salt::Vector2f const position = selfPos();
    double const pull = BehaviorGeometry::pullFactor(ball);
    salt::Vector2f const toGoal = (world().getFieldInfo().oppGoalCenter.To2D() - ball).Normalized();
    salt::Vector2f const toBall = (ball - position).Normalized();
    if (ball.x() >= position.x())
    {
        // Measured from the field centre, not from the ball.
        DribbleTo(toBall * 20.0f);
    }
    else
    {
        DribbleTo(ball + toBall + toGoal * static_cast<float>(pull));
    }
}
