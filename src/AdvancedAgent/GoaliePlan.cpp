#include "AdvancedAgent/GoaliePlan.h"

#include <sstream>

#include "AdvancedAgent/MessageStorage.h"
#include "Utilities/LogStream.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"

namespace
{
// Beyond this distance from the own goal the keeper has nothing to block.
constexpr float kBlockRange = 18.0f; // m
// A block point is replanned only after the ball moved this far.
constexpr float kReplanDistance = 0.3f; // m
// The keeper stands this far short of the ball.
constexpr float kBlockGap = 0.5f; // m
} // namespace

GoaliePlan::GoaliePlan()
    : Plan("GoaliePlan"), mLastBallPos(0.0f, 0.0f), mBlockPoint(0.0f, 0.0f), mOurGoal(-12.0f, 0.0f),
      mOurGoal2Ball(0.0f, 0.0f), mBallPos(0.0f, 0.0f)
{
}

void GoaliePlan::run()
{
    mainLog() << "GoaliePlan::run()" << std::endl;
    salt::Vector3f const& ball = StaticModule<WorldModel>::getInstance().getBall().pos;
    mBallPos.Set(ball.x(), ball.y());
    mOurGoal2Ball = mBallPos - mOurGoal;
    if (mOurGoal2Ball.Length() < kBlockRange)
    {
        mainLog() << "GoaliePlan::run()-->distOurGoal2Ball < 18" << std::endl;
        mainLog() << "GoaliePlan::run()-->lastBallPos = " << mLastBallPos << "\t"
                  << "ballPos2 =  " << mBallPos << std::endl;
        if ((mLastBallPos - mBallPos).Length() > kReplanDistance)
        {
            getBlockPoint();
            genMsg();
            mLastBallPos = mBallPos;
        }
        mFinished = false;
    }
    else
    {
        mainLog() << "GoaliePlan::run()-->distOurGoal2Ball >= 18" << std::endl;
        mFinished = true;
    }
}

bool GoaliePlan::isNeeded()
{
    return true;
}

void GoaliePlan::getBlockPoint()
{
    mainLog() << "GoaliePlan::getBlockPoint()" << std::endl;
    float const distance = mOurGoal2Ball.Length();
    // A ball on the goal centre gives no direction: the keeper then blocks at the centre itself.
    salt::Vector2f const unit = distance > 0.0f ? mOurGoal2Ball / distance : salt::Vector2f(0.0f, 0.0f);
    mainLog() << "GoaliePlan::getBlockPoint()-->unitOurGoal2Ball = " << unit << std::endl;
    mBlockPoint = distance > 0.0f ? mOurGoal + unit * (distance - kBlockGap) : mOurGoal;
}

void GoaliePlan::genMsg()
{
    mainLog() << "GoaliePlan::genMsg()" << std::endl;
    std::ostringstream text;
    text << "(Block "
         << "(b " << mBlockPoint.x() << " " << mBlockPoint.y() << ")"
         << ")";
    mainLog() << "GoaliePlan::genMsg()-->o_msg = " << text.str() << std::endl;
    StaticModule<MessageStorage>::getInstance().setPlan2PathPlanningMsg(text.str());
}
