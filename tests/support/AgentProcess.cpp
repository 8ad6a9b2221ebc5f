/*
 * Starts a program as a child process in a test's folder and collects how it ended and what it
 * wrote. The constructor forks, redirects the outputs into files of a separate capture folder and
 * runs the program; wait() reaps the child and reads those files. mFinished records that the child
 * has been reaped, and the other methods check it before they use the process id. A child still
 * unreaped at destruction is killed.
 */
#include "AgentProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace kestro
{
namespace test
{

namespace
{
void redirect(std::string const& file, int target)
{
    int const fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, target) < 0)
    {
        // This runs in the child after the fork, where _exit() leaves without the exit handlers
        // and stream buffers copied from the test process.
        _exit(127);
    }
    close(fd);
}
} // namespace

std::string AgentProcess::programPath()
{
    return KESTRO_PROGRAM;
}

AgentProcess::AgentProcess(TempFolder const& folder, std::vector<std::string> const& arguments,
                           std::string const& programName, std::string const& programFile, int standardOutput)
    : mPid(-1), mFinished(false)
{
    std::string const program = programFile.empty() ? programPath() : programFile;
    // The outputs go to the capture folder and not to the program's working folder, so a test that
    // looks at its folder does not find them there.
    std::string const outFile = mCapture.path() + "/stdout";
    std::string const errFile = mCapture.path() + "/stderr";
    std::vector<std::string> args;
    // The first argument is the name the program sees for itself; the file that is run is chosen
    // separately.
    args.push_back(programName);
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
    {
        // These pointers lead into the strings of args, so args must not change or go away before
        // execv(), which also needs the null at the end.
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    // Text still in the buffers would be copied by the fork and could be written twice.
    std::cout.flush();
    std::cerr.flush();
    mPid = fork();
    if (mPid < 0)
    {
        std::cerr << "AgentProcess: fork failed" << std::endl;
        std::abort();
    }
    if (mPid == 0)
    {
        // Done before execv(), so a relative program path would be looked up from the test's
        // folder and not from where the test was started.
        if (chdir(folder.path().c_str()) != 0)
        {
            _exit(127);
        }
        // A descriptor handed in by the caller takes the place of the stdout file; standard error
        // is always captured.
        if (standardOutput >= 0)
        {
            dup2(standardOutput, STDOUT_FILENO);
        }
        else
        {
            redirect(outFile, STDOUT_FILENO);
        }
        redirect(errFile, STDERR_FILENO);
        execv(program.c_str(), argv.data());
        // execv() returns only when it fails; the caller then sees exit code 127.
        _exit(127);
    }
}

AgentProcess::~AgentProcess()
{
    if (!mFinished)
    {
        // The wait after the kill reaps the child, so it does not stay behind as a zombie.
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }
}

void AgentProcess::sendSignal(int signal)
{
    // After the child has been reaped its id may belong to another process, which must not receive
    // the signal.
    if (!mFinished)
    {
        kill(mPid, signal);
    }
}

bool AgentProcess::running() const
{
    if (mFinished)
    {
        return false;
    }
    // WNOWAIT looks at the end without reaping, so wait() still gets the status.
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(mPid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
    {
        return false;
    }
    // With WNOHANG the call also succeeds when the child is still running, and si_pid then stays
    // 0. That is why info starts zeroed.
    return info.si_pid == 0;
}

bool AgentProcess::catches(int signal, Millis timeout) const
{
    auto const deadline = std::chrono::steady_clock::now() + timeout;
    // The check comes at the end, so the status is read at least once even with a timeout of zero.
    // The file is opened anew each round to see its current content.
    do
    {
        // SigCgt in the process's status: the signals it has a handler for, as a hexadecimal mask.
        std::ifstream status("/proc/" + std::to_string(mPid) + "/status");
        std::string line;
        while (std::getline(status, line))
        {
            if (line.rfind("SigCgt:", 0) == 0)
            {
                unsigned long long mask = 0;
                std::istringstream(line.substr(7)) >> std::hex >> mask;
                // Signal n is bit n - 1: for SIGTERM, number 15, the bit is 14, so a mask of 4000
                // in hexadecimal says it is caught.
                if ((mask >> (signal - 1)) & 1U)
                {
                    return true;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (running() && std::chrono::steady_clock::now() < deadline);
    return false;
}

ProgramResult AgentProcess::wait(Millis timeout)
{
    ProgramResult result;
    auto const deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (!mFinished)
    {
        // Polls every 2 ms instead of blocking, so that the deadline can be checked in between.
        pid_t const done = waitpid(mPid, &status, WNOHANG);
        if (done == mPid)
        {
            mFinished = true;
        }
        else if (std::chrono::steady_clock::now() >= deadline)
        {
            kill(mPid, SIGKILL);
            // Blocking is fine here, since SIGKILL cannot be caught. The status normally shows
            // that signal, so a timeout sets both timedOut and signal.
            waitpid(mPid, &status, 0);
            mFinished = true;
            result.timedOut = true;
        }
        else
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    if (WIFEXITED(status))
    {
        result.exited = true;
        result.exitCode = WEXITSTATUS(status);
    }
    else if (WIFSIGNALED(status))
    {
        result.signal = WTERMSIG(status);
    }
    // Read only after the child has ended, when it can write nothing more.
    result.out = mCapture.read("stdout");
    result.err = mCapture.read("stderr");
    return result;
}

ProgramResult runAgent(TempFolder const& folder, std::vector<std::string> const& arguments,
                       AgentProcess::Millis timeout)
{
    AgentProcess process(folder, arguments);
    return process.wait(timeout);
}

} // namespace test
} // namespace kestro
