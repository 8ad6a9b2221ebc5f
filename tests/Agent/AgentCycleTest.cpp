#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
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

char const* const kScene = "(scene rsg/agent/nao/nao_hetero.rsg 0)";
char const* const kInit = "(init (unum 3)(teamname Blue))";
// Player 3's place in the own kick-off formation of the test configuration.
char const* const kBeam = "(beam -4 1 0)";
std::string const kPerception = "(time (now 1.00))(GS (unum 3) (team left) (t 0.00) (pm BeforeKickOff))";
// What a player whose init the server has not taken (yet) hears.
std::string const kUnsided = "(time (now 1.00))(GS (t 0.00) (pm BeforeKickOff))";
// A stopping signal ends the dialogue within the cycle; the bound leaves room for a loaded machine.
constexpr FakeSimulator::Millis kWithinACycle{100};

// With every module disabled the answers carry only what the agent cycle itself sends.
void writeConfig(TempFolder const& folder, FakeSimulator const& simulator)
{
    TestConfig config;
    config.disableModules();
    config.set("/Kestro/server/port", std::to_string(simulator.port()));
    folder.writeConfig(config.xml());
}

// Ended by itself within the wait, with the status and, as the last line on standard error, the line that
// says why, after closing its link.
void expectEnd(ProgramResult const& result, FakeSimulator const& simulator, int status,
               std::string const& line)
{
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, status);
    std::size_t const lastLine = result.err.rfind('\n', result.err.size() < 2 ? 0 : result.err.size() - 2);
    std::string const last = lastLine == std::string::npos ? result.err : result.err.substr(lastLine + 1);
    if (!line.empty())
    {
        EXPECT_EQ(last, line) << result.err;
    }
    std::string const closed = "closed connection to 127.0.0.1:" + std::to_string(simulator.port());
    EXPECT_NE(result.out.find(closed), std::string::npos) << result.out;
}

void expectOrderlyEnd(ProgramResult const& result, FakeSimulator const& simulator)
{
    expectEnd(result, simulator, 0, "");
}

// A simulator that closes before the game is over has crashed or dropped the player.
void expectLostLink(ProgramResult const& result, FakeSimulator const& simulator)
{
    expectEnd(result, simulator, 1, "the simulator closed the link\n");
}

// One message per init command, so that every init step reads exactly the answer to its own command.
FakeSimulator::Replier answerEachInit(std::string const& perception = kPerception)
{
    return [perception](std::size_t index, std::string const&)
    { return index == 0 ? std::vector<std::string>{} : std::vector<std::string>{perception}; };
}

// The same for the init commands only: the messages after them are the test's to send.
FakeSimulator::Replier answerTheInits(std::string const& perception)
{
    return [perception](std::size_t index, std::string const&)
    { return index == 0 || index > 8 ? std::vector<std::string>{} : std::vector<std::string>{perception}; };
}

} // namespace

TEST(AgentCycle, RegistersStepByStepThenAnswersEveryMessage)
{
    FakeSimulator simulator;
    simulator.setSilent(true);
    TempFolder folder;
    writeConfig(folder, simulator);
    AgentProcess agent(folder, {"-u=3", "-t=Blue"});

    ASSERT_TRUE(simulator.waitForFrames(2));
    // Each init command waits for the answer to the one before.
    for (std::size_t init = 1; init <= 8; ++init)
    {
        ASSERT_TRUE(simulator.waitForFrames(init + 1)) << init;
        EXPECT_FALSE(simulator.waitForFrames(init + 2, 50ms)) << "init " << init << " sent before its answer";
        ASSERT_TRUE(simulator.sendFrame(kPerception));
    }
    std::vector<std::string> const sequence = simulator.frames();
    ASSERT_GE(sequence.size(), 9u);
    EXPECT_EQ(sequence[0], kScene);
    for (std::size_t i = 1; i <= 8; ++i)
    {
        EXPECT_EQ(sequence[i], kInit) << i;
    }

    // No init command follows the last init command's message, so the agent answers it as in play.
    std::optional<std::string> const lastInitAnswer = simulator.waitForFrame(9);
    ASSERT_TRUE(lastInitAnswer.has_value());
    EXPECT_EQ(*lastInitAnswer, kBeam);
    // From then on, every message gets its answer.
    for (std::size_t message = 0; message < 5; ++message)
    {
        ASSERT_TRUE(simulator.sendFrame(kPerception));
        std::optional<std::string> const answer = simulator.waitForFrame(10 + message);
        ASSERT_TRUE(answer.has_value()) << message;
        EXPECT_EQ(*answer, kBeam);
    }

    simulator.closeConnection();
    ProgramResult const result = agent.wait(1000ms);
    expectLostLink(result, simulator);
    EXPECT_EQ(simulator.frames().size(), 15u);
}

