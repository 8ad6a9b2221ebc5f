#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "AgentProcess.h"
#include "FakeSimulator.h"
#include "TempFolder.h"
#include "TestConfig.h"

using kestro::test::AgentProcess;
using kestro::test::FakeSimulator;
using kestro::test::TempFolder;
using kestro::test::TestConfig;
using namespace std::chrono_literals;

namespace
{
constexpr std::size_t kInitSteps = 9; // the scene command and eight init commands
const std::string kPlayOn = "(time (now 1.00))(GS (unum 3) (team left) (t 0.00) (pm PlayOn))"
                            "(HJ (n hj1) (ax 0.00))(HJ (n hj2) (ax 0.00))";

float velocityOf(std::string const& command, std::string const& effector)
{
    std::smatch match;
    if (!std::regex_search(command, match, std::regex("\\(" + effector + " ([-0-9.e]+)\\)")))
    {
        ADD_FAILURE() << effector << " missing in " << command;
        return 0.0f;
    }
    return std::stof(match[1]);
}
} // namespace

TEST(HeadJointsEndToEnd, InPlayOnTheHeadJointsFollowTheScanWithoutABall)
{
    FakeSimulator simulator;
    TempFolder folder;
    // Without behaviour the head request keeps its auto mode; head and action control run.
    TestConfig config;
    config.set("/Kestro/Module/BehaviorControl", "-1");
    config.set("/Kestro/server/port", std::to_string(simulator.port()));
    folder.writeConfig(config.xml());
    const std::size_t playSteps = 8;
    simulator.sendOnConnect(std::vector<std::string>(kInitSteps - 1 + playSteps, kPlayOn));
    AgentProcess agent(folder, {"-t=Blue", "-u=3"});
    ASSERT_TRUE(simulator.waitForFrames(kInitSteps + playSteps, 5000ms));
    simulator.closeConnection();
    EXPECT_FALSE(agent.wait(2000ms).timedOut);

    // With both joints held at 0, the velocities are ten times the targets in radians, capped at 40
    // degrees: the scan tilts the head down first, pauses, then turns it to the right.
    const float pitchTarget[] = {-22.5f, -45.0f, -45.0f, -45.0f, -45.0f, -45.0f, -45.0f, -45.0f};
    const float yawTarget[] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -20.0f, -40.0f, -60.0f};
    const std::vector<std::string> frames = simulator.frames();
    for (std::size_t step = 0; step < playSteps; ++step)
    {
        SCOPED_TRACE("play step " + std::to_string(step));
        const std::string& command = frames[kInitSteps + step];
        const auto expected = [](float targetDeg)
        {
            const float capped = targetDeg < -40.0f ? -40.0f : targetDeg;
            return capped * 3.14159265f / 180.0f * 10.0f;
        };
        EXPECT_NEAR(velocityOf(command, "he2"), expected(pitchTarget[step]), 2e-3f);
        EXPECT_NEAR(velocityOf(command, "he1"), expected(yawTarget[step]), 2e-3f);
    }
}
