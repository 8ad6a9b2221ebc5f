/*
 * Runs the agent program through its init exchange and then sends it frames above the link's size
 * limit, singly and in a pair, each time followed by a normal one. The count of answers shows that
 * only normal frames are answered, and the error output shows one line for each skipped frame.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <string>
#include <vector>

#include "AgentProcess.h"
#include "FakeSimulator.h"
#include "TempFolder.h"
#include "TestConfig.h"

namespace kt = kestro::test;

// A frame over the link's limit costs only itself: the agent answers the frames around it and plays on.
TEST(TooLongFrame, IsSkippedAndTheAgentAnswersTheFramesAfterIt)
{
    std::string const perception = "(time (now 1.00))(GS (unum 3) (team left) (t 0.00) (pm BeforeKickOff))";
    // Starts like a normal message of 17 characters; the 20000 spaces bring it to the 20017 bytes
    // named in the error line.
    std::string const tooLong = "(time (now 1.02))" + std::string(20000, ' ');
    kt::FakeSimulator simulator;
    // One message for each init command; play begins with the answer to the eighth.
    simulator.setReplier(
        [&perception](std::size_t index, std::string const&) {
            // From index 9 on the replier is silent, so in play the agent receives only what the
            // test sends.
            return index >= 1 && index <= 8 ? std::vector<std::string>{perception}
                                            : std::vector<std::string>{};
        });
    kt::TempFolder folder;
    kt::TestConfig config;
    config.disableModules();
    config.set("/Kestro/server/port", std::to_string(simulator.port()));
    folder.writeConfig(config.xml());
    kt::AgentProcess agent(folder, {"-u=3", "-t=Blue"});

    // Ten frames are the scene, eight init commands and the first answer of play.
    ASSERT_TRUE(simulator.waitForFrames(10));
    ASSERT_TRUE(simulator.sendFrame(tooLong));
    ASSERT_TRUE(simulator.sendFrame(perception));
    ASSERT_TRUE(simulator.waitForFrames(11));
    // Two in a row check that skipping one leaves the link ready to skip the next.
    ASSERT_TRUE(simulator.sendFrame(tooLong));
    ASSERT_TRUE(simulator.sendFrame(tooLong));
    ASSERT_TRUE(simulator.sendFrame(perception));
    ASSERT_TRUE(simulator.waitForFrames(12));
    agent.sendSignal(SIGINT);

    kt::ProgramResult const result = agent.wait(std::chrono::milliseconds(2000));
    EXPECT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.exitCode, 0);
    std::vector<std::string> const frames = simulator.frames();
    // An exact count: ten from before, plus one for each of the two normal frames. An answer to a
    // long frame would raise it.
    ASSERT_EQ(frames.size(), 12u);
    EXPECT_EQ(frames[10], "(beam -4 1 0)");
    EXPECT_EQ(frames[11], "(beam -4 1 0)");
    std::string const line = "message too long (20017 bytes); skipped\n";
    // Compares the whole error output, so any other message fails the test too.
    EXPECT_EQ(result.err, line + line + line);
}
