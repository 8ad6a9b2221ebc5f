#include <gtest/gtest.h>

#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "Utilities/LogFile.h"
#include "Utilities/LogNull.h"
#include "Utilities/Logger.h"
#include "Utilities/OnlineTimer.h"
#include "salt/Matrix.h"
#include "salt/Vector3f.h"

using kestro::test::TempFolder;

namespace
{
std::vector<std::string> lines(std::string const& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        result.push_back(line);
    }
    return result;
}

std::regex const kPrefixed("  \\d+:\\d{3}:\\d{3}\\. (.*)");

// The written text of a time-stamped line, or "<no prefix>" when the line has none.
std::string afterPrefix(std::string const& line)
{
    std::smatch match;
    return std::regex_match(line, match, kPrefixed) ? match[1].str() : "<no prefix>";
}

class LogFileTest : public ::testing::Test
{
  protected:
    void SetUp() override { mFolder.enter(); }

    // Everything the log wrote, once its buffer is flushed.
    std::string contents(std::string const& relative) { return mFolder.read(relative); }

    // The lines after the three banner lines.
    std::vector<std::string> body(std::string const& relative)
    {
        std::vector<std::string> all = lines(contents(relative));
        return std::vector<std::string>(all.begin() + std::min<std::size_t>(3, all.size()), all.end());
    }

    TempFolder mFolder;
};

enum class Phase
{
    Kick = 7
};
} // namespace

TEST_F(LogFileTest, TimeStampedFileStartsWithBanner)
{
    LogFile log("./Logs/MainLog.log", true);
    log << "x" << std::endl;
    std::vector<std::string> const all = lines(contents("Logs/MainLog.log"));
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[0], "Kestro3D(2013) Logger file.");
    EXPECT_FALSE(all[1].empty());
    EXPECT_TRUE(std::regex_match(all[2], std::regex("This file is created in \\w{3} \\w{3} [ \\d]\\d "
                                                    "\\d\\d:\\d\\d:\\d\\d \\d{4}")))
        << all[2];
    EXPECT_EQ(afterPrefix(all[3]), "x");
}

TEST_F(LogFileTest, PrefixFollowsOnlyStdEndl)
{
    LogFile log("./Logs/MainLog.log", true);
    log << "a" << 1 << std::endl;
    log << "b";
    log << "c\nd" << std::endl;
    log << std::endl;
    log << 'e' << std::endl;
    std::vector<std::string> const expected = {"a1", "bc", "<no prefix>", "<no prefix>", "e"};
    std::vector<std::string> const got = body("Logs/MainLog.log");
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_EQ(afterPrefix(got[i]), expected[i]) << got[i];
    }
    EXPECT_EQ(got[2], "d");
    EXPECT_EQ(got[3], "") << "std::endl alone writes no prefix";
}

TEST_F(LogFileTest, TimeStampedLogWritesFixedThreeDecimals)
{
    LogFile log("./Logs/ActionLog.log", true);
    log << 1.5f << " " << 2.0 << " " << -0.00049 << " " << 12 << " " << true << " " << Phase::Kick
        << std::endl;
    EXPECT_EQ(afterPrefix(body("Logs/ActionLog.log").at(0)), "1.500 2.000 -0.000 12 1 7");
}

TEST_F(LogFileTest, LogWithoutTimeStampsHasNoBannerNoPrefixAndDefaultNotation)
{
    LogFile log("./Logs/OutputLog.log", false);
    log << 1.5f << " " << 2.0 << " " << 0.125 << std::endl;
    log << "next" << std::endl;
    EXPECT_EQ(contents("Logs/OutputLog.log"), "1.5 2 0.125\nnext\n");
}

TEST_F(LogFileTest, VectorsAndMatricesUseSaltTextForm)
{
    LogFile log("./Logs/MainLog.log", true);
    salt::Vector3f const v(1.25f, -2.0f, 3.0f);
    salt::Matrix m;
    m.RotationZ(0.5f);
    log << v << "|" << m << std::endl;
    std::ostringstream expected;
    expected << std::fixed;
    expected.precision(3);
    expected << v << "|" << m;
    std::string const text = contents("Logs/MainLog.log");
    EXPECT_NE(text.find(expected.str()), std::string::npos);
}

