/*
 * Runs the launch-trigger program as a child process and checks its exit code, its output and what
 * reaches the port it connects to. One test gives a wrong number of arguments, one an address
 * where the connection is refused, and one an address where a small listener waits. The listener
 * has to be up before the program starts, and it counts the bytes it receives.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "AgentProcess.h"
#include "TempFolder.h"

using kestro::test::AgentProcess;
using kestro::test::ProgramResult;
using kestro::test::TempFolder;

namespace
{

constexpr int kLauncherPort = 13000;

ProgramResult RunTrigger(std::vector<std::string> const& arguments)
{
    // The folder is declared before the process, so it is still there when the process object is
    // destroyed.
    TempFolder folder;
    AgentProcess process(folder, arguments, "launch-trigger", LAUNCH_TRIGGER);
    return process.wait();
}

// A launcher on the trigger's fixed port, on a loopback address of its own so parallel tests do not meet.
class Launcher
{
  public:
    explicit Launcher(char const* address) : mFD(socket(AF_INET, SOCK_STREAM, 0))
    {
        int one = 1;
        // Lets a repeated run bind the port while connections of an earlier run are still winding
        // down.
        setsockopt(mFD, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(kLauncherPort);
        addr.sin_addr.s_addr = inet_addr(address);
        // A failure is only recorded here; the test asks listening() and skips when the port is
        // already in use.
        mListening = bind(mFD, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 && listen(mFD, 1) == 0;
    }
    ~Launcher() { close(mFD); }

    bool listening() const { return mListening; }

    // Accepts one connection and reads it to its end; returns the number of bytes it carried, -1 on none.
    int acceptOne()
    {
        pollfd p{mFD, POLLIN, 0};
        // Waits at most 5 seconds, because accept() alone would hang if the program never
        // connected.
        if (poll(&p, 1, 5000) != 1)
        {
            return -1;
        }
        const int conn = accept(mFD, nullptr, nullptr);
        if (conn < 0)
        {
            return -1;
        }
        int total = 0;
        char buf[64];
        ssize_t n;
        // read() returns 0 once the other side has closed, so the loop counts everything up to the
        // end of the connection.
        while ((n = read(conn, buf, sizeof(buf))) > 0)
        {
            total += static_cast<int>(n);
        }
        close(conn);
        return total;
    }

  private:
    int mFD;
    bool mListening = false;
};

} // namespace

TEST(LaunchTrigger, WrongArgumentCountPrintsUsage)
{
    // No argument and two arguments, one too few and one too many.
    for (auto const& args : {std::vector<std::string>{}, std::vector<std::string>{"127.0.0.1", "127.0.0.2"}})
    {
        ProgramResult const result = RunTrigger(args);
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "Usage(example): launch-trigger 127.0.0.1\n");
        EXPECT_EQ(result.out, "");
    }
}

TEST(LaunchTrigger, RefusedConnectionIsReported)
{
    ProgramResult const result = RunTrigger({"127.0.0.2"});
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "127.0.0.2\n");
    // Only the start is compared, since the rest of the line is the system's own error text.
    EXPECT_EQ(result.err.rfind("connect: ", 0), 0u) << result.err;
}

TEST(LaunchTrigger, ListenerSeesOneEmptyConnection)
{
    Launcher launcher("127.0.0.3");
    if (!launcher.listening())
    {
        GTEST_SKIP() << "port 13000 on 127.0.0.3 is taken";
    }
    TempFolder folder;
    AgentProcess process(folder, {"127.0.0.3"}, "launch-trigger", LAUNCH_TRIGGER);
    // 0 means that a connection came and closed without a byte; no connection at all would give
    // -1.
    EXPECT_EQ(launcher.acceptOne(), 0);
    ProgramResult const result = process.wait();
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "127.0.0.3\n");
}
