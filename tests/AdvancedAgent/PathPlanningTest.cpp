/*
 * Runs the path planner, which simulates a robot pulled by its destination and pushed by
 * opponents, one position per cycle. In test() start, destination and opponents come from the
 * configuration, and the positions also go to matlab/data.m; in run() they come from the world
 * model and the plan message in MessageStorage. Either way the positions are thinned out to way
 * points, which are sent as the action message. The tests follow that chain from the raw positions
 * to the message and the file, and most of them shorten the simulation with simCycleMax.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "AdvancedAgent/AdvancedAgent.h"
#include "AdvancedAgent/MessageStorage.h"
#include "AdvancedAgent/PathPlanning.h"
#include "PlanningFixture.h"
#include "Utilities/StaticModule.h"

namespace
{
std::string const kKeys = "/Kestro/AdvancedAgent/PathPlanning/";

class PathPlanningTest : public PlanningFixture
{
  protected:
    static PathPlanning& planner() { return StaticModule<PathPlanning>::getInstance(); }
    static std::string actionMessage()
    {
        return StaticModule<MessageStorage>::getInstance().getPathPlanning2ActionMsg();
    }

    // One opponent, taken from the configuration.
    static kestro::test::TestConfig WithOpponent(float x, float y)
    {
        kestro::test::TestConfig config;
        config.set(kKeys + "OppPos[0]/x", std::to_string(x));
        config.set(kKeys + "OppPos[0]/y", std::to_string(y));
        // The default configuration holds a second opponent, which would otherwise act on the
        // robot too.
        config.erase(kKeys + "OppPos[1]");
        return config;
    }

    // Splits text at line ends. A final line end adds no empty entry, so the line counts checked
    // below are exact.
    static std::vector<std::string> lines(std::string const& text)
    {
        std::vector<std::string> result;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
        {
            result.push_back(line);
        }
        return result;
    }
};
} // namespace

TEST(MakeVector2fTest, UnitVectorOfAnAngleInDegrees)
{
    EXPECT_TRUE(Near(MakeVector2f(0.0f), salt::Vector2f(1.0f, 0.0f), 1e-6f));
    EXPECT_TRUE(Near(MakeVector2f(90.0f), salt::Vector2f(0.0f, 1.0f), 1e-6f));
    EXPECT_TRUE(Near(MakeVector2f(-135.0f), salt::Vector2f(-0.7071068f, -0.7071068f), 1e-6f));
}

TEST_F(PathPlanningTest, StraightRunWithoutOpponentsGivesWayPointsMessageAndDataFile)
{
    Start();
    planner().test();

    std::vector<salt::Vector2f> const& pos = planner().getMyPos();
    ASSERT_GT(pos.size(), 10u);
    EXPECT_EQ(planner().getOppNum(), 0);
    EXPECT_TRUE(planner().getOppPos().empty());
    // The destination alone pulls: along x, speed capped at the limit.
    for (std::size_t c = 1; c < pos.size(); ++c)
    {
        EXPECT_FLOAT_EQ(pos[c].y(), 0.0f);
        EXPECT_GT(pos[c].x(), pos[c - 1].x());
        EXPECT_LE(planner().getMyVel()[c].Length(), 0.5f + 1e-6f);
    }
    EXPECT_TRUE(Near(pos[1], salt::Vector2f(0.01f, 0.0f), 1e-6f)); // v = F dt m = 0.1, x = v dt
    EXPECT_LT((pos.back() - salt::Vector2f(1.0f, 0.0f)).Length(), 0.1f);
    // The run stops at the first position closer than 0.1 to the destination, so the last but one
    // must still be outside that radius.
    EXPECT_GE((pos[pos.size() - 2] - salt::Vector2f(1.0f, 0.0f)).Length(), 0.1f);
    EXPECT_NE(
        mainLog().find("All simulation finished. Simulation cycle  count = " + std::to_string(pos.size())),
        std::string::npos);

    // Every fourth position that has a successor, with the direction of motion there.
    std::vector<std::vector<float>> const sent = parseWayPoints(actionMessage());
    std::vector<salt::Vector2f> const& points = planner().getWayPoints();
    // Way points sit at indices 0, 4, 8 and so on up to size - 2, because the last position has no
    // successor to take a direction from. With 10 positions this is (10 - 2) / 4 + 1 = 3, with 9
    // it is 2.
    ASSERT_EQ(sent.size(), (pos.size() - 2) / 4 + 1);
    ASSERT_EQ(points.size(), sent.size());
    for (std::size_t k = 0; k < sent.size(); ++k)
    {
        EXPECT_TRUE(Near(points[k], pos[4 * k], 0.0f));
        EXPECT_TRUE(Near(salt::Vector2f(sent[k][0], sent[k][1]), pos[4 * k], 1e-4f)) << k;
        EXPECT_TRUE(Near(salt::Vector2f(sent[k][2], sent[k][3]), salt::Vector2f(1.0f, 0.0f), 1e-5f)) << k;
    }
    EXPECT_EQ(actionMessage().rfind("(WayPoints (w 0 0 1 0) (w ", 0), 0u);
    EXPECT_EQ(actionMessage().back(), ')');
    EXPECT_NE(mainLog().find("Parser::parserWayPoints-->Begin parsing..."), std::string::npos);

    std::vector<std::string> const file = lines(mFolder.read("matlab/data.m"));
    // Seven lines come before the positions when there are no opponents, then one line per
    // position and the closing brace.
    ASSERT_EQ(file.size(), 7 + pos.size() + 1);
    EXPECT_EQ(file[0], "%Kestro3D soccer simulation team.(2008)");
    EXPECT_EQ(file[1][0], '%');
    EXPECT_EQ(file[2], "MyStartPos = [0 0];");
    EXPECT_EQ(file[3], "DestPos = [1 0];");
    EXPECT_EQ(file[4], "OppPos = {");
    EXPECT_EQ(file[5], "};");
    EXPECT_EQ(file[6], "MyPos = {");
    EXPECT_EQ(file[7], "0 0");
    EXPECT_EQ(file[8], "0.01 0");
    EXPECT_EQ(file.back(), "};");
}

TEST_F(PathPlanningTest, StartAtTheDestinationEndsInCycleZeroWithoutMessage)
{
    // The start at 0 is only 0.05 away, already inside the stopping radius of 0.1, so the start
    // stays the only position.
    Start(PlanningConfig().set(kKeys + "DestPos/x", "0.05"));
    planner().test();
    EXPECT_EQ(planner().getMyPos().size(), 1u);
    EXPECT_NE(mainLog().find("Simulation cycle  count = 1"), std::string::npos);
    EXPECT_TRUE(planner().getWayPoints().empty());
    EXPECT_EQ(actionMessage(), "");
    std::vector<std::string> const file = lines(mFolder.read("matlab/data.m"));
    ASSERT_EQ(file.size(), 9u);
    EXPECT_EQ(file[7], "0 0");
    EXPECT_EQ(file[8], "};");
}

TEST_F(PathPlanningTest, WayPointsAreEveryFourthPositionWithASuccessor)
{
    // The destination is out of reach: at a speed of at most 0.5 and a time step of 0.1 the robot
    // moves no more than 0.05 per cycle. The cycle limit alone therefore decides how many
    // positions there are.
    Start(PlanningConfig().set(kKeys + "DestPos/x", "100"));
    struct Case
    {
        int positions;
        std::size_t wayPoints;
    };
    for (Case const& c : {Case{9, 2}, Case{10, 3}, Case{5, 1}, Case{6, 2}})
    {
        Reconfigure(PlanningConfig()
                        .set(kKeys + "DestPos/x", "100")
                        .set(kKeys + "simCycleMax", std::to_string(c.positions)));
        // The case with 5 positions sends nothing, so without this reset it would find the message
        // of the case before it.
        StaticModule<MessageStorage>::getInstance().resetAll();
        planner().test();
        ASSERT_EQ(planner().getMyPos().size(), static_cast<std::size_t>(c.positions));
        EXPECT_EQ(planner().getWayPoints().size(), c.wayPoints) << c.positions;
        // A single way point is no path: nothing is sent.
        EXPECT_EQ(parseWayPoints(actionMessage()).size(), c.wayPoints >= 2 ? c.wayPoints : 0u) << c.positions;
    }
}

TEST_F(PathPlanningTest, OpponentOnTheWayTurnsTheAimAwayFromIt)
{
    Start();
    struct Case
    {
        float oppY;
        char const* turn;
        float aimY;
    };
    // From (-5, 0) to (5, 0) past an opponent at (0, oppY): the aim turns by 30 degrees to the other side, to
    // the point whose projection on the way equals the opponent's.
    for (Case const& c :
         {Case{0.2f, "-->Anti-clock-wise", -2.88675f}, Case{-0.2f, "-->Clock-wise", 2.88675f}})
    {
        mMainLog.str("");
        // Two positions mean a single step, so the aim checked below is the one worked out at the
        // start point (-5, 0).
        Reconfigure(WithOpponent(0.0f, c.oppY).set(kKeys + "simCycleMax", "2"));
        planner().test();
        EXPECT_EQ(planner().getOppNum(), 1);
        EXPECT_EQ(planner().getNearestValidOpp(), 0);
        ASSERT_TRUE(planner().getNeedVirtualDestPos());
        EXPECT_TRUE(Near(planner().getVirtualDestPos(), salt::Vector2f(0.0f, c.aimY), 1e-3f)) << c.oppY;
        EXPECT_NE(mainLog().find(c.turn), std::string::npos) << c.oppY;
        // Aim and push both move the robot to the side away from the opponent.
        EXPECT_LT(planner().getMyPos()[1].y() * c.oppY, 0.0f);
    }
}

TEST_F(PathPlanningTest, OpponentOutsideTheConeOrBehindIsNoBlocker)
{
    Start();
    // Seen from the start (-5, 0), the first opponent is offset by (2, 3), about 56 degrees off
    // the way, and the second is directly behind. An index of -1 stands for no blocker.
    for (salt::Vector2f const opp : {salt::Vector2f(-3.0f, 3.0f), salt::Vector2f(-7.0f, 0.0f)})
    {
        Reconfigure(WithOpponent(opp.x(), opp.y()).set(kKeys + "simCycleMax", "2"));
        planner().test();
        EXPECT_EQ(planner().getNearestValidOpp(), -1) << opp;
        EXPECT_FALSE(planner().getNeedVirtualDestPos()) << opp;
    }
}

TEST_F(PathPlanningTest, OpponentAtOrInsideItsSizeStillPushesAway)
{
    Start();
    // At its edge (0.3 m) and inside it the force law has no finite value of its own.
    for (float const x : {-4.7f, -4.9f, -5.0f})
    {
        Reconfigure(WithOpponent(x, 0.0f).set(kKeys + "simCycleMax", "3"));
        planner().test();
        for (salt::Vector2f const& p : planner().getMyPos())
        {
            ASSERT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y())) << x;
        }
        // At distance 0 there is no direction to push in, so for that case only finite positions
        // are required. In the other two the first step must go backwards, away from the opponent.
        if (x > -5.0f)
        {
            EXPECT_LT(planner().getMyPos()[1].x(), -5.0f) << x;
        }
    }
}

TEST_F(PathPlanningTest, OpponentEntriesAreReadEachByItsOwnPosition)
{
    kestro::test::TestConfig config;
    // Entry 0 is switched off and has no coordinates, entry 1 keeps its default position and entry
    // 2 is new. The valid ones are packed, so entry 1 ends up at index 0 of getOppPos().
    config.set(kKeys + "OppPos[0]/isValid", "0");
    config.erase(kKeys + "OppPos[0]/x");
    config.erase(kKeys + "OppPos[0]/y");
    config.set(kKeys + "OppPos[1]/isValid", "1");
    config.set(kKeys + "OppPos[2]/isValid", "1");
    config.set(kKeys + "OppPos[2]/x", "3");
    config.set(kKeys + "OppPos[2]/y", "4");
    config.set(kKeys + "simCycleMax", "1");
    Start(config);
    planner().test();
    ASSERT_EQ(planner().getOppNum(), 2);
    EXPECT_TRUE(Near(planner().getOppPos()[0], salt::Vector2f(2.0f, -1.0f), 0.0f));
    EXPECT_TRUE(Near(planner().getOppPos()[1], salt::Vector2f(3.0f, 4.0f), 0.0f));
    std::vector<std::string> const file = lines(mFolder.read("matlab/data.m"));
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(file[5], "2 -1");
    EXPECT_EQ(file[6], "3 4");
}

TEST_F(PathPlanningTest, MissingDataFolderLeavesThePlanAlone)
{
    Start();
    // Without the folder the data file cannot be opened. That must only be logged, and the way
    // points must still be sent.
    std::filesystem::remove_all(mFolder.path() + "/matlab");
    planner().test();
    EXPECT_FALSE(mFolder.exists("matlab/data.m"));
    EXPECT_NE(mainLog().find("PathPlanning::prepareMFile()-->cannot open matlab/data.m"), std::string::npos);
    EXPECT_GE(parseWayPoints(actionMessage()).size(), 2u);
}

TEST_F(PathPlanningTest, RunWaitsForANewPlanMessage)
{
    Start();
    setSimTime(5.0f);
    // No plan message has been written yet, so run() stops after its check and never reaches
    // setCommonArg().
    planner().run();
    EXPECT_NE(mainLog().find("PathPlanning::checkMsg()"), std::string::npos);
    EXPECT_EQ(mainLog().find("PathPlanning::setCommonArg()"), std::string::npos);

    StaticModule<MessageStorage>::getInstance().setPlan2PathPlanningMsg("(Block (b -6 1))");
    // The message carries the stamp 5.0. One step later it no longer matches the current time and
    // is ignored, so the planner has to run in the same cycle in which the plan is written.
    setSimTime(5.02f);
    planner().run();
    EXPECT_EQ(mainLog().find("PathPlanning::setCommonArg()"), std::string::npos);
    EXPECT_EQ(actionMessage(), "");
}

TEST_F(PathPlanningTest, RunPlansFromTheAgentToTheBlockPoint)
{
    Start();
    setSimTime(7.5f);
    setSelf(1, -9.0f, 0.0f);
    // This is written after the clock is set, so its stamp equals the time at which run() looks at
    // it.
    StaticModule<MessageStorage>::getInstance().setPlan2PathPlanningMsg("(Block (b -8 0))");
    planner().run();
    EXPECT_NE(mainLog().find("Plan2PathPlanning message updated."), std::string::npos);
    std::vector<std::vector<float>> const sent = parseWayPoints(actionMessage());
    ASSERT_GE(sent.size(), 2u);
    EXPECT_TRUE(Near(salt::Vector2f(sent[0][0], sent[0][1]), salt::Vector2f(-9.0f, 0.0f), 1e-5f));
    EXPECT_TRUE(Near(planner().getMyPos().back(), salt::Vector2f(-8.0f, 0.0f), 0.1f));
    EXPECT_FALSE(mFolder.exists("matlab/data.m"));

    // A plan message without a block point gives nothing to plan for.
    StaticModule<MessageStorage>::getInstance().resetAll();
    // The clock moves on before the write, so the message counts as new and gets as far as the
    // parser. The reset above removed the earlier way points, so an empty action message
    // afterwards shows that nothing was sent.
    setSimTime(7.52f);
    StaticModule<MessageStorage>::getInstance().setPlan2PathPlanningMsg("(Block (b nonsense))");
    planner().run();
    EXPECT_NE(mainLog().find("No destination in the plan message."), std::string::npos);
    EXPECT_EQ(actionMessage(), "");
}

TEST_F(PathPlanningTest, RunawayCycleCountIsBounded)
{
    Start(PlanningConfig().set(kKeys + "simCycleMax", "2000000000").set(kKeys + "DestPos/x", "1"));
    // Only the arguments are read here and no simulation runs. The configured two billion still
    // fits a 32-bit int and is cut to 100000.
    planner().setCommonArg();
    EXPECT_EQ(planner().getSimCycleMax(), 100000);
}
