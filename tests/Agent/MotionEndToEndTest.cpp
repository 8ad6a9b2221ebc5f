#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AgentProcess.h"
#include "FakeSimulator.h"
#include "Recording.h"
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

// Player 3's place in the own kick-off formation of the test configuration.
char const* const kBeam = "(beam -4 1 0)";
// Where the play modes of the recorded match begin (0-based message numbers).
constexpr std::size_t kFirstKickOff = 78;
constexpr std::size_t kFirstPlayOn = 178;
constexpr std::size_t kFirstKickIn = 337;
// The agent's answer to recorded message n is its frame n + 1: frame 0 is the scene command and
// frames 1 to 8 the init commands, answered with messages 0 to 7.
constexpr std::size_t kFrameOfMessage = 1;

// Effector name to value; the say and beam commands are skipped.
std::map<std::string, float> jointVelocities(std::string const& answer)
{
    std::map<std::string, float> values;
    std::istringstream in(answer);
    std::string part;
    while (std::getline(in, part, ')'))
    {
        std::istringstream item(part.substr(part.find('(') + 1));
        std::string name;
        float value = 0.0f;
        if (item >> name >> value && name != "beam" && name != "say")
        {
            values.emplace(name, value);
        }
    }
    return values;
}

bool legsMove(std::map<std::string, float> const& velocities)
{
    for (auto const& entry : velocities)
    {
        if ((entry.first.rfind("lle", 0) == 0 || entry.first.rfind("rle", 0) == 0) && entry.second != 0.0f)
        {
            return true;
        }
    }
    return false;
}

// The motion modules built so far; the behaviour plays, nothing kicks or gets up.
class MotionEndToEnd : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        mMessages = kestro::test::recordedMessages("match-labelled-type0.txt");
        // The recording is player 1's; here the server gives the agent the number 3 it asks for.
        for (std::string& message : mMessages)
        {
            std::size_t const at = message.find("(GS (unum 1)");
            if (at != std::string::npos)
            {
                message.replace(at, 12, "(GS (unum 3)");
            }
        }
        ASSERT_GT(mMessages.size(), kFirstKickIn);
        TestConfig config;
        config.set("/Kestro/Module/BehaviorControl", "0");
        config.set("/Kestro/Module/HeadControl", "1");
        config.set("/Kestro/Module/WalkingEngine", "1");
        config.set("/Kestro/Module/ActionControl", "1");
        config.set("/Kestro/Module/SpecialAction", "1");
        config.set("/Kestro/Module/KickEngine", "0");
        config.set("/Kestro/Module/GetupEngine", "-1");
        config.set("/Kestro/Logger/ActionLog", "1");
        config.set("/Kestro/server/port", std::to_string(mSimulator.port()));
        mFolder.writeConfig(config.xml());

        // Message n answers frame n + 1; the last init step also gets the first message of play.
        std::vector<std::string> const& messages = mMessages;
        mSimulator.setReplier(
            [&messages](std::size_t index, std::string const&)
            {
                std::vector<std::string> replies;
                if (index >= 1 && index <= 8)
                {
                    replies.push_back(messages[index - 1]);
                }
                if (index >= 8 && index < messages.size())
                {
                    replies.push_back(messages[index]);
                }
                return replies;
            });
    }

    // Plays the recorded match up to the given message and returns every frame the agent sent.
    std::vector<std::string> playUntil(std::size_t lastMessage)
    {
        AgentProcess agent(mFolder, {"-u=3", "-t=ProbeA"});
        EXPECT_TRUE(mSimulator.waitForFrames(lastMessage + kFrameOfMessage + 1, 20000ms));
        std::vector<std::string> frames = mSimulator.frames();
        mSimulator.closeConnection();
        ProgramResult const result = agent.wait(2000ms);
        EXPECT_TRUE(result.exited) << result.err;
        return frames;
    }

    FakeSimulator mSimulator;
    TempFolder mFolder;
    std::vector<std::string> mMessages;
};

TEST_F(MotionEndToEnd, BeforeKickOffBeamsAndTakesTheInitPosture)
{
    std::vector<std::string> const frames = playUntil(kFirstKickOff - 1);
    int postureCycles = 0;
    // From message 10 on the side is known and the beam goes to the own kick-off formation.
    for (std::size_t message = 10; message < kFirstKickOff; ++message)
    {
        std::string const& answer = frames.at(message + kFrameOfMessage);
        ASSERT_EQ(answer.rfind(std::string(kBeam) + "(he2 ", 0), 0u) << answer;
        std::map<std::string, float> const velocities = jointVelocities(answer);
        EXPECT_EQ(velocities.size(), 22u) << answer;
        // The shoulders go down toward -90 degrees at the posture's limit, unless the posture has just
        // reported done and drives nothing in this cycle.
        if (velocities.at("lae1") == -6.981f && velocities.at("rae1") == -6.981f)
        {
            ++postureCycles;
        }
        else
        {
            EXPECT_EQ(velocities.at("lae1"), 0.0f) << answer;
        }
    }
    // Ten cycles of posture in every eleven.
    EXPECT_GE(postureCycles, 10 * static_cast<int>(kFirstKickOff - 10) / 11 - 1);
}

TEST_F(MotionEndToEnd, PlayOnWalkRequestsMoveTheLegs)
{
    std::vector<std::string> const frames = playUntil(kFirstKickIn - 1);
    int movingCycles = 0;
    for (std::size_t message = kFirstPlayOn; message < kFirstKickIn; ++message)
    {
        std::string const& answer = frames.at(message + kFrameOfMessage);
        EXPECT_EQ(answer.find("(beam "), std::string::npos) << answer;
        std::map<std::string, float> const velocities = jointVelocities(answer);
        EXPECT_EQ(velocities.size(), 22u) << answer;
        if (legsMove(velocities))
        {
            ++movingCycles;
        }
    }
    std::string const log = mFolder.read("Logs/ActionLogProbeA_3.log");
    EXPECT_NE(log.find("Action Type :walk"), std::string::npos);
    EXPECT_GE(movingCycles, static_cast<int>(kFirstKickIn - kFirstPlayOn) * 9 / 10);
}

} // namespace
