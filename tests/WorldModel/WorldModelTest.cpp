/*
 * Checks the world model right after it is built and at the edges of its player tables. The
 * fixture puts a configuration into a fresh folder and starts the configuration reader and then
 * the model, with no logger. The first test reads the whole starting state, the second passes
 * values through setters, and the third expects a wrong player index to abort the process with a
 * message.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

#include "TempFolder.h"
#include "TestConfig.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"
#include "WorldModel/WorldModel.h"

namespace
{
// The world model is built before the logger exists: only the configuration is there.
class WorldModelConstruction : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The order counts: the configuration is written and its folder entered before the reader
        // starts, and the model is built last, on top of the reader.
        mFolder.writeConfig(kestro::test::TestConfig().xml());
        mFolder.enter();
        StaticModule<XMLParser>::init();
        StaticModule<WorldModel>::init();
    }

    static WorldModel& world() { return StaticModule<WorldModel>::getInstance(); }

    kestro::test::TempFolder mFolder;
};
} // namespace

TEST_F(WorldModelConstruction, HoldsNumberedUnseenPlayersAndNoState)
{
    for (int i = 0; i < WorldModel::TEAM_SIZE; ++i)
    {
        // Indices start at 0 and shirt numbers at 1, so index 0 holds number 1 and index 10 holds
        // number 11.
        EXPECT_EQ(i + 1, world().getTmm(i).GetUnum());
        EXPECT_EQ(i + 1, world().getOpp(i).GetUnum());
        EXPECT_FALSE(world().getTmm(i).isValid());
        EXPECT_FALSE(world().getOpp(i).isValid());
        EXPECT_NE(&world().getTmm(i), &world().getOpp(i));
    }
    EXPECT_EQ(0, world().getSelf().GetUnum());
    // The first forward already points at teammate index 0, while the other player pointers start
    // as null.
    EXPECT_EQ(&world().getTmm(0), world().getOurForward1());
    EXPECT_EQ(nullptr, world().getOurForward2());
    EXPECT_EQ(nullptr, world().getOppTeamNearestToBall());
    EXPECT_EQ(nullptr, world().getOurTeamNearestToBall());
    EXPECT_EQ(nullptr, world().getPlayerNearestToBall());
    EXPECT_FALSE(world().CanLocalize());
    EXPECT_FALSE(world().SeeBall());
    EXPECT_FALSE(world().getVisionState());
    EXPECT_FALSE(world().getHitout());
    EXPECT_FALSE(world().getPrepareFlag());
    EXPECT_EQ(0.0f, world().getMySimTime());
    EXPECT_FLOAT_EQ(30.0f, world().getFieldInfo().fieldLength);
    EXPECT_TRUE(world().getConvexHullManager().GetConvexHull().empty());
    EXPECT_NE(&world().getConvexHullManager(), &world().getSafeConvexHullManager());
}

TEST_F(WorldModelConstruction, ParserSettersReachTheModel)
{
    world().setMySimTime(12.34f);
    world().VisionOn();
    EXPECT_FLOAT_EQ(12.34f, world().getMySimTime());
    EXPECT_TRUE(world().getVisionState());
}

TEST_F(WorldModelConstruction, PlayerIndexOutsideTheTeamStopsTheProcess)
{
    // Index 10 is the last one accepted; 11 and -1 below are the nearest wrong values on either
    // side.
    EXPECT_EQ(11, world().getTmm(10).GetUnum());
    // The message goes to standard output; the death test reads standard error.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            world().getTmm(11);
        },
        ::testing::KilledBySignal(SIGABRT), "WorldModel::getTmm-->Error! No teammate with index  11\n");
    // The statement runs in the death test's child process, so redirecting standard output there
    // leaves the test's own output alone.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            world().getOpp(-1);
        },
        ::testing::KilledBySignal(SIGABRT), "WorldModel::getOpp-->Error! No opponent with index  -1\n");
}
