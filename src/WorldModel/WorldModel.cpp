/*
 * Builds the records of the match picture and hands them out to the rest of the agent. The
 * constructor allocates the parser, the agent, the ball, the field and both teams, then Init sets
 * the start pose and the table of object names. The accessors give out the records themselves, not
 * copies, so a change made by one caller is seen by the others.
 */
#include "WorldModel/WorldModel.h"

#include <cassert>
#include <cstdlib>
#include <iostream>

#include "Parser/Parser.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"

namespace
{
// Callers pass a uniform number minus 1; anything else is a programming error, in every build.
Player& PlayerAt(Player* const (&team)[WorldModel::TEAM_SIZE], int index, const char* what)
{
    if (index < 0 || index >= WorldModel::TEAM_SIZE)
    {
        // std::endl flushes the message before the process stops; the abort below also covers
        // builds with NDEBUG, where the assert vanishes.
        std::cout << what << index << std::endl;
        assert(false && "WorldModel: player index out of range");
        std::abort();
    }
    return *team[index];
}

void CreateTeam(Player* (&team)[WorldModel::TEAM_SIZE])
{
    for (int i = 0; i < WorldModel::TEAM_SIZE; ++i)
    {
        // Slot i holds uniform number i + 1, so slot 0 is number 1 and slot 10 is number 11.
        team[i] = new Player;
        team[i]->setUnum(i + 1);
        team[i]->setIsValid(false);
    }
}
} // namespace

// The role solution is read from the configuration in the initialiser list, so that must be loaded
// first. The nearest-player pointers start null, and their getters return null until one is
// assigned.
WorldModel::WorldModel()
    : mPrepareFlag(false), mParser(nullptr), mSelf(nullptr), mBall(nullptr), mFieldInfo(nullptr),
      mOurTeamNearestToBall(nullptr), mOurTeamSecondToBall(nullptr), mOppTeamNearestToBall(nullptr),
      mOppTeamNearestToGoalie(nullptr), mPlayerNearestToBall(nullptr), mRoleForward1(nullptr),
      mRoleForward2(nullptr), mTmm{}, mOpp{}, mSimTime(0.0f), mPrevSimTime(0.0f), mHearCycles(0),
      mVisionOn(false), mHearingOn(false), mCanLocalize(false), mSeeBall(false), mCanHitout(false),
      mRoles(StaticModule<XMLParser>::getInstance().getXMLValue(kRolesKey)->asInt())
{
    mParser = new Parser;
    mSelf = new Self;
    mBall = new Ball;
    mFieldInfo = new FieldInfo;
    CreateTeam(mTmm);
    // Needs the team created just above. Forward1 thus has a record from the start, that of number
    // 1, while forward2 stays null until it is assigned.
    mRoleForward1 = mTmm[0];
    CreateTeam(mOpp);
    Init();
}

void WorldModel::Init()
{
    // Until a pose is computed, agent frame and field frame coincide.
    mRobotPose.Identity();
    SetupVisionObjectMap();
}

Self& WorldModel::getSelf()
{
    return *mSelf;
}

Ball& WorldModel::getBall()
{
    return *mBall;
}

FieldInfo& WorldModel::getFieldInfo()
{
    return *mFieldInfo;
}

Player& WorldModel::getTmm(int index)
{
    return PlayerAt(mTmm, index, "WorldModel::getTmm-->Error! No teammate with index  ");
}

Player& WorldModel::getOpp(int index)
{
    return PlayerAt(mOpp, index, "WorldModel::getOpp-->Error! No opponent with index  ");
}

Player* WorldModel::getOurForward1()
{
    return mRoleForward1;
}

Player* WorldModel::getOurForward2()
{
    return mRoleForward2;
}

Player* WorldModel::getOurTeamNearestToBall()
{
    return mOurTeamNearestToBall;
}

Player* WorldModel::getOurTeamSecondToBall()
{
    return mOurTeamSecondToBall;
}

int WorldModel::getSetPlayTaker() const
{
    // 0 can stand for nobody because uniform numbers start at 1.
    return mSetPlayTaker.Taker();
}

Player* WorldModel::getOppTeamNearestToBall()
{
    return mOppTeamNearestToBall;
}

Player* WorldModel::getPlayerNearestToBall()
{
    return mPlayerNearestToBall;
}

Player* WorldModel::getmOppTeamNearestToGoalie()
{
    return mOppTeamNearestToGoalie;
}

bool WorldModel::SeeBall() const
{
    return mSeeBall;
}

bool WorldModel::CanLocalize() const
{
    return mCanLocalize;
}

bool WorldModel::getVisionState() const
{
    return mVisionOn;
}

bool WorldModel::getHitout() const
{
    return mCanHitout;
}

void WorldModel::setPrepareFlag(bool prepare)
{
    mPrepareFlag = prepare;
}

bool WorldModel::getPrepareFlag() const
{
    return mPrepareFlag;
}

ConvexHullManager& WorldModel::getConvexHullManager()
{
    return mObstacleHulls;
}

ConvexHullManager& WorldModel::getSafeConvexHullManager()
{
    return mSafeHulls;
}

float WorldModel::getMySimTime() const
{
    return mSimTime;
}

void WorldModel::setMySimTime(float time)
{
    mSimTime = time;
}

void WorldModel::VisionOn()
{
    mVisionOn = true;
}

void WorldModel::HearingOn()
{
    mHearingOn = true;
}
