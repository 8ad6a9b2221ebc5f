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
struct Case
{
    std::vector<std::string> arguments;
    std::string scene;      // first command: the robot type follows the uniform number
    std::string init;       // second command: uniform number and team name
    std::string mainLog;    // the suffix the last of -u and -t gave
    std::string stdoutLine; // empty when nothing is expected
    std::string stderrLine; // empty when nothing is expected
};

// Runs the agent until it has sent the scene and one init command, then ends it by closing the link.
ProgramResult RunUntilInit(const Case& c, TempFolder& folder, std::vector<std::string>& frames)
{
    FakeSimulator simulator;
    simulator.setSilent(true);
    simulator.closeAfterFrames(2);
    TestConfig config;
    config.set("/Kestro/server/port", std::to_string(simulator.port()));
    config.set("/Kestro/Logger/MainLog", "1");
    folder.writeConfig(config.xml());
    AgentProcess agent(folder, c.arguments);
    simulator.waitForFrames(2);
    ProgramResult result = agent.wait(5000ms);
    frames = simulator.frames();
    return result;
}
} // namespace

TEST(TeamAndUnum, CommandLineNamesTheAgentItsTeamAndItsLogs)
{
    const Case cases[] = {
        {{"-u=5", "-t=Blue"},
         "(scene rsg/agent/nao/nao_hetero.rsg 4)",
         "(init (unum 5)(teamname Blue))",
         "Logs/MainLogBlue_5.log",
         "uninum = Blue\n",
         ""},
        {{"-t=Blue", "-u=5"},
         "(scene rsg/agent/nao/nao_hetero.rsg 4)",
         "(init (unum 5)(teamname Blue))",
         "Logs/MainLogBlue_5.log",
         "uninum = Blue\n",
         ""},
        // A chosen robot type in place of the uniform number's, for drills of types 2 and 3.
        {{"-u=5", "--type=3"},
         "(scene rsg/agent/nao/nao_hetero.rsg 3)",
         "(init (unum 5)(teamname Kestro3D))",
         "Logs/MainLog5.log",
         "",
         ""},
        // Without a number: 0, for the simulator to choose, and a robot it can place.
        {{"--debug"},
         "(scene rsg/agent/nao/nao_hetero.rsg 0)",
         "(init (unum 0)(teamname Kestro3D))",
         "Logs/MainLog.log",
         "",
         "(OnLink) Robot model unknown\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments.front());
        TempFolder folder;
        std::vector<std::string> frames;
        const ProgramResult result = RunUntilInit(c, folder, frames);
        EXPECT_TRUE(result.exited) << result.err;
        ASSERT_GE(frames.size(), 2u);
        EXPECT_EQ(c.scene, frames[0]);
        EXPECT_EQ(c.init, frames[1]);
        EXPECT_TRUE(folder.exists(c.mainLog));
        if (!c.stdoutLine.empty())
        {
            EXPECT_NE(std::string::npos, result.out.find(c.stdoutLine)) << result.out;
        }
        else
        {
            EXPECT_EQ(std::string::npos, result.out.find("uninum = ")) << result.out;
        }
        if (!c.stderrLine.empty())
        {
            EXPECT_NE(std::string::npos, result.err.find(c.stderrLine)) << result.err;
        }
    }
}

// The number asked for may be taken: the one the server gives in the game state places the agent.
TEST(TeamAndUnum, NumberTheServerAssignsWinsOverTheOneAskedFor)
{
    std::string const perception = "(time (now 1.00))(GS (unum 7) (team left) (t 0.00) (pm BeforeKickOff))";
    FakeSimulator simulator;
    // One message for each init command, and the first of play after the last of them.
    simulator.setReplier(
        [&perception](std::size_t index, std::string const&) {
            return std::vector<std::string>(index == 8 ? 2 : index >= 1 && index < 8 ? 1 : 0, perception);
        });
    TempFolder folder;
    TestConfig config;
    config.disableModules();
    config.set("/Kestro/server/port", std::to_string(simulator.port()));
    config.set("/Kestro/Logger/MainLog", "1");
    folder.writeConfig(config.xml());
    AgentProcess agent(folder, {"-u=5"});

    ASSERT_TRUE(simulator.waitForFrames(10));
    simulator.closeConnection();
    ProgramResult const result = agent.wait(2000ms);
    EXPECT_TRUE(result.exited) << result.err;
    std::vector<std::string> const frames = simulator.frames();
    EXPECT_EQ(frames[1], "(init (unum 5)(teamname Kestro3D))");
    // Player 7's place in the own kick-off formation of the test configuration.
    EXPECT_EQ(frames[9], "(beam -8 1 0)");
    EXPECT_NE(folder.read("Logs/MainLog5.log")
                  .find("Parser::parseGameState-->the server assigned uniform number 7 in place of 5"),
              std::string::npos);
}
