#include <cmath>
#include <iostream>

#include "Parser/Parser.h"
#include "RobotModel/Nao.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldCycle.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

namespace
{

LogStream& actionLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}

const char* const UNNAMED_TEAM = "<unnamed>";
const char* const LIMB_WORDS[LIMB_COUNT] = {"Head", "LeftArm", "RightArm", "LeftFoot", "RightFoot"};

void storeLimb(Player& player, int limb, const salt::Vector3f& local, const salt::Vector3f& global)
{
    switch (limb)
    {
    case LIMB_HEAD:
        player.SetHead(local, global);
        break;
    case LIMB_LEFT_ARM:
        player.SetLeftArm(local, global);
        break;
    case LIMB_RIGHT_ARM:
        player.SetRightArm(local, global);
        break;
    case LIMB_LEFT_FOOT:
        player.SetLeftFoot(local, global);
        break;
    default:
        player.SetRightFoot(local, global);
        break;
    }
}

void nameIfUnnamed(Player& player, const std::string& team)
{
    if (player.GetName() == UNNAMED_TEAM)
    {
        player.setName(team);
    }
}

// Ages every player's sighting; renews a valid player and adds its polygons to the hulls of this cycle.
// An opponent out of sight but seen recently keeps its last safe area: close by and to the side a robot
// leaves the camera's view, and walkers ran into it. Teammates seldom stand still, so they are not kept.
void renewTracked(Player& player, ConvexHullManager& obstacles, ConvexHullManager& safe, bool keepUnseen)
{
    actionLog() << "### TeamMate Info" << std::endl;
    player.AgeSighting();
    if (!player.isValid())
    {
        if (keepUnseen && player.SeenRecently())
        {
            safe.AddArea(player.GetSafeArea());
        }
        return;
    }
    player.renew();
    obstacles.AddArea(player.area);
    safe.AddArea(player.GetSafeArea());
    actionLog() << "TeamMate " << player.GetUnum() << " State: " << player.GetState() << std::endl;
}

} // namespace

void WorldModel::Update(std::string const& message)
{
    actionLog() << "############ Update Start!  #############" << std::endl;
    mPrevSimTime = mSimTime;
    ResetInfo();
    mParser->parseAll(message);
    // What the camera saw is placed with this message's neck and head angles, not the last cycle's.
    StaticModule<Nao>::getInstancePtr()->UpdateCameraChain();
    CalculateVisionObjectLocalPos();
    UpdateSelf();
    UpdateBall();
    const salt::Vector3f heardBefore = mSelf->heardPos;
    UpdateWithHearInfomation();
    // A decoded position is never the initial zero vector, so a change is the first sign of a message.
    if (mSelf->heardPos != heardBefore)
    {
        mHeardOwnPosition = true;
    }
    if (mCanLocalize)
    {
        UpdatePlayers();
    }
    if (mVisionOn)
    {
        UpdateFieldInfo();
    }
    AnalysePlayerPosition();
    updatedBetweenBallandOpp();

    LogStream& log = actionLog();
    if (!SeeBall())
    {
        log << "I Can't See The Ball!" << std::endl;
    }
    else
    {
        log << "### Ball Info" << std::endl;
        log << "Ball Pos: " << mBall->pos << std::endl;
        log << "The Nearest Player To Ball : " << getPlayerNearestToBall()->GetUnum() << std::endl;
        log << "Ball's vel: " << mBall->vel << std::endl;
    }

    mSafeHulls.AddArea(mBall->area);
    for (int i = 0; i < TEAM_SIZE; ++i)
    {
        renewTracked(*mTmm[i], mObstacleHulls, mSafeHulls, false);
        renewTracked(*mOpp[i], mObstacleHulls, mSafeHulls, true);
    }
    if (mVisionOn)
    {
        mObstacleHulls.MergeConvexHull();
        mSafeHulls.MergeConvexHull();
        const std::vector<std::vector<salt::Vector3f>>& hulls = mSafeHulls.GetConvexHull();
        for (size_t k = 0; k < hulls.size(); ++k)
        {
            log << "ConvexHull No." << k << std::endl;
            for (const salt::Vector3f& point : hulls[k])
            {
                log << point << std::endl;
            }
        }
    }

    // Without a heard position the initial values would throw the agent to the field's centre.
    if (!mCanLocalize && mSeeBall && mHeardOwnPosition)
    {
        log << "### Using Hearing Infomation!" << std::endl;
        if (!mHeading.known())
        {
            mSelf->torsoYaw = mSelf->heardYaw;
        }
        mSelf->pos = mSelf->heardPos;
        mBall->pos = mBall->heardPos;
        log << "Time: " << mFieldInfo->gameTime << "\tTorsoYawAngle: " << mSelf->torsoYaw << std::endl;
        log << "Selfpos: " << mSelf->pos << "\tBallpos: " << mBall->pos << std::endl;
    }

    const float step = mSimTime - mPrevSimTime;
    if (mSimTime > 1 && std::fabs(static_cast<double>(step) - 0.02) > 0.001)
    {
        std::cerr << "(Time Jump) " << mPrevSimTime << " " << mSimTime << std::endl;
    }
    log << "################ Update Finished  #################" << std::endl;
}