TEST_F(LogFileTest, CycleMarkerStandsOnItsOwnLine)
{
    LogFile log("./Logs/MainLog.log", true);
    log << "before" << std::endl;
    log.newCycle(12);
    log << "after" << std::endl;
    std::vector<std::string> const got = body("Logs/MainLog.log");
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(afterPrefix(got[0]), "before");
    EXPECT_EQ(got[1], "");
    EXPECT_TRUE(std::regex_match(got[2], std::regex("\\[000012\\]\\[cycle interval= \\d+:\\d{3}:\\d{3}\\]")))
        << got[2];
    EXPECT_EQ(afterPrefix(got[3]), "after");
}

TEST_F(LogFileTest, CycleMarkerInsideLineLeavesLineOpen)
{
    LogFile log("./Logs/MainLog.log", true);
    log << "open";
    log.newCycle(1234567);
    log << "rest" << std::endl;
    std::vector<std::string> const got = body("Logs/MainLog.log");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(afterPrefix(got[0]), "open");
    EXPECT_EQ(got[1].substr(0, 9), "[1234567]");
    EXPECT_EQ(got[2].substr(got[2].size() - 4), "rest");
    EXPECT_EQ(afterPrefix(got[2]), "<no prefix>");
}

TEST_F(LogFileTest, MissingLogsFolderIsCreatedAndFileEmptied)
{
    ASSERT_FALSE(mFolder.exists("Logs"));
    mFolder.write("Logs/MainLog.log", "old contents\n");
    {
        LogFile log("./Logs/MainLog.log", false);
        log << "new" << std::endl;
    }
    EXPECT_EQ(contents("Logs/MainLog.log"), "new\n");

    LogFile nested("./Logs/deeper/X.log", false);
    nested << "y" << std::endl;
    EXPECT_EQ(contents("Logs/deeper/X.log"), "y\n");
}

TEST_F(LogFileTest, UnopenableFileIsReportedOnceAndOutputDropped)
{
    mFolder.write("Logs", "a file where the folder should be");
    testing::internal::CaptureStderr();
    LogFile log("./Logs/MainLog.log", true);
    log << "lost" << 1.0 << std::endl;
    log.newCycle(3);
    std::string const err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines(err).size(), 1u);
    EXPECT_NE(err.find("./Logs/MainLog.log"), std::string::npos);
}

TEST_F(LogFileTest, CycleLogHoldsItsLinesUntilFlushed)
{
    LogFile log("./Logs/MainLog.log", true, LogFile::EACH_CYCLE);
    std::string const banner = contents("Logs/MainLog.log");
    log << "first " << 1.5f << std::endl;
    log.newCycle(12);
    log << "second" << std::endl;
    EXPECT_EQ(contents("Logs/MainLog.log"), banner);
    log.flush();
    std::vector<std::string> const got = body("Logs/MainLog.log");
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(afterPrefix(got[0]), "first 1.500");
    EXPECT_EQ(got[1], "");
    EXPECT_EQ(got[2].rfind("[000012][cycle interval= ", 0), 0u);
    EXPECT_EQ(afterPrefix(got[3]), "second");
}

