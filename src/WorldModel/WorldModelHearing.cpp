#include <cmath>
#include <ostream>

#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/TeamMessage.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

namespace
{
LogStream& actionLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}

// Heard positions may lie this far beyond the touch and goal lines; anything further is no report of ours.
constexpr float kHeardPositionMargin = 2.0f; // m

bool isOwnSide(std::string const& message, TeamIndex side)
{
    const char letter = TeamMessage::sideLetter(side);
    return letter != 0 && !message.empty() && message[0] == letter;
}

bool isNearField(salt::Vector3f const& pos, FieldInfo const& field)
{
    return std::fabs(pos.x()) <= field.fieldLength / 2 + kHeardPositionMargin &&
           std::fabs(pos.y()) <= field.fieldWidth / 2 + kHeardPositionMargin;
}
} // namespace

void WorldModel::setHearInfo(HearInfo& info)
{
    if (info.message.empty())
    {
        return;
    }
    // The side letter anyone in range can say; the label the server adds names the speaker's team.
    const bool otherTeamLabel = !info.team.empty() && info.team != mFieldInfo->ourTeamName;
    if (otherTeamLabel || !isOwnSide(info.message, mFieldInfo->teamIndex))
    {
        actionLog() << "Kestro3D Other Team's Message!" << std::endl;
        return;
    }
    // Anyone in range may talk, the other team included: only a well-formed message may index players.
    TeamMessage heard;
    if (!heard.decode(info.message))
    {
        actionLog() << "Can't Understand The heared Message!" << std::endl;
        return;
    }
    if (!isNearField(heard.targetPos, *mFieldInfo) || !isNearField(heard.ballPos, *mFieldInfo))
    {
        actionLog() << "Kestro3D Team Message Off The Field!" << std::endl;
        return;
    }
    mHearInfo = info;
    mHeardTeamMessage = true;
    actionLog() << "WorldModel::HearInfo-->time: " << info.time << "   SimTime: " << getMySimTime()
                << std::endl;
    actionLog() << "WorldModel::HearInfo-->sender " << info.sender << ':' << info.message << std::endl;
}

int WorldModel::getHearCycles() const
{
    return mHearCycles;
}

void WorldModel::UpdateWithHearInfomation()
{
    // Only a message stored in this cycle counts: a later hear list must not replay an old one.
    const bool fresh = mHeardTeamMessage;
    mHeardTeamMessage = false;
    TeamMessage heard;
    if (!mHearingOn || !fresh || !heard.decode(mHearInfo.message))
    {
        return;
    }

    mHearCycles = 0;
    actionLog() << "message length: " << mHearInfo.message.size() << std::endl;
    actionLog() << "Hear Successful!" << std::endl;

    mBall->heardPos = heard.ballPos;
    mRoleForward1 = mTmm[heard.forward1 - 1];
    mRoleForward2 = mTmm[heard.forward2 - 1];
    actionLog() << "buffer: " << mHearInfo.message << std::endl;
    actionLog() << "num: " << heard.target << "    forward1_num:" << heard.forward1
                << "    forward2_num:" << heard.forward2 << "    pos: " << heard.targetPos
                << "    ballpos: " << heard.ballPos << std::endl;

    if (heard.target != mSelf->GetUnum())
    {
        mTmm[heard.target - 1]->heardPos = heard.targetPos;
        mTmm[heard.target - 1]->heardTime = getMySimTime();
        return;
    }

    mSelf->heardPos = heard.targetPos;
    const salt::Vector3f ballLocal = mBall->GetBallLocalPos();
    actionLog() << "Hearing: "
                << "selfpos: " << heard.targetPos << "ballpos: " << mBall->heardPos
                << "balllocal: " << ballLocal << "yawangle: " << mSelf->torsoYaw << std::endl;
    // The ball's direction in the field frame minus its direction in the agent frame is the heading.
    const float toBall = (heard.ballPos - heard.targetPos).To2D().GetAngleDeg();
    const float yaw = salt::gNormalizeDeg(toBall - ballLocal.To2D().GetAngleDeg());
    actionLog() << "yawangle2: " << yaw << std::endl;
    if (!mCanLocalize)
    {
        mSelf->heardYaw = yaw;
    }
}
