// Runs the kestro3d program as a child process in a given folder and captures what it writes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace kestro
{
namespace test
{

struct ProgramResult
{
    bool exited = false;   // ended by exit or return from main
    int exitCode = -1;     // valid when exited
    int signal = 0;        // the signal that ended it, 0 when it exited
    bool timedOut = false; // killed because it outlived the wait
    std::string out;       // standard output
    std::string err;       // standard error
};

class AgentProcess
{
  public:
    using Millis = std::chrono::milliseconds;
    static constexpr Millis kDefaultWait{10000};

    // arguments excludes the program name; argv[0] is programName. programFile is the executable to run,
    // the built kestro3d when empty. standardOutput: a descriptor the program writes its standard output
    // to, in place of the captured file (-1).
    AgentProcess(TempFolder const& folder, std::vector<std::string> const& arguments,
                 std::string const& programName = "kestro3d", std::string const& programFile = "",
                 int standardOutput = -1);
    ~AgentProcess();

    AgentProcess(AgentProcess const&) = delete;
    AgentProcess& operator=(AgentProcess const&) = delete;

    void sendSignal(int signal);
    // True while the program has not ended; leaves its status to wait().
    bool running() const;
    // True once the program catches the signal (has installed a handler for it), within the timeout.
    bool catches(int signal, Millis timeout) const;
    // Waits for the end; a process still running after the timeout is killed.
    ProgramResult wait(Millis timeout = kDefaultWait);

    // The built kestro3d executable.
    static std::string programPath();

  private:
    TempFolder mCapture; // holds the captured output, apart from the folder the program works in
    pid_t mPid;
    bool mFinished;
};

// Starts the program in the folder and waits for its end.
ProgramResult runAgent(TempFolder const& folder, std::vector<std::string> const& arguments,
                       AgentProcess::Millis timeout = AgentProcess::kDefaultWait);

} // namespace test
} // namespace kestro