// At the end of the game the simulator quits: the agent ends as after a stop.
TEST(AgentCycle, SimulatorClosingAfterTheGameIsOverEndsWithStatusZero)
{
    FakeSimulator simulator;
    simulator.setReplier(answerEachInit());
    TempFolder folder;
    writeConfig(folder, simulator);
    AgentProcess agent(folder, {"-u=3", "-t=Blue"});

    ASSERT_TRUE(simulator.waitForFrames(10));
    simulator.setSilent(true);
    ASSERT_TRUE(simulator.sendFrame("(time (now 600.00))(GS (t 600.00) (pm GameOver))"));
    ASSERT_TRUE(simulator.waitForFrames(11));
    simulator.closeConnection();
    ProgramResult const result = agent.wait(1000ms);
    expectOrderlyEnd(result, simulator);
    EXPECT_NE(result.out.find("the game is over\n"), std::string::npos) << result.out;
}

// The simulator refuses an init whose number is taken, or any init when the team is full, and then never
// names a side in its game state; the player would stand on as a ghost. It gives up once a second of the
// server's messages after the last init has named none.
TEST(AgentCycle, InitThatBringsNoSideEndsAsRefused)
{
    struct Case
    {
        std::vector<std::string> args;
        char const* line;
        std::size_t frames; // the scene, the eight inits and the answers to the messages without a side
    } const cases[] = {
        {{"-u=3", "-t=Blue"},
         "the simulator refused player 3 of team Blue: the number is taken or the team is full\n",
         9 + 50},
        // A twelfth player asks for no number, and has no place to beam to.
        {{"-t=Blue"},
         "the simulator refused a player of team Blue: the number is taken or the team is full\n",
         9},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.line);
        FakeSimulator simulator;
        simulator.setReplier(answerTheInits(kUnsided));
        TempFolder folder;
        writeConfig(folder, simulator);
        AgentProcess agent(folder, c.args);

        ASSERT_TRUE(simulator.waitForFrames(9));
        // The server's pace goes on whether or not the player answers, up to the refusal's count with the
        // answer to the last init: a player that ends with messages unread resets the link, and the reset
        // throws away those of its answers that the simulator has not yet read.
        for (int message = 1; message < 50 && simulator.sendFrame(kUnsided); ++message)
        {
        }
        ProgramResult const result = agent.wait(1000ms);
        expectEnd(result, simulator, 1, c.line);
        EXPECT_TRUE(simulator.waitForDisconnect());
        EXPECT_EQ(simulator.frames().size(), c.frames);
    }
}

// A player that reads its messages behind the server's pace, as on a loaded machine at start-up, sees the
// side named later than two messages after its init, and plays on.
TEST(AgentCycle, SideNamedLateAfterTheInitsPlaysOn)
{
    FakeSimulator simulator;
    simulator.setReplier(answerTheInits(kUnsided));
    TempFolder folder;
    writeConfig(folder, simulator);
    AgentProcess agent(folder, {"-u=3", "-t=Blue"});

    ASSERT_TRUE(simulator.waitForFrames(10));
    for (int message = 0; message < 30; ++message)
    {
        ASSERT_TRUE(simulator.sendFrame(kUnsided));
    }
    ASSERT_TRUE(simulator.sendFrame(kPerception));
    ASSERT_TRUE(simulator.sendFrame(kPerception));
    std::optional<std::string> const answer = simulator.waitForFrame(10 + 31);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, kBeam);

    simulator.closeConnection();
    expectLostLink(agent.wait(1000ms), simulator);
}

TEST(AgentCycle, SimulatorClosingDuringInitEndsTheAgent)
{
    FakeSimulator simulator;
    simulator.setReplier(answerEachInit());
    simulator.closeAfterFrames(4);
    TempFolder folder;
    writeConfig(folder, simulator);
    AgentProcess agent(folder, {"-u=3", "-t=Blue"});

    ProgramResult const result = agent.wait(1000ms);
    expectLostLink(result, simulator);
    EXPECT_EQ(simulator.frames().size(), 4u);
}

