/*
 * Runs the agent program against a fake simulator, once with --sync and once without, and checks
 * the end of the frames it sends. firstFrames carries out a whole run, from configuration to exit,
 * and returns what the simulator received, so the two runs share no state.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "AgentProcess.h"
#include "FakeSimulator.h"
#include "TempFolder.h"
#include "TestConfig.h"

using kestro::test::AgentProcess;
using kestro::test::FakeSimulator;
using kestro::test::ProgramResult;
using kestro::test::TempFolder;
using kestro::test::TestConfig;
using namespace std::chrono_literals;

namespace
{
// The frames the agent sends in its first cycles: the scene, the init commands and answers of play.
std::vector<std::string> firstFrames(std::vector<std::string> const& arguments)
{
    std::string const perception = "(time (now 1.00))(GS (unum 7) (team left) (t 0.00) (pm BeforeKickOff))";
    FakeSimulator simulator;
    // The scene command, index 0, gets no reply; each later frame gets one perception, which
    // prompts the agent's next frame.
    simulator.setReplier([&perception](std::size_t index, std::string const&)
                         { return std::vector<std::string>(index == 0 ? 0 : 1, perception); });
    TempFolder folder;
    TestConfig config;
    config.disableModules();
    config.set("/Kestro/server/port", std::to_string(simulator.port()));
    folder.writeConfig(config.xml());
    AgentProcess agent(folder, arguments);
    // Sixteen frames are the scene, eight init commands and seven answers of play, so each phase
    // is covered.
    EXPECT_TRUE(simulator.waitForFrames(16));
    simulator.closeConnection();
    ProgramResult const result = agent.wait(2000ms);
    EXPECT_TRUE(result.exited) << result.err;
    // Read after the agent has ended, so there may be more than sixteen.
    return simulator.frames();
}

bool endsWithSyn(std::string const& frame)
{
    // The length is tested first because size() - 5 would wrap round for a shorter frame.
    return frame.size() >= 5 && frame.compare(frame.size() - 5, 5, "(syn)") == 0;
}
} // namespace

TEST(SyncOption, EveryFrameEndsWithSynOnlyInSyncMode)
{
    std::vector<std::string> const synced = firstFrames({"-u=7", "--sync"});
    ASSERT_GE(synced.size(), 16u);
    EXPECT_EQ(synced[0], "(scene rsg/agent/nao/nao_hetero.rsg 1)(syn)");
    EXPECT_EQ(synced[1], "(init (unum 7)(teamname Kestro3D))(syn)");
    for (std::string const& frame : synced)
    {
        EXPECT_TRUE(endsWithSyn(frame)) << frame;
        // The first (syn) must also be the last five characters, which rules out a second one. In
        // the 39-character init frame above it is found at 34.
        EXPECT_EQ(frame.find("(syn)"), frame.size() - 5) << frame;
    }

    std::vector<std::string> const plain = firstFrames({"-u=7"});
    ASSERT_GE(plain.size(), 16u);
    EXPECT_EQ(plain[0], "(scene rsg/agent/nao/nao_hetero.rsg 1)");
    for (std::string const& frame : plain)
    {
        EXPECT_EQ(frame.find("(syn)"), std::string::npos) << frame;
    }
}
