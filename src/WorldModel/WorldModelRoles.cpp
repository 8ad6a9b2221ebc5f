#include <cmath>
#include <iostream>

#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/Role.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

namespace
{

LogStream& actionLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}

LogStream& mainLog()
{
    return StaticModule<Logger>::getInstance()["MainLog"];
}

// Distances kept for the shooting judgements, and how many they need.
constexpr size_t BALL_OPP_WINDOW = 20;
constexpr size_t BALL_OPP_NEEDED = 11;

// Roles by the number of field players nearer to the ball than the agent; more than six: unknown.
constexpr int ROLES_BY_COUNT = 7;
constexpr int ROLE_BY_COUNT[3][ROLES_BY_COUNT] = {
    // forward1 is the goalie, or no team message for a while
    {ROLE_FORWARD1, ROLE_FORWARD2, ROLE_CENTER, ROLE_GUARD3, ROLE_GUARD4, ROLE_GUARD5, ROLE_GUARD6},
    // forward2 is the goalie
    {ROLE_FORWARD2, ROLE_FORWARD2, ROLE_CENTER, ROLE_GUARD3, ROLE_GUARD4, ROLE_GUARD5, ROLE_GUARD6},
    // both forwards are known field players
    {ROLE_CENTER, ROLE_CENTER, ROLE_CENTER, ROLE_GUARD3, ROLE_GUARD4, ROLE_GUARD5, ROLE_GUARD6},
};
// Held roles go by rank among the field players that the team message does not name forwards, after the
// named ones: counted with them, a player nearer to the ball than both forwards took the centre with every
// other such player, and they walked to one place. (Not so in the written roles: there the forwards that the
// goalkeeper names afresh in every message, flickering, would make every other role flicker with them.)
constexpr const int* ROLE_BY_RANK = ROLE_BY_COUNT[0];
const char* const ROLE_WORDS[] = {"unknow", "golie",  "forward1", "forward2", "center", "guard1",
                                  "guard2", "guard3", "guard4",   "guard5",   "guard6"};

const char* roleWord(int role)
{
    return role >= ROLE_UNKNOWN && role <= ROLE_GUARD6 ? ROLE_WORDS[role + 1] : "unknow";
}

void assignRole(Self& self, int role)
{
    self.roleinteam = role;
    actionLog() << "mSelf.roleinteam: " << roleWord(role) << std::endl;
}

// A teammate out of sight still counts where the goalkeeper last reported it, for this long. Players that
// walk to their places side by side see little of each other; counted by sight alone, two or three of them
// took the same role, walked to the same point and fell over each other there, and a guard went for the
// ball with a forward behind it.
constexpr float kHeardTeammateTime = 1.0f; // s

// The goalie, both guards and the player who is last in the row never count as rivals for the ball.
bool ignoredForCount(int unum)
{
    return unum == 1 || unum == 8 || unum == 9 || unum == 11;
}

// Held roles: the goalkeeper keeps the forwards it named last until another is better placed by these; named
// afresh by every message, two players alike placed swapped between going for the ball and waiting behind it.
constexpr float kForward1CostMargin = 0.2f; // path cost, about 0.33 m nearer the ball
constexpr float kForward2Margin = 0.5f;     // m nearer forward2's point

bool excludedFromForwards(int unum)
{
    return unum == 8 || unum == 9 || unum == 11;
}

// The taker of our set play may not touch the ball again before another player has: as forward1 it kept
// off the ball, and after each kick-off the ball lay untouched while every other player kept its place. It
// is no forward until another player is within kTakerReleaseReach of the ball, or the track forgets it.
constexpr float kTakerReleaseReach = 0.3f; // m, planar, a torso from the ball

void logPointer(const char* title, const Player* player)
{
    actionLog() << title << static_cast<const void*>(player) << "\t" << player->GetUnum() << std::endl;
}

float planarDistance(const salt::Vector3f& a, const salt::Vector3f& b)
{
    return (a - b).To2D().Length();
}

std::string candidateTitle(const Player& mate)
{
    return "forward1--player:" + std::to_string(mate.GetUnum());
}

} // namespace

// Low for a player near the ball that approaches it from behind, towards the opponent goal.
float WorldModel::pathCost(const Player& player, const std::string& title)
{
    return pathCost(player.pos.To2D(), title);
}