TEST(AgentCycle, InterruptDuringInitEndsTheWaitAndCloses)
{
    FakeSimulator simulator;
    simulator.setSilent(true);
    TempFolder folder;
    writeConfig(folder, simulator);
    AgentProcess agent(folder, {"-u=3", "-t=Blue"});

    // The agent now waits for the answer to its first init command.
    ASSERT_TRUE(simulator.waitForFrames(2));
    agent.sendSignal(SIGINT);

    EXPECT_TRUE(simulator.waitForDisconnect(kWithinACycle));
    ProgramResult const result = agent.wait(1000ms);
    expectOrderlyEnd(result, simulator);
    EXPECT_EQ(simulator.frames().size(), 2u);
}

// A player started by hand stops on Ctrl-C, and a launcher's SIGTERM ends it the same way, whether the
// signal finds it waiting for the simulator or busy answering.
TEST(AgentCycle, StopSignalEndsAPlayingAgentWithinACycle)
{
    struct Case
    {
        int signal;
        bool simulatorSilent; // the agent waits for a message when the signal comes
    } const cases[] = {{SIGINT, true}, {SIGINT, false}, {SIGTERM, true}, {SIGTERM, false}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.simulatorSilent ? ", waiting" : ", answering"));
        FakeSimulator simulator;
        // Lockstep: every frame from the last init command on brings the next message at once.
        simulator.setReplier([](std::size_t, std::string const&)
                             { return std::vector<std::string>{kPerception}; });
        TempFolder folder;
        writeConfig(folder, simulator);
        AgentProcess agent(folder, {"-u=3", "-t=Blue"});

        ASSERT_TRUE(simulator.waitForFrames(20));
        if (c.simulatorSilent)
        {
            simulator.setSilent(true);
            std::this_thread::sleep_for(50ms);
        }
        agent.sendSignal(c.signal);

        EXPECT_TRUE(simulator.waitForDisconnect(kWithinACycle));
        ProgramResult const result = agent.wait(1000ms);
        expectOrderlyEnd(result, simulator);
    }
}

// A launcher that never reads the agent's standard output must not stop its cycle: the prints that the
// full pipe cannot take are dropped, and their count is told at the end.
TEST(AgentCycle, StandardOutputThatNobodyReadsDoesNotStopTheAgent)
{
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    fcntl(ends[1], F_SETPIPE_SZ, 4096);
    std::string const filler(4096, '.');
    while (write(ends[1], filler.data(), filler.size()) > 0)
    {
    }
    FakeSimulator simulator;
    simulator.setReplier([](std::size_t, std::string const&)
                         { return std::vector<std::string>{kPerception}; });
    TempFolder folder;
    writeConfig(folder, simulator);
    AgentProcess agent(folder, {"-u=3", "-t=Blue"}, "kestro3d", "", ends[1]);
    close(ends[1]);

    EXPECT_TRUE(simulator.waitForFrames(200)) << simulator.frames().size() << " frames";
    agent.sendSignal(SIGTERM);
    ProgramResult const result = agent.wait(1000ms);
    close(ends[0]);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(std::regex_search(result.err, std::regex("^[1-9][0-9]* bytes of standard output and 0 of "
                                                         "standard error were dropped: nobody read them in "
                                                         "time\n$")))
        << result.err;
}

// A uniform number outside the team must not make the agent look up a formation place that does not exist.
TEST(AgentCycle, GameStateUnumOutsideTheTeamKeepsTheAgentRunning)
{
    std::string const perception = "(time (now 1.00))(GS (unum 12) (team left) (t 0.00) (pm BeforeKickOff))";
    FakeSimulator simulator;
    simulator.setReplier(answerEachInit(perception));
    TempFolder folder;
    writeConfig(folder, simulator);
    AgentProcess agent(folder, {"-t=Blue"});

    ASSERT_TRUE(simulator.waitForFrames(9));
    for (int message = 0; message < 3; ++message)
    {
        ASSERT_TRUE(simulator.sendFrame(perception));
    }
    simulator.closeConnection();
    ProgramResult const result = agent.wait(1000ms);
    expectLostLink(result, simulator);
    EXPECT_EQ(result.out.find("invalid value"), std::string::npos) << result.out;
}
