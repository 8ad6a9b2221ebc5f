#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "../Parser/PerceptionWorld.h"
#include "Utilities/TeamMessage.h"
#include "WorldModel/Role.h"

using namespace perception_test;

namespace
{

struct Placed
{
    int unum;
    float x, y;
};

// A layout of the field: the agent, its valid teammates and opponents, and the ball.
struct Layout
{
    int ownUnum;
    float selfX, selfY;
    float ballX, ballY;
    std::vector<Placed> mates;
    std::vector<Placed> opponents;
};

void place(PerceptionWorld& w, const Layout& layout)
{
    WorldModel& wm = w.world();
    wm.getSelf().pos = salt::Vector3f(layout.selfX, layout.selfY, 0);
    wm.getBall().pos = salt::Vector3f(layout.ballX, layout.ballY, 0);
    for (const Placed& p : layout.mates)
    {
        wm.getTmm(p.unum - 1).setPos(salt::Vector3f(p.x, p.y, 0));
    }
    for (const Placed& p : layout.opponents)
    {
        wm.getOpp(p.unum - 1).setPos(salt::Vector3f(p.x, p.y, 0));
    }
}

// Expected players: 0 the agent, n teammate n, -n opponent n, NONE no player.
constexpr int NONE = 100;

const Player* expectedPlayer(PerceptionWorld& w, int code)
{
    if (code == NONE)
    {
        return nullptr;
    }
    if (code == 0)
    {
        return &w.world().getSelf();
    }
    return code > 0 ? &w.world().getTmm(code - 1) : &w.world().getOpp(-code - 1);
}

// A team message of the own (left) side that names the two forwards and reports a teammate, by default
// teammate 10 in a far corner of the field.
void hearForwards(PerceptionWorld& w, int forward1, int forward2, Placed reported = {10, -14.0f, -9.0f})
{
    WorldModel& wm = w.world();
    wm.getFieldInfo().teamIndex = TI_LEFT;
    TeamMessage said;
    said.target = reported.unum;
    said.targetPos = salt::Vector3f(reported.x, reported.y, 0.0f);
    said.forward1 = forward1;
    said.forward2 = forward2;
    HearInfo heard;
    heard.sender = "others";
    heard.message = said.encode(TI_LEFT);
    wm.HearingOn();
    wm.setHearInfo(heard);
    wm.UpdateWithHearInfomation();
    ASSERT_EQ(wm.getOurForward1()->GetUnum(), forward1);
    ASSERT_EQ(wm.getHearCycles(), 0);
}

struct NearestCase
{
    const char* name;
    Layout layout;
    int ourNearest, ourSecond, oppNearest, nearest;
};

void PrintTo(const NearestCase& c, std::ostream* os)
{
    *os << c.name;
}

const NearestCase NEAREST_CASES[] = {
    {"AgentAlone", {5, 0, 0, 1, 0, {}, {}}, 0, 0, NONE, 0},
    {"TeammateCloserAndASecond", {5, 0, 0, 1, 0, {{4, 0.9f, 0}, {6, 1.5f, 0}}, {}}, 4, 6, NONE, 4},
    {"AgentWinsATie", {5, 0, 0, 1, 0, {{4, 2, 0}}, {}}, 0, 0, NONE, 0},
    {"LowerNumberWinsATie", {5, -1, 0, 1, 0, {{3, 1, 1}, {4, 1, -1}}, {}}, 3, 0, NONE, 3},
    {"SecondMustBeMoreThanATenthFarther",
     {5, 0, 0, 1, 0, {{4, 0.5f, 0}, {6, 1, 0.55f}, {7, 1, 0.7f}}, {}},
     4,
     7,
     NONE,
     4},
    {"OwnNumberRecordIsNotATeammate", {5, 0, 0, 1, 0, {{5, 1, 0}}, {}}, 0, 0, NONE, 0},
    {"OpponentWinsATie", {5, 0, 0, 1, 0, {}, {{2, 2, 0}, {7, 1, 3}}}, 0, 0, -2, -2},
    {"FartherOpponentIsNotNearest", {5, 0, 0, 1, 0, {{3, 1.2f, 0}}, {{2, 4, 0}}}, 3, 0, -2, 3},
};

class NearestToBall : public ::testing::TestWithParam<NearestCase>
{
};

TEST_P(NearestToBall, PlanarDistancesAndTies)
{
    const NearestCase& c = GetParam();
    PerceptionWorld w(c.layout.ownUnum);
    place(w, c.layout);
    w.world().AnalysePlayerPosition();
    EXPECT_EQ(w.world().getOurTeamNearestToBall(), expectedPlayer(w, c.ourNearest));
    EXPECT_EQ(w.world().getOurTeamSecondToBall(), expectedPlayer(w, c.ourSecond));
    EXPECT_EQ(w.world().getOppTeamNearestToBall(), expectedPlayer(w, c.oppNearest));
    EXPECT_EQ(w.world().getPlayerNearestToBall(), expectedPlayer(w, c.nearest));
}

INSTANTIATE_TEST_SUITE_P(Perception, NearestToBall, ::testing::ValuesIn(NEAREST_CASES),
                         [](const ::testing::TestParamInfo<NearestCase>& row) { return row.param.name; });

struct RoleCase
{
    const char* name;
    Layout layout;
    int heardForward1, heardForward2; // 0: no team message
    int analysesBefore;               // earlier cycles counting the hearing cycles up
    int role;
    int roles = WorldModel::kWrittenRoles;
};

void PrintTo(const RoleCase& c, std::ostream* os)
{
    *os << c.name;
}

// Ball at the centre; teammates at 0.5 m are nearer than the agent at 3 m.
Layout agentFiveWith(std::vector<int> nearer)
{
    Layout layout{5, -3, 0, 0, 0, {}, {}};
    float y = -1.5f;
    for (int unum : nearer)
    {
        layout.mates.push_back({unum, -0.5f, y});
        y += 0.3f;
    }
    return layout;
}

const RoleCase ROLE_CASES[] = {
    {"NoneNearerIsForward1", agentFiveWith({}), 0, 0, 0, 1},
    {"TwoNearerIsCenter", agentFiveWith({2, 3}), 0, 0, 0, 3},
    {"GoalieGuardsAndLastNeverCount", agentFiveWith({1, 8, 9, 11}), 0, 0, 0, 1},
    {"SixNearerIsGuard6", agentFiveWith({2, 3, 4, 6, 7, 10}), 0, 0, 0, 9},
    {"HeardForwardsTwoNearerIsCenter", agentFiveWith({2, 3}), 6, 7, 0, 3},
    {"HeardForwardsThreeNearerIsGuard3", agentFiveWith({2, 3, 4}), 6, 7, 0, 6},
    {"HeldHeardForwardsTwoNearerIsCenter", agentFiveWith({6, 7}), 6, 7, 0, 3, WorldModel::kHeldRoles},
    {"HeldHeardForwardsFartherTheRestRankAfterThem", agentFiveWith({2, 3}), 6, 7, 0, 7,
     WorldModel::kHeldRoles},
    {"HeardForwardsNoneNearerIsCenter", agentFiveWith({}), 6, 7, 0, 3},
    {"HeardAsForward1", agentFiveWith({2, 3}), 5, 7, 0, 1},
    {"HeardAsForward2", agentFiveWith({2, 3}), 6, 5, 0, 2},
    {"GoalieAsForward2OneNearerIsForward2", agentFiveWith({2}), 6, 1, 0, 2},
    {"HeldGoalieAsForward2AnotherNearerIsCenter", agentFiveWith({2}), 6, 1, 0, 3, WorldModel::kHeldRoles},
    {"GoalieAsForward2AndAgentForward1", agentFiveWith({2}), 5, 1, 0, 1},
    {"FiveSilentCyclesFallBackToCount", agentFiveWith({}), 6, 7, 5, 1},
    {"FourSilentCyclesStillHeard", agentFiveWith({}), 6, 7, 4, 3},
    {"ATieGoesToTheLowerNumber", {5, 0, -2, 0, 0, {{4, 0, 2}}, {}}, 0, 0, 0, 2},
    {"ATieWithAHigherNumberIsWon", {5, 0, -2, 0, 0, {{6, 0, 2}}, {}}, 0, 0, 0, 1},
    {"HeldATieGoesToTheLowerNumber", {5, 0, -2, 0, 0, {{4, 0, 2}}, {}}, 0, 0, 0, 2, WorldModel::kHeldRoles},
    {"Goalie", {1, -14, 0, 0, 0, {{2, -0.5f, 0}}, {}}, 0, 0, 0, 0},
    {"Guard1", {8, -10, 0, 0, 0, {{2, -0.5f, 0}}, {}}, 6, 7, 0, 4},
    {"Guard2", {9, -10, 0, 0, 0, {}, {}}, 0, 0, 0, 5},
};

class RoleAssignment : public ::testing::TestWithParam<RoleCase>
{
};

TEST_P(RoleAssignment, ByBranchAndCount)
{
    const RoleCase& c = GetParam();
    PerceptionWorld w(c.layout.ownUnum);
    w.world().selectRoles(c.roles);
    place(w, c.layout);
    if (c.heardForward1 != 0)
    {
        hearForwards(w, c.heardForward1, c.heardForward2);
    }
    for (int i = 0; i < c.analysesBefore; ++i)
    {
        w.world().AnalysePlayerPosition();
    }
    w.world().AnalysePlayerPosition();
    EXPECT_EQ(w.world().getSelf().roleinteam, c.role);
}

INSTANTIATE_TEST_SUITE_P(Perception, RoleAssignment, ::testing::ValuesIn(ROLE_CASES),
                         [](const ::testing::TestParamInfo<RoleCase>& row) { return row.param.name; });

// Agent 5 at 3 m from the ball sees teammates 2 and 3 nearer; teammate 4 is nearer too, unseen, but the
// goalkeeper reported it 0.5 m from the ball: the agent is fourth, guard3, not a second centre.
struct HeardCase
{
    const char* name;
    float heardAgo;  // s before the analysis
    Placed reported; // the teammate of the message
    int role;
};

void PrintTo(const HeardCase& c, std::ostream* os)
{
    *os << c.name;
}

const HeardCase HEARD_CASES[] = {
    {"JustHeardCounts", 0.0f, {4, -0.5f, 0.6f}, 6},
    {"HeardASecondAgoCounts", 1.0f, {4, -0.5f, 0.6f}, 6},
    {"HeardTooLongAgoDoesNotCount", 1.2f, {4, -0.5f, 0.6f}, 3},
    {"HeardFartherThanTheAgentDoesNotCount", 0.0f, {4, -5.0f, 0.0f}, 3},
    {"HeardGuardNeverCounts", 0.0f, {8, -0.5f, 0.6f}, 3},
    {"TeammateInSightCountsOnce", 0.0f, {2, -0.5f, 0.6f}, 3},
};

class HeardTeammates : public ::testing::TestWithParam<HeardCase>
{
};

TEST_P(HeardTeammates, CountWhereTheGoalieLastReportedThemForASecond)
{
    const HeardCase& c = GetParam();
    PerceptionWorld w(5);
    place(w, agentFiveWith({2, 3}));
    w.world().setMySimTime(10.0f);
    hearForwards(w, 6, 7, c.reported);
    w.world().setMySimTime(10.0f + c.heardAgo);
    w.world().AnalysePlayerPosition();
    EXPECT_EQ(w.world().getSelf().roleinteam, c.role);
}

INSTANTIATE_TEST_SUITE_P(Perception, HeardTeammates, ::testing::ValuesIn(HEARD_CASES),
                         [](const ::testing::TestParamInfo<HeardCase>& row) { return row.param.name; });

// One layout seen alike by every field player that takes a role by its distance: with the held roles no two
// take one role.
struct SharedViewCase
{
    const char* name;
    float ballX, ballY;
    std::vector<Placed> players;      // numbers 2 to 7 and 10
    int heardForward1, heardForward2; // 0: no team message
};

void PrintTo(const SharedViewCase& c, std::ostream* os)
{
    *os << c.name;
}

const SharedViewCase SHARED_VIEW_CASES[] = {
    {"InARowWithoutAMessage",
     0,
     0,
     {{2, -1, 0}, {3, -2, 0}, {4, -3, 0}, {5, -4, 0}, {6, -5, 0}, {7, -6, 0}, {10, -7, 0}},
     0,
     0},
    {"HeardForwardsBehindTheRest",
     0,
     0,
     {{2, -1, 0}, {3, -2, 0}, {4, -3, 0}, {5, -4, 0}, {6, -5, 0}, {7, -6, 0}, {10, -7, 0}},
     7,
     10},
    {"HeardForwardsAmongTheRest",
     0,
     0,
     {{2, -1, 0}, {3, -2, 0}, {4, -3, 0}, {5, -4, 0}, {6, -5, 0}, {7, -6, 0}, {10, -7, 0}},
     4,
     2},
    {"GoalieAsForward2AndForward1Behind",
     0,
     0,
     {{2, -1, 0}, {3, -2, 0}, {4, -3, 0}, {5, -4, 0}, {6, -5, 0}, {7, -6, 0}, {10, -7, 0}},
     10,
     1},
    {"TwoAtTheSameDistance",
     2,
     1,
     {{2, 1, 1}, {3, 3, 1}, {4, 2, 3}, {5, 2, -1}, {6, -1, 1}, {7, 5, 1}, {10, -3, 1}},
     0,
     0},
};

class SharedView : public ::testing::TestWithParam<SharedViewCase>
{
};

TEST_P(SharedView, NoTwoFieldPlayersTakeOneRole)
{
    const SharedViewCase& c = GetParam();
    // One world per process: each player's view in turn, the others as its teammates.
    PerceptionWorld w(c.players.front().unum);
    WorldModel& wm = w.world();
    wm.selectRoles(WorldModel::kHeldRoles);
    wm.getBall().pos = salt::Vector3f(c.ballX, c.ballY, 0);
    for (const Placed& p : c.players)
    {
        wm.getTmm(p.unum - 1).setPos(salt::Vector3f(p.x, p.y, 0));
    }
    std::map<int, int> taken; // role -> number
    for (const Placed& p : c.players)
    {
        wm.getSelf().setUnum(p.unum);
        wm.getSelf().pos = salt::Vector3f(p.x, p.y, 0);
        if (c.heardForward1 != 0)
        {
            hearForwards(w, c.heardForward1, c.heardForward2);
        }
        wm.AnalysePlayerPosition();
        const int role = wm.getSelf().roleinteam;
        EXPECT_NE(role, ROLE_UNKNOWN) << "player " << p.unum;
        EXPECT_TRUE(taken.emplace(role, p.unum).second)
            << "players " << taken[role] << " and " << p.unum << " both take role " << role;
    }
}

INSTANTIATE_TEST_SUITE_P(Perception, SharedView, ::testing::ValuesIn(SHARED_VIEW_CASES),
                         [](const ::testing::TestParamInfo<SharedViewCase>& row) { return row.param.name; });

// Agent 5 and teammate 4 about as far from the ball, 4 seen a little nearer or farther and now and then not
// at all, one cycle to the next: the written roles swap forward1 and forward2 with the views, the held ones
// keep the first standing.
TEST(HeldRoles, ATeammateAsFarAsTheAgentFlickeringInViewLeavesTheRole)
{
    // One world per process: the written roles first, which leave the held standings untouched.
    PerceptionWorld w(5);
    WorldModel& wm = w.world();
    for (int solution : {WorldModel::kWrittenRoles, WorldModel::kHeldRoles, WorldModel::kHeldStandingRoles})
    {
        wm.selectRoles(solution);
        place(w, {5, -3, 0, 0, 0, {{4, -2.9f, 0.3f}}, {}});
        std::set<int> roles;
        const float views[] = {2.8f, 3.2f, 2.95f, 3.3f};
        for (int cycle = 0; cycle < 100; ++cycle)
        {
            wm.setMySimTime(10.0f + cycle * 0.02f);
            Player& mate = wm.getTmm(3);
            if (cycle % 7 == 6)
            {
                mate.setIsValid(false);
            }
            else
            {
                mate.setPos(salt::Vector3f(-views[cycle % 4], 0, 0));
            }
            wm.AnalysePlayerPosition();
            roles.insert(wm.getSelf().roleinteam);
        }
        if (solution != WorldModel::kWrittenRoles)
        {
            EXPECT_EQ(roles, std::set<int>{ROLE_FORWARD2}) << "roles " << solution;
        }
        else
        {
            EXPECT_EQ(roles, (std::set<int>{ROLE_FORWARD1, ROLE_FORWARD2}))
                << "the flicker the held roles mend";
        }
    }
}

// The goalkeeper names forward1 afresh in every message: with two players about as well placed, the written
// choice swaps with each view, the held one keeps its forward until another is clearly better placed.
TEST(HeldRoles, TheGoalieKeepsItsForwardsUntilAnotherIsClearlyBetterPlaced)
{
    PerceptionWorld w(1);
    WorldModel& wm = w.world();
    wm.selectRoles(WorldModel::kHeldRoles);
    // Ball at the centre: both approach it from behind, 2 m and 2.1 m off.
    place(w, {1, -14, 0, 0, 0, {{2, -2.0f, 0.2f}, {3, -2.1f, -0.2f}}, {}});
    wm.AnalysePlayerPosition();
    ASSERT_EQ(wm.getOurForward1(), &wm.getTmm(1));
    place(w, {1, -14, 0, 0, 0, {{2, -2.2f, 0.2f}, {3, -2.1f, -0.2f}}, {}});
    wm.AnalysePlayerPosition();
    EXPECT_EQ(wm.getOurForward1(), &wm.getTmm(1)) << "0.1 m farther than 3 is no reason to swap";
    place(w, {1, -14, 0, 0, 0, {{2, -3.0f, 0.2f}, {3, -2.1f, -0.2f}}, {}});
    wm.AnalysePlayerPosition();
    EXPECT_EQ(wm.getOurForward1(), &wm.getTmm(2)) << "0.9 m farther is";

    // Named afresh, as the written roles and roles 3 name them: the lower cost at once, either way.
    for (int solution : {WorldModel::kWrittenRoles, WorldModel::kHeldStandingRoles})
    {
        wm.selectRoles(solution);
        place(w, {1, -14, 0, 0, 0, {{2, -2.0f, 0.2f}, {3, -2.1f, -0.2f}}, {}});
        wm.AnalysePlayerPosition();
        EXPECT_EQ(wm.getOurForward1(), &wm.getTmm(1)) << "roles " << solution;
        place(w, {1, -14, 0, 0, 0, {{2, -2.2f, 0.2f}, {3, -2.1f, -0.2f}}, {}});
        wm.AnalysePlayerPosition();
        EXPECT_EQ(wm.getOurForward1(), &wm.getTmm(2)) << "roles " << solution;
    }
}

TEST(GoalieForwards, Forward1ApproachesFromBehindForward2CoversTheGoal)
{
    PerceptionWorld w(1);
    // Ball at the centre: forward2's point lies 2 m from it towards the own goal, at (-2, 0).
    place(w,
          {1, -14, 0, 0, 0, {{2, -0.5f, 0}, {3, 0.5f, 0}, {9, -0.1f, 0}, {4, -2.1f, 0.1f}, {11, -2, 0}}, {}});
    w.world().AnalysePlayerPosition();
    EXPECT_EQ(w.world().getOurForward1(), &w.world().getTmm(1));
    EXPECT_EQ(w.world().getOurForward2(), &w.world().getTmm(3));
}

// The taker of our kick-off may not touch the ball again: the goalkeeper makes another player forward1 until
// a player other than the taker reaches the ball, or 10 s have passed.
TEST(GoalieForwards, TheTakerOfOurSetPlayIsNoForwardUntilAnotherReachesTheBall)
{
    PerceptionWorld w(1);
    WorldModel& wm = w.world();
    wm.getFieldInfo().teamIndex = TI_LEFT;
    wm.getFieldInfo().playMode = PM_KickOff_Left;
    wm.setMySimTime(5.0f);
    place(w, {1, -14, 0, 0, 0, {{6, -0.2f, 0}, {7, -4.5f, -4}}, {}});
    wm.AnalysePlayerPosition();
    EXPECT_EQ(wm.getOurForward1(), &wm.getTmm(5)) << "the taker at the ball before its kick";

    wm.getFieldInfo().playMode = PM_PlayOn;
    place(w, {1, -14, 0, 4, 1.5f, {{6, 0.5f, 0}, {7, -4.5f, -4}}, {}});
    wm.AnalysePlayerPosition();
    EXPECT_EQ(wm.getOurForward1(), &wm.getTmm(6)) << "after the kick-off";
    wm.setMySimTime(12.0f);
    wm.AnalysePlayerPosition();
    EXPECT_EQ(wm.getOurForward1(), &wm.getTmm(6));

    place(w, {1, -14, 0, 4, 1.5f, {{6, 0.5f, 0}, {7, 3.8f, 1.4f}}, {}});
    wm.AnalysePlayerPosition();
    place(w, {1, -14, 0, 4, 1.5f, {{6, 3.9f, 1.2f}, {7, 3.5f, 1.0f}}, {}});
    wm.AnalysePlayerPosition();
    EXPECT_EQ(wm.getOurForward1(), &wm.getTmm(5)) << "player 7 has reached the ball";

    wm.getFieldInfo().playMode = PM_KickOff_Left;
    place(w, {1, -14, 0, 0, 0, {{6, -0.2f, 0}, {7, -4.5f, -4}}, {}});
    wm.AnalysePlayerPosition();
    wm.getFieldInfo().playMode = PM_PlayOn;
    place(w, {1, -14, 0, 4, 1.5f, {{6, 0.5f, 0}, {7, -4.5f, -4}}, {}});
    wm.AnalysePlayerPosition();
    ASSERT_EQ(wm.getOurForward1(), &wm.getTmm(6));
    wm.setMySimTime(22.1f);
    wm.AnalysePlayerPosition();
    EXPECT_EQ(wm.getOurForward1(), &wm.getTmm(5)) << "10 s after the kick-off";
}

TEST(GoalieForwards, Forward2PointNearTheGoal)
{
    struct Case
    {
        float ballX;  // on the x axis, the own goal centre at -15
        float pointX; // where forward2 should stand
    } cases[] = {{-13.5f, -14.5f}, {-12.0f, -14.0f}, {-15.0f, -15.0f}};
    // One world per process: the cases run one after another on the same records.
    PerceptionWorld w(1);
    for (const Case& c : cases)
    {
        place(w, {1,
                  10,
                  10,
                  c.ballX,
                  0,
                  {{4, c.pointX, 0.05f}, {6, c.pointX + 0.3f, 0}, {7, c.pointX - 0.3f, 0}},
                  {}});
        w.world().AnalysePlayerPosition();
        EXPECT_EQ(w.world().getOurForward2(), &w.world().getTmm(3)) << c.ballX;
    }
}

TEST(Hitout, OnlyWhenNoTeammateIsClearlyBetterPlaced)
{
    struct Case
    {
        float mateX; // the agent stands 1 m behind the ball, the teammate on the same line
        bool hitout;
    } cases[] = {{-1.05f, true}, {-0.9f, true}, {-0.75f, false}, {-3.0f, true}};
    PerceptionWorld w(8);
    for (const Case& c : cases)
    {
        place(w, {8, -1, 0, 0, 0, {{1, c.mateX, 0}}, {}});
        w.world().AnalysePlayerPosition();
        EXPECT_EQ(w.world().getHitout(), c.hitout) << c.mateX;
    }
}

TEST(Hitout, ATeammateOutOfSightButReportedCloserTakesItOverForASecond)
{
    // Guard 8 stands 1 m behind the ball; teammate 6, unseen, was reported 0.3 m behind it.
    PerceptionWorld w(8);
    place(w, {8, -1, 0, 0, 0, {}, {}});
    w.world().setMySimTime(20.0f);
    hearForwards(w, 6, 7, {6, -0.3f, 0.0f});
    w.world().AnalysePlayerPosition();
    EXPECT_FALSE(w.world().getHitout());
    w.world().setMySimTime(21.5f);
    w.world().AnalysePlayerPosition();
    EXPECT_TRUE(w.world().getHitout());
}

// Feeds one distance between the ball (at -10, 0) and its nearest opponent.
void feedDistance(PerceptionWorld& w, float distance)
{
    place(w, {5, -12, 0, -10, 0, {}, {{3, -10 + distance, 0}}});
    w.world().AnalysePlayerPosition();
    w.world().updatedBetweenBallandOpp();
}

TEST(BallOpponentWindow, TenEntriesAreTooFew)
{
    PerceptionWorld w(5);
    EXPECT_FALSE(w.world().Oppshooting());
    for (int i = 0; i < 10; ++i)
    {
        feedDistance(w, 0.1f);
    }
    EXPECT_FALSE(w.world().Oppshooting());
    EXPECT_FALSE(w.world().Oppreadyforshoot());
    feedDistance(w, 0.1f);
    EXPECT_TRUE(w.world().Oppreadyforshoot());
}

TEST(BallOpponentWindow, KeepsTheLastTwenty)
{
    PerceptionWorld w(5);
    feedDistance(w, 5.0f);
    for (int i = 0; i < 19; ++i)
    {
        feedDistance(w, 0.1f);
    }
    EXPECT_FALSE(w.world().Oppreadyforshoot());
    feedDistance(w, 0.1f);
    EXPECT_TRUE(w.world().Oppreadyforshoot());
}

TEST(BallOpponentWindow, ShootingWhenTheDistanceJumpsNearOurGoal)
{
    PerceptionWorld w(5);
    for (int i = 0; i < 15; ++i)
    {
        feedDistance(w, 0.2f);
    }
    feedDistance(w, 1.0f);
    EXPECT_TRUE(w.world().Oppshooting());
    // The agent nearer to the centre than the ball: not a shot it can stop.
    w.world().getSelf().pos = salt::Vector3f(-9, 0, 0);
    EXPECT_FALSE(w.world().Oppshooting());
}

} // namespace