float WorldModel::pathCost(const salt::Vector2f& position, const std::string& title)
{
    LogStream& log = actionLog();
    const salt::Vector2f ball = mBall->pos.To2D();
    const float distance = (ball - position).Length();
    const float toGoal = (mFieldInfo->oppGoalCenter.To2D() - ball).GetAngleDeg();
    const float approach = (ball - position).GetAngleDeg();
    const float angle = std::fabs(salt::gNormalizeDeg(toGoal - approach));
    const float cosine = std::cos(salt::gDegToRad(angle));
    const float cost = 0.6f * distance - 0.4f * cosine;
    log << title << std::endl;
    log << "disttoball: " << distance << "   1:" << 0.6f * distance << "  angletodest: " << angle
        << "     cos:" << cosine << "   2:" << 0.4f * cosine << std::endl;
    log << "pathcost :" << cost << std::endl;
    return cost;
}

bool WorldModel::isTeammateInPlay(const Player& mate) const
{
    return mate.isValid() && mate.GetUnum() != mSelf->GetUnum();
}

bool WorldModel::knownTeammatePosition(const Player& mate, salt::Vector2f& position) const
{
    if (mate.GetUnum() == mSelf->GetUnum())
    {
        return false;
    }
    if (mate.isValid())
    {
        position = mate.pos.To2D();
        return true;
    }
    if (mate.heardTime >= 0.0f && getMySimTime() - mate.heardTime <= kHeardTeammateTime)
    {
        position = mate.heardPos.To2D();
        return true;
    }
    return false;
}

void WorldModel::AnalysePlayerPosition()
{
    const salt::Vector3f& ball = mBall->pos;
    const float own = planarDistance(ball, mSelf->pos);
    Player* nearest = mSelf;
    float best = own;
    Player* second = mSelf;
    float secondBest = own;
    for (Player* mate : mTmm)
    {
        if (!isTeammateInPlay(*mate))
        {
            continue;
        }
        const float d = planarDistance(ball, mate->pos);
        if (d < best)
        {
            nearest = mate;
            best = d;
        }
    }
    const int rank = rankForRole(own);
    logPointer("mOurTeamNearestToBall: ", nearest);
    for (Player* mate : mTmm)
    {
        if (!isTeammateInPlay(*mate))
        {
            continue;
        }
        const float d = planarDistance(ball, mate->pos);
        if (best + 0.1f < d && d < secondBest)
        {
            second = mate;
            secondBest = d;
        }
    }
    mOurTeamNearestToBall = nearest;
    mOurTeamSecondToBall = second;
    logPointer("mOurTeamSecondToBall: ", second);

    float oppBest = 1000;
    float goalBest = 1000;
    bool opponentSeen = false;
    for (Player* opponent : mOpp)
    {
        if (!opponent->isValid())
        {
            continue;
        }
        opponentSeen = true;
        const float d = planarDistance(ball, opponent->pos);
        const float g = (mFieldInfo->oppGoalCenterLocal - opponent->GetHeadLocalPosition()).Length();
        if (d < oppBest)
        {
            mOppTeamNearestToBall = opponent;
            oppBest = d;
            logPointer("mOppTeamNearestToBall: ", opponent);
        }
        if (g < goalBest)
        {
            mOppTeamNearestToGoalie = opponent;
            goalBest = g;
            logPointer("mOppTeamNearestToGoalie: ", opponent);
        }
    }
    // An opponent from an earlier cycle is no rival when none is valid now.
    mPlayerNearestToBall = (opponentSeen && oppBest <= best) ? mOppTeamNearestToBall : nearest;

    actionLog() << "mHearCycles:" << mHearCycles << "      mRoleForward1: " << mRoleForward1->GetUnum()
                << std::endl;
    trackSetPlayTaker();
    const int before = mSelf->roleinteam;
    assignOwnRole(rank);
    // One line per change, so that a match's logs show how long each role was held.
    if (mSelf->roleinteam != before)
    {
        mainLog() << "WorldModel-->role " << roleWord(mSelf->roleinteam) << " after " << roleWord(before)
                  << " at game time " << mFieldInfo->gameTime << ": " << rank << " nearer, the ball " << own
                  << " m off" << std::endl;
    }
}

void WorldModel::trackSetPlayTaker()
{
    SetPlayTakerTrack::Cycle cycle;
    cycle.ownSetPlay = mFieldInfo->IsOwnSetPlay();
    cycle.playOn = mFieldInfo->playMode == PM_PlayOn;
    cycle.ourNearest = mOurTeamNearestToBall != nullptr ? mOurTeamNearestToBall->GetUnum() : 0;
    cycle.time = getMySimTime();
    mSetPlayTaker.Update(cycle);
    const int taker = mSetPlayTaker.Taker();
    if (!cycle.playOn || taker == 0)
    {
        return;
    }
    const salt::Vector2f ball = mBall->pos.To2D();
    const auto nearBall = [&ball](const salt::Vector2f& position)
    { return (position - ball).Length() < kTakerReleaseReach; };
    bool released = mSelf->GetUnum() != taker && nearBall(mSelf->pos.To2D());
    for (Player* mate : mTmm)
    {
        salt::Vector2f position;
        released |= mate->GetUnum() != taker && knownTeammatePosition(*mate, position) && nearBall(position);
    }
    for (Player* opponent : mOpp)
    {
        released |= opponent->isValid() && nearBall(opponent->pos.To2D());
    }
    if (released)
    {
        actionLog() << "set-play taker " << taker << " may play the ball again" << std::endl;
        mSetPlayTaker.Release();
    }
}

