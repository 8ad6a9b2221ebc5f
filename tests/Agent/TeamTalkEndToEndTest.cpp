#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "AgentProcess.h"
#include "FakeSimulator.h"
#include "Recording.h"
#include "TempFolder.h"
#include "TestConfig.h"
#include "Utilities/TeamMessage.h"

using kestro::test::AgentProcess;
using kestro::test::FakeSimulator;
using kestro::test::ProgramResult;
using kestro::test::TempFolder;
using kestro::test::TestConfig;
using namespace std::chrono_literals;

namespace
{
constexpr std::size_t kInitSteps = 9; // the scene command and eight init commands
constexpr std::size_t kPlayerOneMessages = 60;

// Every module disabled: the answers carry only the beam and say commands.
void writeConfig(TempFolder const& folder, FakeSimulator const& simulator)
{
    TestConfig config;
    config.disableModules();
    config.set("/Kestro/server/port", std::to_string(simulator.port()));
    config.set("/Kestro/Logger/ActionLog", "1");
    folder.writeConfig(config.xml());
    folder.write("Logs/.keep", "");
}

// The recorded match of player 1 of the left side, with teammates 2 and 3 added to every vision.
std::vector<std::string> playerOneMessages()
{
    std::vector<std::string> messages = kestro::test::recordedMessages("match-labelled-type0.txt");
    messages.resize(std::min(messages.size(), kPlayerOneMessages));
    for (std::string& line : messages)
    {
        const std::size_t see = line.find("(See ");
        if (see != std::string::npos)
        {
            line.insert(see + 5, "(P (team ProbeA) (id 2) (head (pol 4.00 30.00 -8.00))) "
                                 "(P (team ProbeA) (id 3) (head (pol 3.00 -20.00 -10.00))) ");
        }
    }
    return messages;
}

// The message of a say command: "(say " + 20 characters + ")" and a line end.
std::optional<std::string> sayOf(std::string const& answer)
{
    const std::size_t at = answer.find("(say ");
    if (at == std::string::npos)
    {
        return std::nullopt;
    }
    const std::size_t end = answer.find(")\n", at);
    if (end == std::string::npos)
    {
        return std::string();
    }
    return answer.substr(at + 5, end - at - 5);
}

struct Position
{
    float x;
    float y;
};

// The position logged after label in the action log, as "(x, y, z)".
std::optional<Position> loggedPosition(std::string const& log, std::string const& label)
{
    const std::regex pattern(std::regex_replace(label, std::regex(R"([()\\])"), R"(\$&)") +
                             R"(\(([-0-9.]+), ([-0-9.]+), [-0-9.]+\))");
    std::smatch match;
    if (!std::regex_search(log, match, pattern))
    {
        return std::nullopt;
    }
    return Position{std::stof(match[1]), std::stof(match[2])};
}

void expectAt(std::optional<Position> const& logged, salt::Vector3f const& expected, char const* what)
{
    ASSERT_TRUE(logged.has_value()) << what;
    EXPECT_NEAR(logged->x, expected.x(), 2e-3f) << what;
    EXPECT_NEAR(logged->y, expected.y(), 2e-3f) << what;
}
} // namespace

TEST(TeamTalkEndToEnd, PlayerOneReportsByScheduleAndPlayerThreeHearsItself)
{
    // Player 1 plays through the recorded messages, answering each with a beam and maybe a say.
    FakeSimulator speakerSimulator;
    TempFolder speakerFolder;
    writeConfig(speakerFolder, speakerSimulator);
    speakerSimulator.sendOnConnect(playerOneMessages());
    AgentProcess speaker(speakerFolder, {"-t=ProbeA", "-u=1"});
    ASSERT_TRUE(speakerSimulator.waitForFrames(kPlayerOneMessages + 1, 5000ms));
    speakerSimulator.closeConnection();
    EXPECT_FALSE(speaker.wait(2000ms).timedOut);

    const std::vector<std::string> answers = speakerSimulator.frames();
    std::optional<std::string> aboutThree;
    int says = 0;
    for (std::size_t step = 0; step + kInitSteps < answers.size(); ++step)
    {
        const std::optional<std::string> said = sayOf(answers[step + kInitSteps]);
        if (!said)
        {
            continue;
        }
        ++says;
        SCOPED_TRACE("play step " + std::to_string(step));
        ASSERT_EQ(said->size(), 20u);
        EXPECT_EQ((*said)[0], 'l');
        EXPECT_EQ((*said)[1], '0' + TeamMessage::scheduledTeammate(static_cast<int>(step)));
        if ((*said)[1] == '3' && !aboutThree)
        {
            aboutThree = said;
        }
    }
    // Only teammates 2 and 3 are seen: at most four says in every twenty steps.
    EXPECT_GE(says, 4);
    EXPECT_LE(says, 12);
    ASSERT_TRUE(aboutThree.has_value());
    TeamMessage report;
    ASSERT_TRUE(report.decode(*aboutThree));

    // Player 3 hears it in a cycle in which it sees the ball but no landmark.
    FakeSimulator listenerSimulator;
    TempFolder listenerFolder;
    writeConfig(listenerFolder, listenerSimulator);
    std::vector<std::string> toListener(kInitSteps,
                                        "(time (now 1.00))(GS (unum 3) (team left) (t 0.00) (pm PlayOn))");
    toListener.push_back("(time (now 1.02))(GS (t 0.02) (pm PlayOn))(See (B (pol 2.00 10.00 -20.00)))"
                         "(hear 1.02 -30.00 " +
                         *aboutThree + ")");
    toListener.push_back("(time (now 1.04))(GS (t 0.04) (pm PlayOn))");
    listenerSimulator.sendOnConnect(toListener);
    AgentProcess listener(listenerFolder, {"-t=ProbeA", "-u=3"});
    ASSERT_TRUE(listenerSimulator.waitForFrames(kInitSteps));
    // Player 3 answers nothing in play (no module runs, and it never talks); give it its messages' time.
    EXPECT_FALSE(listenerSimulator.waitForFrames(kInitSteps + 1, 300ms));
    listenerSimulator.closeConnection();
    const ProgramResult listenerResult = listener.wait(2000ms);
    EXPECT_FALSE(listenerResult.timedOut);
    for (std::string const& frame : listenerSimulator.frames())
    {
        EXPECT_EQ(frame.find("(say "), std::string::npos) << frame;
    }

    const std::string log = listenerFolder.read("Logs/ActionLogProbeA_3.log");
    EXPECT_NE(log.find("Hear Successful!"), std::string::npos);
    expectAt(loggedPosition(log, "Hearing: selfpos: "), report.targetPos, "heard own position");
    // Unable to localise, player 3 takes the heard positions of itself and the ball.
    expectAt(loggedPosition(log, "Selfpos: "), report.targetPos, "own position");
    expectAt(loggedPosition(log, "Ballpos: "), report.ballPos, "ball position");
}