// The lines a cycle log still holds reach the file however the process ends.
TEST_F(LogFileTest, CycleLogLosesNothingWhenTheProcessEnds)
{
    enum class End
    {
        Exit,
        Terminate,
        Abort,
        BrokenPipe
    };
    struct Case
    {
        End end;
        char const* name;
    };
    for (Case const& c : {Case{End::Exit, "exit"}, Case{End::Terminate, "SIGTERM"}, Case{End::Abort, "abort"},
                          Case{End::BrokenPipe, "SIGPIPE"}})
    {
        SCOPED_TRACE(c.name);
        std::string const file = std::string("Logs/") + c.name + ".log";
        pid_t const child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            LogFile* log = new LogFile("./" + file, false, LogFile::EACH_CYCLE);
            *log << "held " << c.name << std::endl;
            switch (c.end)
            {
            case End::Exit:
                std::exit(3);
            case End::Terminate:
                raise(SIGTERM);
                break;
            case End::Abort:
                std::abort();
            case End::BrokenPipe:
                raise(SIGPIPE);
                break;
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_EQ(contents(file), std::string("held ") + c.name + "\n");
        if (c.end == End::Exit)
        {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
        }
        else
        {
            int const signal = c.end == End::Terminate ? SIGTERM : c.end == End::Abort ? SIGABRT : SIGPIPE;
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        }
    }
}

TEST(LogStreamTest, EveryStreamAnnouncesItsInfoFlag)
{
    testing::internal::CaptureStdout();
    LogNull silent;
    std::ostringstream sink;
    LogStream plain(&sink, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "infoOn: 1\ninfoOn: 0\n");
    EXPECT_FALSE(silent.isOutValid());
    EXPECT_TRUE(plain.isOutValid());
}

TEST(LoggerTest, UnknownAndSilentNamesSwallowOutput)
{
    testing::internal::CaptureStdout();
    Logger logger;
    logger.add("SilentLog", new LogNull);
    std::ostringstream sink;
    logger.add("PlainLog", new LogStream(&sink, false));
    std::string const announced = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    logger["NeverRegistered"] << "x" << 1.0 << salt::Vector3f(1, 2, 3) << std::endl;
    logger["SilentLog"] << "y" << std::endl;
    logger["NeverRegistered"].newCycle(4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(announced, "infoOn: 1\ninfoOn: 1\ninfoOn: 0\n");
    EXPECT_FALSE(logger["NeverRegistered"].isOutValid());
    logger["PlainLog"] << "z" << std::endl;
    EXPECT_EQ(sink.str(), "z\n");
}

TEST(LoggerTest, FirstRegistrationOfNameStays)
{
    testing::internal::CaptureStdout();
    Logger logger;
    std::ostringstream first;
    std::ostringstream second;
    logger.add("TwiceLog", new LogStream(&first, false));
    logger.add("TwiceLog", new LogStream(&second, false));
    testing::internal::GetCapturedStdout();
    logger["TwiceLog"] << "kept" << std::endl;
    EXPECT_EQ(first.str(), "kept\n");
    EXPECT_EQ(second.str(), "");
}

// A name's text may be a literal looked up every cycle or a buffer that changes; either way the name,
// not the place of its text, chooses the log.
TEST(LoggerTest, NamesAsTextFindTheirOwnLog)
{
    testing::internal::CaptureStdout();
    Logger logger;
    std::ostringstream first;
    std::ostringstream second;
    logger.add("FirstLog", new LogStream(&first, false));
    testing::internal::GetCapturedStdout();
    char name[] = "SecondLog";
    logger[name] << "lost" << std::endl; // not registered yet
    testing::internal::CaptureStdout();
    logger.add("SecondLog", new LogStream(&second, false));
    testing::internal::GetCapturedStdout();
    for (int round = 0; round < 2; ++round)
    {
        logger["FirstLog"] << "a" << std::endl;
        logger[name] << "b" << std::endl;
        logger[std::string("FirstLog")] << "c" << std::endl;
    }
    std::strcpy(name, "FirstLog");
    logger[name] << "d" << std::endl;
    std::strcpy(name, "NoLog");
    logger[name] << "e" << std::endl;
    EXPECT_EQ(first.str(), "a\nc\na\nc\nd\n");
    EXPECT_EQ(second.str(), "b\nb\n");
}

TEST(LoggerTest, ReachedThroughSingleton)
{
    testing::internal::CaptureStdout();
    StaticModule<Logger>::init();
    std::ostringstream sink;
    StaticModule<Logger>::getInstance().add("ActionLog", new LogStream(&sink, false));
    testing::internal::GetCapturedStdout();
    StaticModule<Logger>::getInstance()["ActionLog"] << "v " << salt::Vector3f(0, 0, 1).Length() << std::endl;
    EXPECT_EQ(sink.str(), "v 1\n");
}

TEST(OnlineTimerTest, TimeTextReadsSecondsMillisecondsMicroseconds)
{
    struct Case
    {
        timeval since;
        timeval until;
        char const* text;
    };
    Case const cases[] = {
        {{0, 0}, {2, 30500}, "2:030:500"},    {{5, 0}, {5, 0}, "0:000:000"},
        {{10, 0}, {10, 999999}, "0:999:999"}, {{1, 900000}, {3, 100000}, "1:200:000"},
        {{0, 0}, {125, 7}, "125:000:007"},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(OnlineTimer::formatElapsed(c.since, c.until), c.text);
    }
}

TEST(OnlineTimerTest, CycleIntervalRestartsItsMarkAndKeepsCycleNumber)
{
    OnlineTimer timer;
    EXPECT_EQ(timer.getCycle(), -1);
    timer.resetCycle(42);
    EXPECT_EQ(timer.getCycle(), 42);
    timer.cycleInterval();
    std::string const second = timer.cycleInterval();
    EXPECT_TRUE(std::regex_match(second, std::regex("0:00\\d:\\d{3}"))) << second;
    EXPECT_EQ(timer.getDate().back(), '\n');
}
