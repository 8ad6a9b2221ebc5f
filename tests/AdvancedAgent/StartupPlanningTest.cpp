/*
 * Runs the agent's real start-up in a temporary folder, then reads the main log from disk to check
 * that the planning services were constructed in the expected order and that no planning has
 * begun.
 */
#include <gtest/gtest.h>

#include <string>

#include "Agent/Startup.h"
#include "TempFolder.h"
#include "TestConfig.h"

TEST(StartupPlanningTest, PlanningServicesAreCreatedLastInTheirOrder)
{
    kestro::test::TempFolder folder;
    folder.writeConfig(kestro::test::TestConfig().set("/Kestro/Logger/MainLog", "1").xml());
    folder.enter();
    char program[] = "kestro3d";
    char* argv[] = {program, nullptr};
    testing::internal::CaptureStdout();
    initStaticModules(1, argv);
    testing::internal::GetCapturedStdout();

    std::string const log = folder.read("Logs/MainLog.log");
    std::size_t at = 0;
    for (char const* line : {"PlanManager::PlanManager()-->A PlanManager is constructed.",
                             "AdvancedAgent::AdvancedAgent()-->An AdvancedAgent is constructed.",
                             "PathPlanning::PathPlanning()-->A PathPlanning is constructed.",
                             "MessageStorage::MessageStorage-->MessageStorage is constructed.",
                             "initStaticModules-->All static modules are initialized."})
    {
        // Each search begins where the previous line was found, so a line logged too early is not
        // found and fails. The assertion must stop the test here, as npos would be useless as the
        // next starting point.
        std::size_t const found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line;
        at = found;
    }
    // Created, but nothing ran: no data file and no trace of a plan.
    EXPECT_FALSE(folder.exists("matlab/data.m"));
    EXPECT_EQ(log.find("PathPlanning::setCommonArg()"), std::string::npos);
}