int WorldModel::namedForwards() const
{
    if (mHearCycles >= 5 || mRoleForward1->GetUnum() == 1)
    {
        return 0;
    }
    return mRoleForward2 != nullptr && mRoleForward2->GetUnum() == 1 ? 1 : 2;
}

bool WorldModel::isNamedForward(int unum) const
{
    const int forwards = namedForwards();
    return (forwards >= 1 && unum == mRoleForward1->GetUnum()) ||
           (forwards == 2 && mRoleForward2 != nullptr && unum == mRoleForward2->GetUnum());
}

int WorldModel::rankForRole(float own)
{
    const salt::Vector2f ball = mBall->pos.To2D();
    const int ownUnum = mSelf->GetUnum();
    int rank = 0;
    for (Player* mate : mTmm)
    {
        salt::Vector2f position;
        const int unum = mate->GetUnum();
        if (unum == ownUnum || ignoredForCount(unum))
        {
            continue;
        }
        const bool known = knownTeammatePosition(*mate, position);
        const float d = known ? (ball - position).Length() : 0.0f;
        if (!holdsStandings())
        {
            // A tie goes to the lower number, the same on every player.
            rank += known && (d < own || (d == own && unum < ownUnum)) ? 1 : 0;
            continue;
        }
        // Every teammate's standing is kept up, a named forward's too: it may be named no more.
        const bool ahead = mRankHold.Ahead({unum, ownUnum, known, d, own, getMySimTime()});
        rank += ahead && !isNamedForward(unum) ? 1 : 0;
    }
    return rank;
}

void WorldModel::assignOwnRole(int rank)
{
    LogStream& log = actionLog();
    const int branch = namedForwards();
    if (branch == 0)
    {
        log << "ROLEASSIGN1111111" << std::endl;
    }
    else
    {
        log << (branch == 1 ? "ROLEASSIGN2222222" : "ROLEASSIGN333333") << std::endl;
        ++mHearCycles;
    }

    const int own = mSelf->GetUnum();
    if (own == 1)
    {
        RoleAssignment_forward1();
        RoleAssignment_forward2();
        assignRole(*mSelf, ROLE_GOALIE);
        return;
    }
    if (own == 8 || own == 9)
    {
        IsCanHitout();
        assignRole(*mSelf, own == 8 ? ROLE_GUARD1 : ROLE_GUARD2);
        return;
    }
    if (branch >= 1 && own == mRoleForward1->GetUnum())
    {
        mSelf->roleinteam = ROLE_FORWARD1;
        log << "mSelf.roleinteam:forward1" << std::endl;
        return;
    }
    if (branch == 2 && mRoleForward2 != nullptr && own == mRoleForward2->GetUnum())
    {
        mSelf->roleinteam = ROLE_FORWARD2;
        log << "mSelf.roleinteam:forward2" << std::endl;
        return;
    }
    if (holdsStandings())
    {
        const int slot = rank + branch;
        assignRole(*mSelf, slot < ROLES_BY_COUNT ? ROLE_BY_RANK[slot] : ROLE_UNKNOWN);
        return;
    }
    assignRole(*mSelf, rank < ROLES_BY_COUNT ? ROLE_BY_COUNT[branch][rank] : ROLE_UNKNOWN);
}

void WorldModel::RoleAssignment_forward1()
{
    Player* forward1 = mSelf;
    float best = pathCost(*mSelf, "forward1--self:");
    const int keptUnum = mRoleForward1->GetUnum();
    Player* kept = keptUnum == mSelf->GetUnum() ? mSelf : nullptr;
    float keptCost = best;
    for (Player* mate : mTmm)
    {
        if (!isTeammateInPlay(*mate) || excludedFromForwards(mate->GetUnum()) ||
            mate->GetUnum() == mSetPlayTaker.Taker())
        {
            continue;
        }
        const float cost = pathCost(*mate, candidateTitle(*mate));
        if (mate->GetUnum() == keptUnum)
        {
            kept = mate;
            keptCost = cost;
        }
        if (cost < best)
        {
            forward1 = mate;
            best = cost;
        }
    }
    if (mRoles == kHeldRoles && kept != nullptr && keptCost <= best + kForward1CostMargin)
    {
        forward1 = kept;
    }
    mRoleForward1 = forward1;
}

