// Whole recorded matches played by the kestro3d program with the shipped module and formation settings.
#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AgentProcess.h"
#include "FakeSimulator.h"
#include "Recording.h"
#include "TempFolder.h"

using kestro::test::AgentProcess;
using kestro::test::FakeSimulator;
using kestro::test::ProgramResult;
using kestro::test::TempFolder;
using namespace std::chrono_literals;

namespace
{
constexpr std::size_t kInitSteps = 9; // the scene command and eight init commands
constexpr std::size_t kInitAnswers = kInitSteps - 1;
// Then the answer to the last init command's message; frame kFramesBeforePlay + n answers message n of play.
constexpr std::size_t kFramesBeforePlay = kInitSteps + 1;
// Long enough for a cycle of the sanitizer build, short enough to name the message a hang sits on.
constexpr FakeSimulator::Millis kAnswerWait = 5000ms;
constexpr float kHalfLength = 15.0f; // m, the recordings' field
constexpr float kHalfWidth = 10.0f;  // m
constexpr std::size_t kReportedFaults = 5;

char const* const kEffectors[] = {"he1",  "he2",  "lae1", "lae2", "lae3", "lae4", "rae1", "rae2",
                                  "rae3", "rae4", "lle1", "lle2", "lle3", "lle4", "lle5", "lle6",
                                  "rle1", "rle2", "rle3", "rle4", "rle5", "rle6"};
// Robot type 4 adds its toes.
char const* const kToeEffectors[] = {"lle7", "rle7"};

std::set<std::string> effectorsOf(bool toes)
{
    std::set<std::string> effectors(std::begin(kEffectors), std::end(kEffectors));
    if (toes)
    {
        effectors.insert(std::begin(kToeEffectors), std::end(kToeEffectors));
    }
    return effectors;
}

struct Recording
{
    char const* file;
    int unum;         // the recorded player
    char const* team; // its team's name
    char const* name; // of the test case
};

void PrintTo(Recording const& recording, std::ostream* out)
{
    *out << recording.file << " as player " << recording.unum << " of " << recording.team;
}

// The shipped settings, talking to the given port; its logs go to the folder the agent runs in.
std::string shippedConfig(int port)
{
    std::ifstream in(std::string(KESTRO_TEST_DATA) + "/../../Configs/configure.xml");
    std::ostringstream text;
    text << in.rdbuf();
    std::regex const serverPort(R"((<server>[\s\S]*?<port>)[^<]*(</port>))");
    if (!std::regex_search(text.str(), serverPort))
    {
        return "";
    }
    return std::regex_replace(text.str(), serverPort, "$01" + std::to_string(port) + "$02",
                              std::regex_constants::format_first_only);
}

std::string playModeOf(std::string const& message)
{
    std::smatch match;
    static std::regex const mode(R"(\(pm ([^)]+)\))");
    return std::regex_search(message, match, mode) ? match[1].str() : "";
}

bool isBeamMode(std::string const& mode)
{
    return mode == "BeforeKickOff" || mode == "Goal_Left" || mode == "Goal_Right";
}

// Server messages before the recording starts: time runs up to it, and as on the server the third names
// the player's number and side (every recorded player played on the left).
std::vector<std::string> initAnswers(std::string const& firstMessage, int unum)
{
    std::smatch match;
    double start = 0.0;
    if (std::regex_search(firstMessage, match, std::regex(R"(\(time \(now ([-0-9.]+)\)\))")))
    {
        start = std::atof(match[1].str().c_str());
    }
    std::vector<std::string> answers;
    for (std::size_t k = 0; k < kInitAnswers; ++k)
    {
        std::ostringstream text;
        text.setf(std::ios::fixed);
        text.precision(2);
        text << "(time (now " << start - 0.02 * static_cast<double>(kInitAnswers - k) << "))(GS ";
        if (k == 2)
        {
            text << "(unum " << unum << ") (team left) ";
        }
        text << "(sl 0) (sr 0) (t 0.00) (pm BeforeKickOff))";
        answers.push_back(text.str());
    }
    return answers;
}

bool isFiniteNumber(std::string const& token, double& value)
{
    char* end = nullptr;
    value = std::strtod(token.c_str(), &end);
    return !token.empty() && *end == '\0' && std::isfinite(value);
}

struct Command
{
    std::string name;
    std::vector<std::string> arguments;
};

// Splits an answer into its flat commands; false when the parentheses do not pair or nest.
bool splitCommands(std::string const& answer, std::vector<Command>& commands)
{
    bool inside = false;
    std::string token;
    auto endToken = [&]()
    {
        if (token.empty())
        {
            return;
        }
        if (commands.back().name.empty())
        {
            commands.back().name = token;
        }
        else
        {
            commands.back().arguments.push_back(token);
        }
        token.clear();
    };
    for (char const c : answer)
    {
        if (c == '(')
        {
            if (inside)
            {
                return false;
            }
            inside = true;
            commands.emplace_back();
        }
        else if (c == ')')
        {
            if (!inside)
            {
                return false;
            }
            endToken();
            inside = false;
        }
        else if (c == ' ' || c == '\t' || c == '\n')
        {
            if (inside)
            {
                endToken();
            }
        }
        else if (!inside)
        {
            return false;
        }
        else
        {
            token += c;
        }
    }
    return !inside;
}

// The first fault of an answer, empty when it is sound: every effector of the robot driven once.
std::string faultOf(std::string const& answer, bool beamMode, bool toes = false)
{
    std::vector<Command> commands;
    if (!splitCommands(answer, commands))
    {
        return "parentheses unbalanced or nested, or text outside a command";
    }
    std::set<std::string> const effectors = effectorsOf(toes);
    std::set<std::string> driven;
    bool beamed = false;
    for (Command const& command : commands)
    {
        if (command.name == "say")
        {
            if (command.arguments.size() != 1 || command.arguments[0].size() > 20)
            {
                return "say without one message of at most 20 characters";
            }
            continue;
        }
        std::size_t arity = 1;
        if (command.name == "beam")
        {
            if (beamed)
            {
                return "two beams";
            }
            beamed = true;
            arity = 3;
        }
        else if (effectors.count(command.name) == 0)
        {
            return "unknown command \"" + command.name + "\"";
        }
        else if (!driven.insert(command.name).second)
        {
            return "effector " + command.name + " twice";
        }
        if (command.arguments.size() != arity)
        {
            return command.name + " with " + std::to_string(command.arguments.size()) + " values";
        }
        std::vector<double> values;
        for (std::string const& argument : command.arguments)
        {
            double value = 0.0;
            if (!isFiniteNumber(argument, value))
            {
                return command.name + " value \"" + argument + "\" is not a finite number";
            }
            values.push_back(value);
        }
        if (command.name == "beam" &&
            (values[0] > 0.0 || values[0] < -kHalfLength || std::fabs(values[1]) > kHalfWidth))
        {
            return "beam outside the own half";
        }
    }
    if (beamed != beamMode)
    {
        return beamMode ? "no beam in a beam mode" : "beam outside the beam modes";
    }
    if (driven.size() != effectors.size())
    {
        return std::to_string(driven.size()) + " of " + std::to_string(effectors.size()) +
               " effectors driven";
    }
    return "";
}

class MatchReplay : public testing::TestWithParam<Recording>
{
};

TEST_P(MatchReplay, AnswersEveryMessageSoundlyAndEndsCleanly)
{
    Recording const& recording = GetParam();
    std::vector<std::string> const messages = kestro::test::recordedMessages(recording.file);
    ASSERT_FALSE(messages.empty()) << recording.file;

    FakeSimulator simulator;
    TempFolder folder;
    std::string const config = shippedConfig(simulator.port());
    ASSERT_FALSE(config.empty()) << "no server port in the shipped configuration";
    folder.writeConfig(config);

    // Lockstep: each init command gets one answer, then each answer brings the next recorded message.
    std::vector<std::string> const init = initAnswers(messages.front(), recording.unum);
    simulator.setReplier(
        [&messages, &init](std::size_t index, std::string const&)
        {
            if (index >= 1 && index <= kInitAnswers)
            {
                return std::vector<std::string>{init[index - 1]};
            }
            if (index >= kInitSteps && index - kInitSteps < messages.size())
            {
                return std::vector<std::string>{messages[index - kInitSteps]};
            }
            return std::vector<std::string>{};
        });
    AgentProcess agent(folder, {"-u=" + std::to_string(recording.unum), std::string("-t=") + recording.team});

    // The last init command's message is answered too, in its before-kick-off mode.
    std::optional<std::string> const lastInitAnswer = simulator.waitForFrame(kInitSteps, kAnswerWait);
    ASSERT_TRUE(lastInitAnswer.has_value()) << "no answer to the last init command's message";
    EXPECT_EQ(faultOf(*lastInitAnswer, true), "") << *lastInitAnswer;
    std::size_t answered = 0;
    std::size_t faults = 0;
    for (; answered < messages.size(); ++answered)
    {
        std::string const mode = playModeOf(messages[answered]);
        std::optional<std::string> const answer =
            simulator.waitForFrame(kFramesBeforePlay + answered, kAnswerWait);
        if (!answer)
        {
            ADD_FAILURE() << "no answer to message " << answered << " (" << mode << ")";
            break;
        }
        std::string const fault = faultOf(*answer, isBeamMode(mode));
        if (!fault.empty() && ++faults <= kReportedFaults)
        {
            ADD_FAILURE() << "message " << answered << " (" << mode << "): " << fault << "\n" << *answer;
        }
    }
    EXPECT_EQ(faults, 0u);
    EXPECT_TRUE(agent.running()) << "after " << answered << " answers";

    agent.sendSignal(SIGINT);
    ProgramResult const result = agent.wait(5000ms);
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(result.exited) << "signal " << result.signal << "\n" << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(simulator.frames().size(), kFramesBeforePlay + messages.size());
}

// Each recording played from the recorded player's seat.
INSTANTIATE_TEST_SUITE_P(
    Recordings, MatchReplay,
    testing::Values(Recording{"match-labelled-type0.txt", 1, "ProbeA", "LabelledType0"},
                    // As player 3 the agent asks for robot type 0, so the toe sensors are foreign to it.
                    Recording{"match-labelled-type4.txt", 3, "ProbeA", "LabelledType4"},
                    Recording{"match-unlabelled-type1.txt", 2, "ProbeA", "UnlabelledType1"},
                    Recording{"single-type0-beforekickoff.txt", 1, "Probe", "SingleBeforeKickOff"}),
    [](testing::TestParamInfo<Recording> const& tested) { return std::string(tested.param.name); });

// Every play-mode name of the server in its order, the table's own "unknown", then play on and a name the
// server does not have, which keeps play on.
char const* const kEveryMode[] = {"BeforeKickOff",
                                  "KickOff_Left",
                                  "KickOff_Right",
                                  "PlayOn",
                                  "KickIn_Left",
                                  "KickIn_Right",
                                  "corner_kick_left",
                                  "corner_kick_right",
                                  "goal_kick_left",
                                  "goal_kick_right",
                                  "offside_left",
                                  "offside_right",
                                  "GameOver",
                                  "Goal_Left",
                                  "Goal_Right",
                                  "free_kick_left",
                                  "free_kick_right",
                                  "direct_free_kick_left",
                                  "direct_free_kick_right",
                                  "pass_left",
                                  "pass_right",
                                  "unknown",
                                  "PlayOn",
                                  "NoSuchMode"};
// Enough for a vision cycle and a change of engine in every mode.
constexpr std::size_t kMessagesPerMode = 6;

struct Seat
{
    char const* file;
    int unum;
    bool toes;        // the robot type that the uniform number asks for has toe joints
    char const* side; // what the game state tells
    char const* name; // of the test case
};

void PrintTo(Seat const& seat, std::ostream* out)
{
    *out << seat.file << " as player " << seat.unum << " on side " << (seat.side ? seat.side : "unknown");
}

// The recorded message with the given play mode, and the side told as the seat has it.
std::string withGameState(std::string const& message, std::string const& mode, char const* side)
{
    std::string text = std::regex_replace(message, std::regex(R"(\(pm [^)]+\))"), "(pm " + mode + ")");
    std::regex const team(R"(\(team (left|right)\) ?)");
    return std::regex_replace(text, team, std::string("(team ") + side + ") ");
}

class EveryPlayMode : public testing::TestWithParam<Seat>
{
};

TEST_P(EveryPlayMode, EveryMessageGetsACommandForEveryJoint)
{
    Seat const& seat = GetParam();
    std::vector<std::string> const recorded = kestro::test::recordedMessages(seat.file);
    ASSERT_GT(recorded.size(), kInitAnswers + kMessagesPerMode);
    std::vector<std::string> messages;
    std::vector<std::string> modes;
    for (std::size_t k = 0; k < kInitAnswers; ++k)
    {
        messages.push_back(withGameState(recorded[k], "BeforeKickOff", seat.side));
    }
    std::size_t next = kInitAnswers;
    for (char const* mode : kEveryMode)
    {
        for (std::size_t k = 0; k < kMessagesPerMode; ++k, ++next)
        {
            if (next == recorded.size())
            {
                next = kInitAnswers;
            }
            messages.push_back(withGameState(recorded[next], mode, seat.side));
            modes.push_back(mode);
        }
    }

    FakeSimulator simulator;
    TempFolder folder;
    std::string const config = shippedConfig(simulator.port());
    ASSERT_FALSE(config.empty()) << "no server port in the shipped configuration";
    folder.writeConfig(config);
    simulator.setReplier(
        [&messages](std::size_t index, std::string const&)
        {
            // Every frame but the scene command brings the next message: the init commands those of
            // registration, the answers those of play.
            if (index >= 1 && index <= messages.size())
            {
                return std::vector<std::string>{messages[index - 1]};
            }
            return std::vector<std::string>{};
        });
    AgentProcess agent(folder, {"-u=" + std::to_string(seat.unum), "-t=ProbeA"});

    std::size_t faults = 0;
    for (std::size_t played = 0; played < modes.size(); ++played)
    {
        std::optional<std::string> const answer =
            simulator.waitForFrame(kFramesBeforePlay + played, kAnswerWait);
        ASSERT_TRUE(answer.has_value()) << "no answer in " << modes[played] << " (message " << played << ")";
        std::string const fault = faultOf(*answer, isBeamMode(modes[played]), seat.toes);
        if (!fault.empty() && ++faults <= kReportedFaults)
        {
            ADD_FAILURE() << modes[played] << " (message " << played << "): " << fault << "\n" << *answer;
        }
    }
    EXPECT_EQ(faults, 0u);

    agent.sendSignal(SIGINT);
    ProgramResult const result = agent.wait(5000ms);
    EXPECT_TRUE(result.exited) << "signal " << result.signal << "\n" << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Sides, EveryPlayMode,
    testing::Values(Seat{"match-labelled-type0.txt", 3, false, "left", "Type0Left"},
                    Seat{"match-labelled-type0.txt", 3, false, "right", "Type0Right"},
                    // Player 4 asks for robot type 4, whose toes the recording's sensors report.
                    Seat{"match-labelled-type4.txt", 4, true, "left", "Type4Left"},
                    Seat{"match-labelled-type4.txt", 4, true, "right", "Type4Right"}),
    [](testing::TestParamInfo<Seat> const& tested) { return std::string(tested.param.name); });

} // namespace