void WorldModel::ResetInfo()
{
    actionLog() << "### Reset" << std::endl;
    mSelf->lfCenter.Zero();
    mSelf->rfCenter.Zero();
    mSelf->lfForce.Zero();
    mSelf->rfForce.Zero();
    mSelf->gyroAngularVel.Zero();
    mVisionOn = false;
    mHearingOn = false;
    mObstacleHulls.Clear();
    mSafeHulls.Clear();
    mOurTeamNearestToBall = mSelf;
    mPlayerNearestToBall = mSelf;
    for (int id = 0; id < VISION_OBJECT_COUNT; ++id)
    {
        getVisionSense(static_cast<VisionObject>(id)).distance = VisionSense::NOT_SEEN;
    }
}

void WorldModel::UpdateSelf()
{
    actionLog() << "### UpdateSelf" << std::endl;
    if (mVisionOn)
    {
        mCanLocalize = Localize();
    }
    mSelf->UpdateRobotMatrix(mRobotPose);
    // Between poses the last one's heading is turned on by the gyro: the heading from the team message,
    // derived from two heard positions, was off by a median 13 degrees with the ball within 0.5 m (the
    // direction between two close points), and the last pose's heading fell behind every turn.
    if (mVisionOn && mCanLocalize)
    {
        mHeading.fix(mSelf->torsoYaw);
    }
    else if (mHeading.known())
    {
        mHeading.turn(mSelf->gyroAngularVel, mSelf->GetFilteredAcceleration(), WorldCycle::kSeconds);
        mSelf->torsoYaw = mHeading.yaw();
        actionLog() << "TorsoYawAngle by the gyro: " << mSelf->torsoYaw << std::endl;
    }
    actionLog() << "Time: " << mFieldInfo->gameTime << std::endl;
    if (mCanLocalize)
    {
        actionLog() << "***********I Can Localize!************" << std::endl;
    }
    else
    {
        actionLog() << "***********No Enough Data! Can't Localize!************" << std::endl;
    }
    mSelf->renew();
}

void WorldModel::UpdateBall()
{
    const VisionSense& seen = getVisionSense(VO_BALL);
    actionLog() << "### UpdateBall" << std::endl;
    mBall->SetBallDistance(seen.distance);
    actionLog() << "mBall->GetBallDistance(): " << mBall->GetBallDistance() << std::endl;
    mBall->SetBallTheta(salt::gNormalizeDeg(seen.theta));
    mBall->SetBallPhi(salt::gNormalizeDeg(seen.phi));
    mBall->SetBallLocalPos(seen.localPos);
    actionLog() << "Ball local: " << mBall->GetBallLocalPos() << std::endl;
    if (mCanLocalize && seen.distance > 0)
    {
        mBall->setPos(mRobotPose.Transform(seen.localPos));
    }
    mBall->renew();
    if (mVisionOn)
    {
        mSeeBall = seen.distance > 0;
    }
}

void WorldModel::UpdatePlayers()
{
    if (mVisionOn)
    {
        for (int i = 0; i < TEAM_SIZE; ++i)
        {
            mTmm[i]->BlindEye();
            mOpp[i]->BlindEye();
        }
    }
    nameIfUnnamed(*mSelf, mFieldInfo->ourTeamName);

    LogStream& log = actionLog();
    for (int id = VO_FIRST_TEAMMATE; id < VISION_OBJECT_COUNT; ++id)
    {
        const VisionSense& seen = getVisionSense(static_cast<VisionObject>(id));
        if (seen.distance < 0)
        {
            continue;
        }
        const bool mate = id < VO_FIRST_OPPONENT;
        const int offset = id - (mate ? VO_FIRST_TEAMMATE : VO_FIRST_OPPONENT);
        const int n = offset / VISION_POINTS_PER_PLAYER;
        const int k = offset % VISION_POINTS_PER_PLAYER;
        log << "i: " << id << " index: " << n << " limb: " << k << std::endl;
        const salt::Vector3f global = mRobotPose.Transform(seen.localPos);
        if (mate && n == mSelf->GetUnum() - 1)
        {
            // The agent sees its own arms and feet; its own head is where the camera is.
            log << "WorldModel::UpdatePlayers-->my uninum = " << mSelf->GetUnum() << std::endl;
            if (k == LIMB_HEAD)
            {
                continue;
            }
            storeLimb(*mSelf, k, seen.localPos, global);
            log << "WorldModel::UpdatePlayers-->Self pos = " << mSelf->pos;
        }
        else
        {
            Player& player = mate ? *mTmm[n] : *mOpp[n];
            nameIfUnnamed(player, mate ? mFieldInfo->ourTeamName : mFieldInfo->oppTeamName);
            storeLimb(player, k, seen.localPos, global);
            log << "WorldModel::UpdatePlayers-->" << (mate ? "mTmm[" : "mOpp[") << n
                << "] pos = " << player.pos;
        }
        log << " " << LIMB_WORDS[k] << "(Local) = " << seen.localPos << " " << LIMB_WORDS[k]
            << "(Globle) = " << global << std::endl;
    }
}
