/*
 * Runs the agent program with chosen arguments and judges it from outside: by exit status, by the
 * text on its two output streams and by the log files it leaves. Each test writes a configuration
 * into a temporary folder, naming either a fake simulator's port or one that refuses connections,
 * so the result shows how far the program got and which endpoint it chose. Configuration and
 * simulator script have to be in place before the program starts, since it works from them as soon
 * as it runs. Tests that must act while the program runs hold an AgentProcess; the others call
 * runAgent and get the finished result.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "AgentProcess.h"
#include "FakeSimulator.h"
#include "TempFolder.h"
#include "TestConfig.h"

using kestro::test::AgentProcess;
using kestro::test::FakeSimulator;
using kestro::test::ProgramResult;
using kestro::test::RefusingPort;
using kestro::test::runAgent;
using kestro::test::TempFolder;
using kestro::test::TestConfig;

namespace
{
// Compared byte for byte with the end of standard output, so the uneven spacing and the closing
// blank line are part of what the tests expect.
std::string const kUsage = "\nusage: Kestro3D [options]\n"
                           "\noptions:\n"
                           " --help      prints this message.\n"
                           " --debug   start with debug mode.\n"
                           " --host=IP   IP of the server.\n"
                           " -t  the name of the team. \n"
                           "\n";

bool endsWith(std::string const& text, std::string const& end)
{
    // The length is compared first because the subtraction is unsigned: a text of 3 characters and
    // an end of 5 would give a huge start position, and compare would throw. An empty end matches
    // every text.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool contains(std::string const& text, std::string const& part)
{
    return text.find(part) != std::string::npos;
}

// MainLog on, so that an opened log leaves its file behind.
std::string configFor(int port, std::string const& host = "127.0.0.1")
{
    // Both endpoint keys are written in every case, so a test that overrides one of them on the
    // command line can also show that the other was kept.
    return TestConfig()
        .set("/Kestro/Logger/MainLog", "1")
        .set("/Kestro/server/host", host)
        .set("/Kestro/server/port", std::to_string(port))
        .xml();
}

// Runs the program against a fake simulator on the address, which ends the game and the link once the
// agent has announced itself.
ProgramResult playBriefly(TempFolder const& folder, FakeSimulator& simulator,
                          std::vector<std::string> const& args)
{
    // The script is set before the program starts, because runAgent comes back only with the
    // result of the whole run.
    simulator.sendOnConnect({"(time (now 600.00))(GS (t 600.00) (pm GameOver))"});
    // One frame from the agent is enough to end the link, so the program finishes by itself and no
    // test has to stop it.
    simulator.closeAfterFrames(1);
    return runAgent(folder, args);
}

// One command line that should end in the usage text. The status also selects the checks: only a
// status other than 0 demands a refusal on standard error, so refused has no effect beside status
// 0.
struct UsageCase
{
    std::vector<std::string> args;
    int status;
    std::string refused = {}; // the argument named as refused, when it is not the last
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of UsageCase. The quotes make blanks at the ends of an argument visible in a failure.
void PrintTo(UsageCase const& c, std::ostream* out)
{
    for (std::string const& arg : c.args)
    {
        *out << "'" << arg << "' ";
    }
}

// GoogleTest wants names that are unique and made of letters, digits and underscores. The index
// gives the first, the replacement by 'x' the second: case 3, "-u=3" with "--help", becomes
// "3_xux3_xxhelp". Without the index "-t=a;b" and "-t=a.b" would both be "_xtxaxb".
std::string caseName(::testing::TestParamInfo<UsageCase> const& info)
{
    std::string name = std::to_string(info.index);
    for (std::string const& arg : info.param.args)
    {
        name += "_";
        for (char ch : arg)
        {
            // The cast is needed where char is signed: isalnum is undefined for negative values,
            // and the two bytes after "caf" in one of the cases would be negative.
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : 'x';
        }
    }
    return name;
}

// Holds no state of its own; the type only ties the test body to its parameter list.
class UsageTest : public ::testing::TestWithParam<UsageCase>
{
};
} // namespace

TEST_P(UsageTest, PrintsUsageAndEndsBeforeAnyLogOpens)
{
    UsageCase const& c = GetParam();
    TempFolder folder;
    // Nothing answers on this port, and the object lives until the end of the test. A program that
    // went past the options would try it and print "connecting", which is checked below.
    RefusingPort nobody;
    folder.writeConfig(configFor(nobody.port()));
    ProgramResult const result = runAgent(folder, c.args);
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.exitCode, c.status);
    EXPECT_TRUE(endsWith(result.out, kUsage)) << result.out;
    EXPECT_FALSE(contains(result.out, "infoOn")) << result.out;
    EXPECT_FALSE(contains(result.out, "connecting")) << result.out;
    // The configuration turns MainLog on, so a missing folder means that the program ended before
    // it opened the log.
    EXPECT_FALSE(folder.exists("Logs"));
    if (c.status != 0)
    {
        // Taking the last argument suits lines whose final option is the bad one, such as "-t=ok"
        // with "-u=(5". For "-u" followed by "5" the case itself names "-u". The fallback needs at
        // least one argument, which every case with status 1 has.
        std::string const refused = c.refused.empty() ? c.args.back() : c.refused;
        // One line that names the option, with no function name before it; a control character in it is
        // written as \xHH.
        std::string named;
        // Builds the spelling expected in the message: a tab inside "-t=tab\there" turns into the
        // four characters \x09. Other characters, the bytes above 0x7f included, are expected
        // unchanged.
        for (char ch : refused)
        {
            named += ch == '\n'   ? std::string("\\x0a")
                     : ch == '\t' ? std::string("\\x09")
                                  : std::string(1, ch);
        }
        // rfind with position 0 looks at the start only, which makes this a test for a prefix
        // without a search through the rest.
        EXPECT_EQ(result.err.rfind("refused option \"" + named + "\": ", 0), 0u) << result.err;
        // The first newline has to be the last character, so there is one line. An empty text
        // would pass here, as both sides become npos; the prefix check before it rules that out.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    }
}

// Several values sit just beyond a limit or would look valid after a careless conversion:
// 4294967299 is 2^32 + 3 and would become player 3 in 32 bits, 65536 would become 0 in 16 bits,
// and "Sixteen_chars_xx" is one character over the limit of 15. Put the bad option last in a new
// case, or name it in the third field.
INSTANTIATE_TEST_SUITE_P(
    Options, UsageTest,
    ::testing::Values(UsageCase{{"--help"}, 0}, UsageCase{{"--host"}, 0}, UsageCase{{"--host="}, 0},
                      UsageCase{{"-u=3", "--help"}, 0}, UsageCase{{"--debug", "--help", "-u=3"}, 0},
                      // A -u or -t without its value is refused, and the options after it are not read.
                      UsageCase{{"-u"}, 1}, UsageCase{{"-u5"}, 1}, UsageCase{{"-u", "5"}, 1, "-u"},
                      UsageCase{{"-u="}, 1}, UsageCase{{"-t"}, 1}, UsageCase{{"-t="}, 1},
                      UsageCase{{"-t", "--help"}, 1, "-t"},
                      // A name that would move a log file or break the init command is refused.
                      UsageCase{{"-u=../x"}, 1}, UsageCase{{"-t=a b"}, 1}, UsageCase{{"-t=Blue)(x"}, 1},
                      UsageCase{{"-t=ok", "-u=(5"}, 1},
                      // Uniform numbers are 1 to 11, in decimal, and nothing else.
                      UsageCase{{"-u=0"}, 1}, UsageCase{{"-u=12"}, 1}, UsageCase{{"-u=-1"}, 1},
                      UsageCase{{"-u=99999999999"}, 1}, UsageCase{{"-u=4294967299"}, 1},
                      UsageCase{{"-u=abc"}, 1}, UsageCase{{"-u=5x"}, 1}, UsageCase{{"-u= 5"}, 1},
                      UsageCase{{"-u=+5"}, 1}, UsageCase{{"-u=5", "-u=011"}, 1},
                      // A value comes only after '='.
                      UsageCase{{"-unum=2"}, 1}, UsageCase{{"-u55"}, 1}, UsageCase{{"-tBlue"}, 1},
                      UsageCase{{"-team=x"}, 1},
                      // A team name is 1 to 15 letters, digits, '_' and '-'.
                      UsageCase{{"-t=Sixteen_chars_xx"}, 1}, UsageCase{{"-t=a;b"}, 1},
                      UsageCase{{"-t=\"q\""}, 1}, UsageCase{{"-t=tab\there"}, 1}, UsageCase{{"-t=line\n"}, 1},
                      UsageCase{{"-t=caf\xc3\xa9"}, 1}, UsageCase{{"-t=a.b"}, 1},
                      // The simulator knows robot types 0 to 4 only.
                      UsageCase{{"--type=5"}, 1}, UsageCase{{"--type="}, 1}, UsageCase{{"--type=01"}, 1},
                      UsageCase{{"--type=-1"}, 1},
                      // A port is a whole number from 1 to 65535, after '='.
                      UsageCase{{"--port"}, 1}, UsageCase{{"--port="}, 1}, UsageCase{{"--port=0"}, 1},
                      UsageCase{{"--port=65536"}, 1}, UsageCase{{"--port=999999"}, 1},
                      UsageCase{{"--port=abc"}, 1}, UsageCase{{"--port=3100x"}, 1},
                      UsageCase{{"--port=-1"}, 1}, UsageCase{{"--port 3100"}, 1},
                      UsageCase{{"--portx=3100"}, 1}),
    caseName);

// The argument list is empty and the option text is passed as the program's own name, so the usage
// text and the status can come from nothing but the scan of that name.
TEST(CommandLineTest, ProgramNameIsScannedLikeAnOption)
{
    struct ProgramCase
    {
        char const* name;
        int status;
    };
    for (ProgramCase const c : {ProgramCase{"--host", 0}, ProgramCase{"-u", 1}})
    {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        RefusingPort nobody;
        folder.writeConfig(configFor(nobody.port()));
        AgentProcess process(folder, {}, c.name);
        ProgramResult const result = process.wait();
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.exitCode, c.status);
        EXPECT_TRUE(endsWith(result.out, kUsage)) << result.out;
    }
}

TEST(CommandLineTest, HostOptionReplacesConfiguredHostAndKeepsPort)
{
    FakeSimulator simulator("127.0.0.2");
    TempFolder folder;
    folder.writeConfig(configFor(simulator.port(), "127.0.0.1"));
    ProgramResult const result = playBriefly(folder, simulator, {"--host=127.0.0.2"});
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.exitCode, 0);
    std::string const endpoint = "127.0.0.2:" + std::to_string(simulator.port());
    EXPECT_TRUE(contains(result.out, "connecting to TCP " + endpoint + "\n")) << result.out;
    EXPECT_TRUE(contains(result.out, "closed connection to " + endpoint + "\n")) << result.out;
    // The first init command may already be on its way when the simulator closes.
    std::vector<std::string> const frames = simulator.frames();
    // Has to stop the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().rfind("(scene ", 0), 0u) << frames.front();
}

// The configured port refuses connections and the simulator has another, so a run that followed
// the configuration would fail instead of ending with status 0 and a received frame.
TEST(CommandLineTest, PortOptionReplacesConfiguredPortAndKeepsHost)
{
    FakeSimulator simulator;
    RefusingPort configured;
    TempFolder folder;
    folder.writeConfig(configFor(configured.port()));
    std::string const port = std::to_string(simulator.port());
    ProgramResult const result = playBriefly(folder, simulator, {"--port=" + port});
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "connecting to TCP 127.0.0.1:" + port + "\n")) << result.out;
    EXPECT_FALSE(simulator.frames().empty());
}

// The valid "-u=3" stands between two unknown arguments, to show that the scan goes on after the
// first of them and still takes effect.
TEST(CommandLineTest, UnknownOptionsAreNamedOneLineEachAndTheRunGoesOn)
{
    FakeSimulator simulator;
    TempFolder folder;
    folder.writeConfig(configFor(simulator.port()));
    ProgramResult const result = playBriefly(folder, simulator, {"--hots=x", "-u=3", "5"});
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Only the start of standard error is fixed: the two lines come first and in the order of the
    // arguments, whatever the run writes afterwards.
    EXPECT_EQ(result.err.rfind("unknown option \"--hots=x\" ignored (--help lists the options)\n"
                               "unknown option \"5\" ignored (--help lists the options)\n",
                               0),
              0u)
        << result.err;
    // The 3 in the file name shows that the number was applied despite its neighbours.
    EXPECT_TRUE(folder.exists("Logs/MainLog3.log"));
}

TEST(CommandLineTest, WithoutOptionsUsesConfiguredEndpointAndPlainLogNames)
{
    FakeSimulator simulator;
    TempFolder folder;
    folder.writeConfig(configFor(simulator.port()));
    ProgramResult const result = playBriefly(folder, simulator, {});
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(
        contains(result.out, "connecting to TCP 127.0.0.1:" + std::to_string(simulator.port()) + "\n"));
    EXPECT_TRUE(folder.exists("Logs/MainLog.log"));
    EXPECT_FALSE(folder.exists("Logs/ActionLog.log"));
    // That line carries the team name, as the cases of the next test show, so it is absent when no
    // team is given.
    EXPECT_FALSE(contains(result.out, "uninum = "));
}

// Team and number both name the logs, whatever their order, so that the players of two teams sharing a
// folder do not share a file.
TEST(CommandLineTest, TeamNameAndUniformNumberNameTheLogs)
{
    // teamLine is null where no team is given, and the output is then not checked for it.
    struct Case
    {
        std::vector<std::string> args;
        char const* logFile;
        char const* teamLine;
    };
    // The underscore joins team and number only when both are present: "Blue" and 5 give "Blue_5",
    // while either alone follows "MainLog" directly. The last team name has 15 characters, the
    // longest accepted.
    Case const cases[] = {
        {{"-u=5", "-t=Blue"}, "Logs/MainLogBlue_5.log", "uninum = Blue\n"},
        {{"-t=Blue", "-u=5"}, "Logs/MainLogBlue_5.log", "uninum = Blue\n"},
        {{"-u=11"}, "Logs/MainLog11.log", nullptr},
        {{"-t=Blue"}, "Logs/MainLogBlue.log", "uninum = Blue\n"},
        {{"-u=1", "-t=Team_15-chars-x"}, "Logs/MainLogTeam_15-chars-x_1.log", "uninum = Team_15-chars-x\n"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.logFile);
        FakeSimulator simulator;
        TempFolder folder;
        folder.writeConfig(configFor(simulator.port()));
        ProgramResult const result = playBriefly(folder, simulator, c.args);
        ASSERT_TRUE(result.exited) << result.err;
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(folder.exists(c.logFile));
        if (c.teamLine != nullptr)
        {
            EXPECT_TRUE(contains(result.out, c.teamLine)) << result.out;
        }
    }
}

// A start that fails adds its own lines to the log and leaves the earlier match's lines in place.
TEST(CommandLineTest, FailedStartKeepsTheEarlierLog)
{
    // Declared outside the block because both runs must write to the same folder. The simulator
    // inside the block is gone before the second run starts.
    TempFolder folder;
    {
        FakeSimulator simulator;
        folder.writeConfig(configFor(simulator.port()));
        ProgramResult const played = playBriefly(folder, simulator, {"-u=5", "-t=Blue"});
        ASSERT_TRUE(played.exited) << played.err;
    }
    std::string const earlier = folder.read("Logs/MainLogBlue_5.log");
    // Makes sure that the first run left real content; with an empty text the prefix check at the
    // end would hold for any log.
    ASSERT_TRUE(contains(earlier, "All static modules are initialized.")) << earlier;
    RefusingPort nobody;
    folder.writeConfig(configFor(nobody.port()));
    // The same options as before, since they determine the log's file name.
    ProgramResult const failed = runAgent(folder, {"-u=5", "-t=Blue"});
    ASSERT_TRUE(failed.exited);
    EXPECT_EQ(failed.exitCode, 1);
    std::string const now = folder.read("Logs/MainLogBlue_5.log");
    // The old text must still be the beginning, and the size check after it demands that the
    // failed run added something.
    EXPECT_EQ(now.rfind(earlier, 0), 0u) << now;
    EXPECT_GT(now.size(), earlier.size());
}

TEST(CommandLineTest, RefusedSimulatorLinkEndsWithStatusOneAndOneLineNamingTheAddress)
{
    RefusingPort nobody;
    TempFolder folder;
    folder.writeConfig(configFor(nobody.port()));
    ProgramResult const result = runAgent(folder, {"-u=2"});
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.exitCode, 1);
    // The same sentence is expected on both streams: as the last line of standard output, where
    // other lines may come before it, and as the whole of standard error.
    std::string const failure =
        "connection failed with: 'Connection refused' at 127.0.0.1:" + std::to_string(nobody.port()) +
        ": is a simulator running there?\n";
    EXPECT_TRUE(endsWith(result.out, failure)) << result.out;
    EXPECT_EQ(result.err, failure);
}

// A player started before its simulator keeps trying to connect; a stop asked for meanwhile is no failure.
TEST(CommandLineTest, StopSignalDuringTheConnectRetriesEndsWithStatusZero)
{
    for (int const signal : {SIGINT, SIGTERM})
    {
        SCOPED_TRACE(strsignal(signal));
        RefusingPort nobody;
        TempFolder folder;
        // Built here instead of by configFor, which has no parameter for connectWait.
        folder.writeConfig(TestConfig()
                               .set("/Kestro/server/host", "127.0.0.1")
                               .set("/Kestro/server/port", std::to_string(nobody.port()))
                               .set("/Kestro/server/connectWait", "60")
                               .xml());
        // Started without waiting for its end, because the signal has to reach it while it is
        // still running.
        AgentProcess agent(folder, {"-u=2"});
        // Sent before the handler is in place, the signal would end the program by itself.
        ASSERT_TRUE(agent.catches(signal, std::chrono::seconds(10)));
        agent.sendSignal(signal);
        ProgramResult const result = agent.wait(std::chrono::seconds(10));
        ASSERT_TRUE(result.exited) << result.err;
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }
}

TEST(CommandLineTest, UnreadableConfigurationEndsWithStatusOneAndOneLineSayingWhereItLooked)
{
    struct Case
    {
        char const* content; // nullptr: no configuration at all
        // Only the opening of the bracketed reason, so the parser's own wording after it may vary.
        char const* problem;
    };
    for (Case const c :
         {Case{nullptr, "(No such file or directory)"},
          Case{"<Kestro><server>", "(not well-formed XML, line 1: "}, Case{"", "(not well-formed XML"}})
    {
        SCOPED_TRACE(c.problem);
        TempFolder folder;
        // Without this write the folder has no configuration file, and the program meets the
        // failed opening rather than a parser error.
        if (c.content != nullptr)
        {
            folder.writeConfig(c.content);
        }
        ProgramResult const result = runAgent(folder, {});
        ASSERT_TRUE(result.exited) << result.err;
        EXPECT_EQ(result.exitCode, 1);
        // The message is checked from both ends: path and reason at the start, the advice about
        // the folder at the end. What lies between is left open.
        std::string const looked = "no configuration at " + folder.path() + "/Configs/configure.xml ";
        EXPECT_EQ(result.err.rfind(looked + c.problem, 0), 0u) << result.err;
        EXPECT_TRUE(endsWith(result.err, "): kestro3d runs from the folder that holds Configs/\n"))
            << result.err;
        // libxml2's own lines are silenced: the one line is all.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        EXPECT_FALSE(contains(result.out, "Xpath")) << result.out;
    }
}