void WorldModel::RoleAssignment_forward2()
{
    const salt::Vector3f& ball = mBall->pos;
    const salt::Vector2f towardsGoal = (mFieldInfo->ourGoalCenter - ball).To2D();
    const float length = towardsGoal.Length();
    const float reach = length < 2 ? 2 * length / 3 : 2;
    // A ball on the goal centre has no direction to it; the point is then the ball itself.
    const salt::Vector2f target = ball.To2D() + towardsGoal.Normalized() * reach;

    Player* forward2 = mSelf;
    float best = (target - mSelf->pos.To2D()).Length();
    const int keptUnum = mRoleForward2 != nullptr ? mRoleForward2->GetUnum() : 0;
    Player* kept = keptUnum == mSelf->GetUnum() ? mSelf : nullptr;
    float keptDistance = best;
    for (Player* mate : mTmm)
    {
        const int unum = mate->GetUnum();
        if (!isTeammateInPlay(*mate) || excludedFromForwards(unum) || unum == mRoleForward1->GetUnum())
        {
            continue;
        }
        const float d = (target - mate->pos.To2D()).Length();
        if (unum == keptUnum)
        {
            kept = mate;
            keptDistance = d;
        }
        if (d < best)
        {
            forward2 = mate;
            best = d;
        }
    }
    if (mRoles == kHeldRoles && kept != nullptr && keptDistance <= best + kForward2Margin)
    {
        forward2 = kept;
    }
    mRoleForward2 = forward2;
}

void WorldModel::IsCanHitout()
{
    const float own = pathCost(*mSelf, "forward1--self:");
    actionLog() << "self_pathcost:" << own << std::endl;
    float best = own;
    for (Player* mate : mTmm)
    {
        salt::Vector2f position;
        if (knownTeammatePosition(*mate, position))
        {
            best = std::fmin(best, pathCost(position, candidateTitle(*mate)));
        }
    }
    mCanHitout = own - 0.1f < best && best < own + 0.1f;
}

void WorldModel::updatedBetweenBallandOpp()
{
    if (mOppTeamNearestToBall == nullptr)
    {
        return;
    }
    actionLog() << "OOOOOOOOOOOOOOOOOOOOOOOOppupdate" << std::endl;
    mBallOppDistances.push(planarDistance(mOppTeamNearestToBall->pos, mBall->pos));
    if (mBallOppDistances.size() > BALL_OPP_WINDOW)
    {
        mBallOppDistances.pop();
    }
}

double WorldModel::ballOppDistanceMean() const
{
    std::queue<double> window = mBallOppDistances;
    double sum = 0;
    while (!window.empty())
    {
        sum += window.front();
        window.pop();
    }
    return sum / mBallOppDistances.size();
}

bool WorldModel::Oppshooting()
{
    if (mOppTeamNearestToBall == nullptr || mOppTeamNearestToBall->GetState() == PS_LYING)
    {
        return false;
    }
    actionLog() << "Oppshooting judging" << std::endl;
    if (mBallOppDistances.size() < BALL_OPP_NEEDED)
    {
        return false;
    }
    const double change = std::fabs(ballOppDistanceMean() - mBallOppDistances.back());
    const float ballX = mBall->pos.x();
    if (ballX < -7.5f && change > 0.28 && std::fabs(ballX) < std::fabs(mSelf->pos.x()))
    {
        std::cerr << "!!!!!!!!!!!!!!!!!!!!!oppshooting!!!!!!!!!!!!!!!!!!!!!!" << std::endl
                  << change << std::endl;
        return true;
    }
    actionLog() << "!!!!!!!!!!!!!!!!!!!!!!!!!!oppNOTshooting!!!!!!!!!!!!!!!!!!!!" << std::endl;
    return false;
}

bool WorldModel::Oppreadyforshoot()
{
    actionLog() << "Oppreadyforshoot judging" << std::endl;
    if (mBallOppDistances.size() < BALL_OPP_NEEDED)
    {
        return false;
    }
    const double mean = ballOppDistanceMean();
    std::queue<double> window = mBallOppDistances;
    double squares = 0;
    while (!window.empty())
    {
        squares += (window.front() - mean) * (window.front() - mean);
        window.pop();
    }
    const double sd = std::sqrt(squares / mBallOppDistances.size());
    if (std::fabs(mean) <= 0.2 && sd < 0.08)
    {
        actionLog() << "!!!!!!!!!!!!!!!!!!!!!oppreadyforshoot!!!!!!!!!!!!!!!!!!!!!!" << std::endl;
        return true;
    }
    actionLog() << "!!!!!!!!!!!!!!!!!!!!!!!!!!oppNOTreadyforshoot!!!!!!!!!!!!!!!!!!!!" << std::endl;
    return false;
}
