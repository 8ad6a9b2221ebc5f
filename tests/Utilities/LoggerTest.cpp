/*
 * Checks the log classes: LogFile writing to disk, LogStream and LogNull as plain sinks, Logger
 * choosing a log by name, and OnlineTimer making the time texts. The file tests work in a
 * temporary folder and read back what was written, with helpers that split the lines and strip the
 * time prefix. Tests about locks, write limits and sudden ends fork a child process, because those
 * conditions belong to a process and would harm the test run itself. Constructing a log stream
 * prints a line to stdout, so the Logger tests capture that before they look at other output.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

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
    // A final newline does not add an empty last line, but an empty line in the middle is kept as
    // an empty string.
    while (std::getline(in, line))
    {
        result.push_back(line);
    }
    return result;
}

// Two spaces, then seconds, milliseconds and microseconds, a full stop and a space. The group
// catches the rest, so "  0:000:125. x" gives "x".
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
        // The minimum keeps the iterator inside the vector when the file has fewer than three
        // lines; the result is then empty.
        return std::vector<std::string>(all.begin() + std::min<std::size_t>(3, all.size()), all.end());
    }

    TempFolder mFolder;
};

enum class Phase
{
    // The unusual number lets a test see that an enumerator is logged by its value.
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
    // The second banner line is checked just for having some text, so its wording is free to
    // change.
    EXPECT_FALSE(all[1].empty());
    // The date has the form of the C library's ctime, in which a one-digit day is padded with a
    // space, hence the choice of space or digit.
    EXPECT_TRUE(std::regex_match(all[2], std::regex("This file is created in \\w{3} \\w{3} [ \\d]\\d "
                                                    "\\d\\d:\\d\\d:\\d\\d \\d{4}")))
        << all[2];
    EXPECT_EQ(afterPrefix(all[3]), "x");
}

TEST_F(LogFileTest, PrefixFollowsOnlyStdEndl)
{
    LogFile log("./Logs/MainLog.log", true);
    // std::endl marks the next text as the start of a line, and the prefix is written when that
    // text comes. A newline inside a string does not do this, so "d" stands bare, and an std::endl
    // with no text before it gives an empty line.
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
    // Fixed notation applies to floating-point values alone: 12 stays 12 and true becomes 1.
    // Rounding -0.00049 to three places keeps the sign, hence "-0.000".
    EXPECT_EQ(afterPrefix(body("Logs/ActionLog.log").at(0)), "1.500 2.000 -0.000 12 1 7");
}

TEST_F(LogFileTest, LogWithoutTimeStampsHasNoBannerNoPrefixAndDefaultNotation)
{
    LogFile log("./Logs/OutputLog.log", false);
    log << 1.5f << " " << 2.0 << " " << 0.125 << std::endl;
    log << "next" << std::endl;
    // Here 2.0 is written as "2", the stream's default, so the fixed three decimals belong to the
    // time-stamped form.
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
    // The comparison stream gets the same number format as the log; otherwise the same values
    // would give different text.
    expected << std::fixed;
    expected.precision(3);
    expected << v << "|" << m;
    std::string const text = contents("Logs/MainLog.log");
    // Searched for in the whole text rather than line by line, so the form of a matrix may contain
    // line breaks.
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
    // The marker begins with a newline of its own. After a finished line this leaves an empty
    // line; inside an open line it ends that line, as the next test shows.
    EXPECT_EQ(got[1], "");
    // The cycle number is padded with zeros to six digits, so 12 is written as 000012.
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
    // Six digits are a minimum width: a seven-digit number is written in full.
    EXPECT_EQ(got[1].substr(0, 9), "[1234567]");
    EXPECT_EQ(got[2].substr(got[2].size() - 4), "rest");
    // No std::endl came between "open" and "rest", so the log still counts as being inside a line
    // and writes no second prefix.
    EXPECT_EQ(afterPrefix(got[2]), "<no prefix>");
}

// A failed start must not wipe the log of an earlier match: each run appends to the file.
TEST_F(LogFileTest, MissingLogsFolderIsCreatedAndEarlierRunKept)
{
    ASSERT_FALSE(mFolder.exists("Logs"));
    mFolder.write("Logs/MainLog.log", "old contents\n");
    {
        // The inner block destroys the log, and with it closes the file, before the contents are
        // compared.
        LogFile log("./Logs/MainLog.log", false);
        log << "new" << std::endl;
    }
    EXPECT_EQ(contents("Logs/MainLog.log"), "old contents\nnew\n");

    // The folder "deeper" does not exist yet, so here the log has to create it itself.
    LogFile nested("./Logs/deeper/X.log", false);
    nested << "y" << std::endl;
    EXPECT_EQ(contents("Logs/deeper/X.log"), "y\n");
}

TEST_F(LogFileTest, UnopenableFileIsReportedOnceAndOutputDropped)
{
    // A plain file named "Logs" makes it impossible to create the folder or open anything below
    // it.
    mFolder.write("Logs", "a file where the folder should be");
    testing::internal::CaptureStderr();
    LogFile log("./Logs/MainLog.log", true);
    log << "lost" << 1.0 << std::endl;
    log.newCycle(3);
    std::string const err = testing::internal::GetCapturedStderr();
    // The failed opening gives the one line; the text, the number and the cycle marker that follow
    // are dropped without a further message.
    EXPECT_EQ(lines(err).size(), 1u);
    EXPECT_NE(err.find("./Logs/MainLog.log"), std::string::npos);
}

// A log path that someone made a symbolic link, a pipe or a folder is refused, and the file behind it kept.
TEST_F(LogFileTest, PathThatIsNoPlainFileIsRefusedAndLeftAlone)
{
    mFolder.write("Logs/elsewhere.txt", "precious\n");
    // A link's target is resolved from the folder of the link, so this points to
    // Logs/elsewhere.txt, whose contents are compared at the end.
    ASSERT_EQ(symlink("elsewhere.txt", "Logs/MainLog.log"), 0);
    ASSERT_EQ(mkfifo("Logs/ActionLog.log", 0644), 0);
    ASSERT_EQ(mkdir("Logs/ParserLog.log", 0755), 0);
    struct Case
    {
        char const* path;
        char const* reason;
    } const cases[] = {{"./Logs/MainLog.log", "it is a symbolic link, which a log does not follow"},
                       {"./Logs/ActionLog.log", "it is no regular file"},
                       {"./Logs/ParserLog.log", "Is a directory"}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.path);
        testing::internal::CaptureStderr();
        // Opening a pipe for writing normally waits until a reader appears. The time limit checks
        // that the log refuses the pipe at once.
        auto const start = std::chrono::steady_clock::now();
        {
            LogFile log(c.path, true);
            log << "lost" << std::endl;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("cannot open log file ") + c.path +
                                                              ": " + c.reason + "; its lines are dropped\n");
    }
    EXPECT_EQ(contents("Logs/elsewhere.txt"), "precious\n");
}

// Two players of one name, or a duplicate number, must not interleave their lines in one file.
TEST_F(LogFileTest, FileHeldByAnotherProcessGivesWayToTheNextName)
{
    mFolder.write("Logs/MainLogBlue_5.log", "");
    // Opened before the fork, so parent and child share one open file. A flock lock belongs to
    // that open file, and an independent open of the same path, as the probe and the log make,
    // runs into it.
    int const held = open("Logs/MainLogBlue_5.log", O_WRONLY);
    ASSERT_GE(held, 0);
    pid_t const other = fork();
    ASSERT_GE(other, 0);
    if (other == 0)
    {
        flock(held, LOCK_EX);
        // Keeps the child alive with the lock until the parent kills it.
        pause();
        _exit(0);
    }
    // The other process has taken the lock once its own attempt in this process fails.
    int probe = open("Logs/MainLogBlue_5.log", O_WRONLY);
    // While the probe can still take the lock, the child does not have it yet. The probe gives it
    // back at once, since the child waits for it, and tries again a millisecond later.
    while (flock(probe, LOCK_EX | LOCK_NB) == 0)
    {
        flock(probe, LOCK_UN);
        usleep(1000);
    }
    close(probe);
    {
        LogFile second("./Logs/MainLogBlue_5.log", false);
        second << "second" << std::endl;
        // The second log is still open and holds the name with "-2", so the third has to move on
        // to "-3". In separate blocks both could get the same name.
        LogFile third("./Logs/MainLogBlue_5.log", false);
        third << "third" << std::endl;
    }
    kill(other, SIGKILL);
    // Collects the killed child, so it does not remain as a zombie process.
    waitpid(other, nullptr, 0);
    close(held);
    EXPECT_EQ(contents("Logs/MainLogBlue_5.log"), "");
    EXPECT_EQ(contents("Logs/MainLogBlue_5-2.log"), "second\n");
    EXPECT_EQ(contents("Logs/MainLogBlue_5-3.log"), "third\n");
}

TEST_F(LogFileTest, FullLogStopsWithOneLineAtItsLimit)
{
    // The limit has to hold both when lines go out one by one and when they are gathered first.
    for (LogFile::Flushing flushing : {LogFile::EACH_LINE, LogFile::EACH_CYCLE})
    {
        std::string const file = flushing == LogFile::EACH_LINE ? "Logs/Line.log" : "Logs/Cycle.log";
        {
            LogFile log("./" + file, false, flushing, 1024);
            // The 200 lines need 10 * 7 + 90 * 8 + 100 * 9 = 1690 bytes, well over the limit of
            // 1024.
            for (int i = 0; i < 200; ++i)
            {
                log << "line " << i << std::endl;
                log.flush();
            }
        }
        std::string const text = contents(file);
        std::vector<std::string> const got = lines(text);
        ASSERT_FALSE(got.empty()) << file;
        EXPECT_EQ(got.back(), "log stopped: it reached its limit of 1 KiB") << file;
        // The closing notice and its newline are taken off first: the limit counts the log's own
        // lines, and the notice may come on top.
        EXPECT_LE(text.size() - got.back().size() - 1, 1024u) << file;
        // A line has at most nine bytes, so a log that stops at the first line that does not fit
        // is already close to 1024.
        EXPECT_GT(text.size(), 1000u) << file;
        // Whole lines up to the limit, in order.
        for (std::size_t i = 0; i + 1 < got.size(); ++i)
        {
            EXPECT_EQ(got[i], "line " + std::to_string(i)) << file;
        }
    }
}

// A device that is full loses the log's lines, but says so once instead of losing them in silence.
TEST_F(LogFileTest, FailingWriteIsReportedOnce)
{
    testing::internal::CaptureStderr();
    {
        // /dev/full is no regular file, so the buffer is given it the way a full disk would answer.
        LogFile log("/dev/full", false);
        log << "x" << std::endl;
    }
    std::string const refused = testing::internal::GetCapturedStderr();
    EXPECT_EQ(refused, "cannot open log file /dev/full: it is no regular file; its lines are dropped\n");

    // A file on a full device: a process that may write no more than 64 bytes into files finds it so.
    int err[2];
    // A pipe carries the child's stderr to the parent, as the capture of the test framework works
    // inside one process.
    ASSERT_EQ(pipe(err), 0);
    pid_t const child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Writing past the size limit raises SIGXFSZ, which would end the child. With the signal
        // ignored, the write fails with the error "File too large" instead.
        signal(SIGXFSZ, SIG_IGN);
        // The limit is set in the child, so the test program's own files are not affected. The
        // first three lines take 20 bytes each, and the fourth would pass 64.
        rlimit const small{64, 64};
        setrlimit(RLIMIT_FSIZE, &small);
        dup2(err[1], 2);
        LogFile log("./Logs/Full.log", false);
        for (int i = 0; i < 50; ++i)
        {
            log << "a line of the log " << i << std::endl;
        }
        // Leaves without running exit handlers or destructors that the child inherited from the
        // test program.
        _exit(0);
    }
    // The parent must close its copy of the writing end, or the read loop would not see the end of
    // the data when the child is gone.
    close(err[1]);
    std::string said;
    char piece[256];
    for (ssize_t n; (n = read(err[0], piece, sizeof piece)) > 0;)
    {
        said.append(piece, static_cast<std::size_t>(n));
    }
    close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(said,
              "log file ./Logs/Full.log: writing failed (File too large); its later lines are dropped\n");
    // Nothing beyond the limit has reached the file, although the child went on logging after the
    // failure.
    EXPECT_LE(contents("Logs/Full.log").size(), 64u);
}

TEST_F(LogFileTest, CycleLogHoldsItsLinesUntilFlushed)
{
    LogFile log("./Logs/MainLog.log", true, LogFile::EACH_CYCLE);
    // The banner is in the file straight away, while the lines below are held back. Comparing with
    // this text later shows that nothing was added.
    std::string const banner = contents("Logs/MainLog.log");
    log << "first " << 1.5f << std::endl;
    log.newCycle(12);
    log << "second" << std::endl;
    // Neither std::endl nor newCycle writes to the file in this mode; it takes the call to flush.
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
            // Created on the heap and not deleted, so no destructor writes the held line. It has
            // to come out through what happens at exit or on the signal.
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
            // Reached just when a raised signal did not end the child. The status is then a normal
            // exit with 0, which the check for the signal rejects.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_EQ(contents(file), std::string("held ") + c.name + "\n");
        if (c.end == End::Exit)
        {
            // The exit code 3 has to come through unchanged after the held lines are written.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
        }
        else
        {
            // The process must still die from the original signal after its lines are saved, so
            // that a parent sees the true cause.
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
    // The announced flag does not tell whether output goes anywhere: the silent log prints 1 but
    // reports no valid output, and the plain stream prints 0 but does.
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
    // Taken out before the second capture starts, so that the later check for empty stdout covers
    // the logging calls and not the construction messages.
    std::string const announced = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    logger["NeverRegistered"] << "x" << 1.0 << salt::Vector3f(1, 2, 3) << std::endl;
    logger["SilentLog"] << "y" << std::endl;
    logger["NeverRegistered"].newCycle(4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Two logs were added but three lines appear, because the Logger brings one stream of its own.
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
    // The second stream is not an extra target either: it stays empty while the first one keeps
    // the name.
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
    // The failed lookup must not be remembered as final, since the same name is registered a few
    // lines later and then has to find its log.
    logger[name] << "lost" << std::endl; // not registered yet
    testing::internal::CaptureStdout();
    logger.add("SecondLog", new LogStream(&second, false));
    testing::internal::GetCapturedStdout();
    // The second round meets whatever the first lookups left remembered, and must give the same
    // result.
    for (int round = 0; round < 2; ++round)
    {
        logger["FirstLog"] << "a" << std::endl;
        logger[name] << "b" << std::endl;
        logger[std::string("FirstLog")] << "c" << std::endl;
    }
    // The buffer has room for ten characters with the closing zero, and the new name needs nine.
    // Its address stays the same, so a lookup going by address would send "d" to the second log.
    std::strcpy(name, "FirstLog");
    logger[name] << "d" << std::endl;
    std::strcpy(name, "NoLog");
    // The name in the same buffer is now unknown, so "e" appears in neither stream.
    logger[name] << "e" << std::endl;
    EXPECT_EQ(first.str(), "a\nc\na\nc\nd\n");
    EXPECT_EQ(second.str(), "b\nb\n");
}

TEST(LoggerTest, ReachedThroughSingleton)
{
    testing::internal::CaptureStdout();
    // The singleton has to be created before getInstance is used.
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
    // Milliseconds and microseconds have three digits, while seconds are not padded or split into
    // minutes: 125 seconds stay 125. From 1.9 to 3.1 seconds the microseconds need a borrow, which
    // gives 1:200:000.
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
    // Before the first resetCycle the timer reports -1, which cannot be mistaken for cycle 0.
    EXPECT_EQ(timer.getCycle(), -1);
    timer.resetCycle(42);
    EXPECT_EQ(timer.getCycle(), 42);
    // This first call restarts the mark, so the next one measures just the moment between the two.
    // The pattern allows less than ten milliseconds for it.
    timer.cycleInterval();
    std::string const second = timer.cycleInterval();
    EXPECT_TRUE(std::regex_match(second, std::regex("0:00\\d:\\d{3}"))) << second;
    // The date text ends in its own newline, so code that prints it should not add another.
    EXPECT_EQ(timer.getDate().back(), '\n');
}
