/*
 * Checks the store that passes text from the planner to path planning and from there to the
 * actions. A write replaces the text, and for the plan message it also records the simulation time
 * held by WorldModel, which the tests set by hand. Readers can thus tell a new message from an old
 * one by its stamp, not by its text.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "AdvancedAgent/MessageStorage.h"
#include "TempFolder.h"
#include "TestConfig.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"
#include "WorldModel/WorldModel.h"

namespace
{
class MessageStorageTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        mFolder.writeConfig(kestro::test::TestConfig().xml());
        mFolder.enter();
        // The order matters: the configuration file is in place before the parser starts, and
        // MainLog is registered before MessageStorage::init(), whose constructor message the first
        // test expects there.
        StaticModule<XMLParser>::init();
        StaticModule<Logger>::init();
        StaticModule<Logger>::getInstance().add("MainLog", new LogStream(&mMainLog, false));
        StaticModule<WorldModel>::init();
        StaticModule<MessageStorage>::init();
    }

    static MessageStorage& storage() { return StaticModule<MessageStorage>::getInstance(); }
    static void setSimTime(float time) { StaticModule<WorldModel>::getInstance().setMySimTime(time); }

    kestro::test::TempFolder mFolder;
    std::ostringstream mMainLog;
};
} // namespace

TEST_F(MessageStorageTest, StartsEmptyAndNeverWritten)
{
    EXPECT_EQ(mMainLog.str(), "MessageStorage::MessageStorage-->MessageStorage is constructed.\n");
    // A stamp of -1 marks a message that was never written.
    EXPECT_FLOAT_EQ(storage().getPlan2PathPlanningUpdateCycle(), -1.0f);
    EXPECT_EQ(storage().getPlan2PathPlanningMsg(), "");
    EXPECT_EQ(storage().getPathPlanning2ActionMsg(), "");
}

TEST_F(MessageStorageTest, WriteStampsWithSimulationTime)
{
    setSimTime(12.34f);
    storage().setPlan2PathPlanningMsg("(Block (b -6 2))");
    // A second write within the same cycle replaces the first text; nothing is queued or joined.
    storage().setPlan2PathPlanningMsg("(Block (b -7 1))");
    EXPECT_EQ(storage().getPlan2PathPlanningMsg(), "(Block (b -7 1))");
    EXPECT_FLOAT_EQ(storage().getPlan2PathPlanningUpdateCycle(), 12.34f);

    // The same text written later still counts as new.
    setSimTime(12.36f);
    storage().setPlan2PathPlanningMsg("(Block (b -7 1))");
    EXPECT_FLOAT_EQ(storage().getPlan2PathPlanningUpdateCycle(), 12.36f);

    storage().setPathPlanning2ActionMsg("(WayPoints (w 0 0 1 0))");
    EXPECT_EQ(storage().getPathPlanning2ActionMsg(), "(WayPoints (w 0 0 1 0))");
    // Writing one message leaves the other and its stamp alone.
    EXPECT_EQ(storage().getPlan2PathPlanningMsg(), "(Block (b -7 1))");
    EXPECT_FLOAT_EQ(storage().getPlan2PathPlanningUpdateCycle(), 12.36f);
}

TEST_F(MessageStorageTest, ResetEmptiesTextsButKeepsStamps)
{
    setSimTime(3.0f);
    storage().setPlan2PathPlanningMsg("(Block (b 1 2))");
    storage().setPathPlanning2ActionMsg("(WayPoints)");
    // Only the texts are cleared. The stamp stays at 3.0 and does not fall back to -1, so an empty
    // text can still carry the time of an earlier write.
    storage().resetAll();
    EXPECT_EQ(storage().getPlan2PathPlanningMsg(), "");
    EXPECT_EQ(storage().getPathPlanning2ActionMsg(), "");
    EXPECT_FLOAT_EQ(storage().getPlan2PathPlanningUpdateCycle(), 3.0f);
}
