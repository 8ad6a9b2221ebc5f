/*
 * Checks what the agent does at start-up and when a signal arrives. The StartupTest cases enter a
 * temporary folder, write a configuration there, start the logger or every static module, and
 * compare the printed lines and the files in Logs with what the configuration asks for. The
 * InterruptTest cases call the signal handler in child processes, or send a real signal to a
 * thread that is waiting in Net::GetMessage. Configuration has to be written before the modules
 * start, and a signal action has to be installed before its signal is sent.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Agent/Startup.h"
#include "FakeSimulator.h"
#include "Net/Net.h"
#include "TempFolder.h"
#include "TestConfig.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"

using kestro::test::FakeSimulator;
using kestro::test::TempFolder;
using kestro::test::TestConfig;

namespace
{
class StartupTest : public ::testing::Test
{
  protected:
    void SetUp() override { mFolder.enter(); }

    // Writes the file before the parser starts, and leaves the logger to the test, so that a test
    // can begin capturing output first.
    void configure(TestConfig const& config)
    {
        mFolder.writeConfig(config.xml());
        StaticModule<XMLParser>::init();
    }

    TempFolder mFolder;
};

std::string const kStars(62, '*');
} // namespace

TEST_F(StartupTest, OpensSevenLogsAsConfigured)
{
    // Covers three spellings of on and one of off; the logs not named here keep the test
    // configuration's default, which is off.
    configure(TestConfig()
                  .set("/Kestro/Logger/MainLog", "1")
                  .set("/Kestro/Logger/DebugLog", "true")
                  .set("/Kestro/Logger/OutputLog", "TRUE")
                  .set("/Kestro/Logger/ActionLog", "False"));
    // Capturing starts ahead of the logger so that its own line counts too: eight lines for seven
    // logs.
    testing::internal::CaptureStdout();
    StaticModule<Logger>::init();
    openLogs("7");
    std::string const announced = testing::internal::GetCapturedStdout();
    // The registry's own silent log first, then the seven in order; only the enabled OutputLog has no stamps.
    EXPECT_EQ(announced,
              "infoOn: 1\ninfoOn: 1\ninfoOn: 1\ninfoOn: 1\ninfoOn: 1\ninfoOn: 1\ninfoOn: 1\ninfoOn: 0\n");

    struct Expectation
    {
        char const* file;
        bool exists;
    };
    // The DebugLog key opens a file named Debug, so Debug7.log must exist and DebugLog7.log must
    // not.
    for (Expectation const& e :
         {Expectation{"Logs/MainLog7.log", true}, Expectation{"Logs/Debug7.log", true},
          Expectation{"Logs/OutputLog7.log", true}, Expectation{"Logs/ActionLog7.log", false},
          Expectation{"Logs/ParserLog7.log", false}, Expectation{"Logs/DebugLog7.log", false},
          Expectation{"Logs/BehaviorControlLog7.log", false}, Expectation{"Logs/TrainerLog7.log", false}})
    {
        EXPECT_EQ(mFolder.exists(e.file), e.exists) << e.file;
    }
    Logger& logger = StaticModule<Logger>::getInstance();
    logger["OutputLog"] << 0.5 << std::endl;
    logger["ActionLog"] << "dropped" << std::endl;
    logger.flush(); // the agent's logs reach their files once per cycle
    EXPECT_EQ(mFolder.read("Logs/OutputLog7.log"), "0.5\n");
    EXPECT_FALSE(logger["ActionLog"].isOutValid());
    // rfind with position 0 can match only at the very start, so this is a starts-with test.
    EXPECT_EQ(mFolder.read("Logs/Debug7.log").rfind("Kestro3D(2013) Logger file.\n", 0), 0u);
}

TEST_F(StartupTest, LogsAllOffCreateNoFiles)
{
    configure(TestConfig());
    testing::internal::CaptureStdout();
    StaticModule<Logger>::init();
    openLogs("");
    // An OutputLog that is off also announces 1, so all eight lines are alike here.
    std::string eightLines;
    for (int i = 0; i < 8; ++i)
    {
        eightLines += "infoOn: 1\n";
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), eightLines);
    EXPECT_FALSE(mFolder.exists("Logs"));
}

TEST_F(StartupTest, MainLogRecordsCompletedStartUp)
{
    // Does not use configure, because initStaticModules is to start the parser along with the
    // other modules.
    mFolder.writeConfig(
        TestConfig().set("/Kestro/Logger/MainLog", "1").set("/Kestro/Logger/ParserLog", "1").xml());
    std::vector<std::string> args = {"kestro3d", "--debug", "-u=4"};
    // The pointers lead into the strings of args, which must stay alive and unchanged until
    // initStaticModules returns.
    std::vector<char*> argv;
    for (std::string& arg : args)
    {
        argv.push_back(arg.data());
    }
    testing::internal::CaptureStdout();
    initStaticModules(static_cast<int>(argv.size()), argv.data());
    testing::internal::GetCapturedStdout();

    std::string const mainLog = mFolder.read("Logs/MainLog4.log");
    std::size_t const marker = mainLog.find("\n[000000][cycle interval= ");
    std::size_t const done = mainLog.find(". initStaticModules-->All static modules are initialized.\n");
    std::size_t const stars = mainLog.find(". " + kStars + "\n");
    // A failed find gives npos, the largest size_t, which would let the order checks below pass;
    // hence the asserts first.
    ASSERT_NE(marker, std::string::npos) << mainLog;
    ASSERT_NE(done, std::string::npos) << mainLog;
    ASSERT_NE(stars, std::string::npos) << mainLog;
    EXPECT_LT(marker, done);
    EXPECT_LT(done, stars);
    EXPECT_NE(mFolder.read("Logs/ParserLog4.log").find("\n[000000][cycle interval= "), std::string::npos);
}

TEST_F(StartupTest, MissingLogKeyEndsStartUp)
{
    configure(TestConfig().erase("/Kestro/Logger/TrainerLog"));
    StaticModule<Logger>::init();
    // openLogs ends the process, so it runs in a child. A key set to off is accepted, but a
    // missing one is fatal; the empty pattern accepts any error output.
    EXPECT_EXIT(openLogs(""), ::testing::ExitedWithCode(1), "");
}

// Each in a child process, where the flag starts set.
TEST(InterruptTest, OnlySigintAndSigtermClearLoopFlagForGood)
{
    struct Case
    {
        std::vector<int> signals;
        bool loopAfter;
    } const cases[] = {{{SIGINT}, false},
                       {{SIGTERM}, false},
                       {{SIGHUP, SIGUSR1, SIGPIPE}, true},
                       {{SIGINT, SIGHUP}, false},
                       {{SIGTERM, SIGINT}, false}};
    for (Case const& c : cases)
    {
        // The parent cannot see the child's gLoop, so the exit code carries it: 1 while the flag
        // is still set, 0 once it is cleared. The handler is called as a plain function, so no
        // signal's default action comes into play.
        EXPECT_EXIT(
            {
                for (int signal : c.signals)
                {
                    handler(signal);
                }
                std::exit(gLoop == 1 ? 1 : 0);
            },
            ::testing::ExitedWithCode(c.loopAfter ? 1 : 0), "")
            << c.signals.front();
    }
}

// Written from a signal handler, hence the type. Nothing sets it back to 1, so another test that
// needs it set must do so itself.
volatile std::sig_atomic_t gTestRunning = 1;

void clearTestRunning(int)
{
    gTestRunning = 0;
}

struct InterruptedWait
{
    bool received = false;
    // A value no simulator sends, to show that a wait without a message leaves the string alone.
    std::string msg = "kept";
    std::chrono::steady_clock::duration waited{};
};

// A link to a simulator waits for a message; 30 ms on, this thread gets the signal, which onSignal
// handles, and 30 ms after that the simulator sends frame, if there is one.
InterruptedWait waitThroughSignal(int signal, void (*onSignal)(int),
                                  volatile std::sig_atomic_t const* runFlag, std::string const& frame)
{
    // The zeroed structure leaves SA_RESTART off, so a blocking call that the handler interrupts
    // may fail with EINTR rather than resume. The action is installed before the thread starts,
    // since the default action of these signals would end the test program.
    struct sigaction interrupt = {};
    interrupt.sa_handler = onSignal;
    sigemptyset(&interrupt.sa_mask);
    EXPECT_EQ(sigaction(signal, &interrupt, nullptr), 0);

    FakeSimulator simulator;
    Net link("127.0.0.1", simulator.port());
    testing::internal::CaptureStdout();
    EXPECT_TRUE(link.Init());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(simulator.waitForConnection());
    link.SetWaitLimit(5.0);
    link.SetRunFlag(runFlag);

    // Taken here because inside the lambda it would name the helper thread. pthread_kill then aims
    // at the waiting thread, where a signal to the whole process could land on either.
    pthread_t const waiting = pthread_self();
    std::thread later(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            pthread_kill(waiting, signal);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            if (!frame.empty())
            {
                simulator.sendFrame(frame);
            }
        });
    InterruptedWait result;
    auto const start = std::chrono::steady_clock::now();
    result.received = link.GetMessage(result.msg);
    result.waited = std::chrono::steady_clock::now() - start;
    // The lambda holds references to locals and to frame, so it must finish before they go out of
    // scope.
    later.join();
    return result;
}

TEST(InterruptTest, SignalThatClearsTheRunFlagEndsTheWait)
{
    // With no frame to come, only the signal or the five-second limit can end this wait.
    InterruptedWait const wait = waitThroughSignal(SIGUSR1, clearTestRunning, &gTestRunning, "");
    EXPECT_FALSE(wait.received);
    EXPECT_EQ(wait.msg, "kept");
    // Far below the wait limit: the interruption, not the limit, ended the wait.
    EXPECT_LT(wait.waited, std::chrono::seconds(2));
}

TEST(InterruptTest, SigintDuringWaitLetsWaitGoOn)
{
    // A link without a run flag.
    InterruptedWait const wait = waitThroughSignal(SIGINT, handler, nullptr, "(time (now 0.02))");
    EXPECT_TRUE(wait.received);
    EXPECT_EQ(wait.msg, "(time (now 0.02))");
    // Shows that the handler did run, although the wait outlasted it.
    EXPECT_EQ(gLoop, 0);
}
