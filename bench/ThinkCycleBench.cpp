// The whole agent cycle (Think) and its parse + world update alone, message by message over every
// recording, with the shipped configuration; also checks that the answers stay the kept ones.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numeric>
#include <string>
#include <vector>

#include "ThinkReplay.h"

using kestro::test::ThinkReplay;

namespace
{
// Heap allocations of the process so far, counted by the replaced operator new below.
std::size_t gAllocations = 0;

// The count goes up before the allocation, so a failed attempt counts too. malloc(0) may return
// null, so an empty request asks for one byte and null is left to mean failure alone.
void* countedAllocation(std::size_t size)
{
    ++gAllocations;
    return std::malloc(size == 0 ? 1 : size);
}
} // namespace

// Replacing the global operator counts each new in the process, library code included, while
// direct malloc calls stay uncounted. Failure must throw here, since callers of this form do not
// test for null.
void* operator new(std::size_t size)
{
    if (void* memory = countedAllocation(size))
    {
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    // Passes on to the single-object form, so an array allocation is counted once.
    return operator new(size);
}

void* operator new(std::size_t size, std::nothrow_t const&) noexcept
{
    return countedAllocation(size);
}

void* operator new[](std::size_t size, std::nothrow_t const&) noexcept
{
    return countedAllocation(size);
}

// The memory came from malloc, so each delete form has to give it back with free.
void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace
{
// Fresh processes per recording and kind: the agent's services exist once per process.
constexpr int kRounds = 5;

// Think times the full answer and compares it with the kept one; ParseAndUpdate times the update
// alone and compares nothing.
enum class Kind
{
    Think,
    ParseAndUpdate
};

// CPU time of this thread (user and system), s.
double threadCpuSeconds()
{
    timespec now{};
    // This clock advances only while the calling thread runs, so waiting and other processes do
    // not blur the times.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Sent through the pipe as raw bytes, followed by one double per message. Parent and child share
// the layout because the child is a fork; the members must stay plain values, as a pointer would
// mean nothing on the other side.
struct RoundHeader
{
    std::size_t messages;
    std::size_t allocations; // inside the measured calls only
    long peakRssKiB;
    long firstDifference; // message index of the first answer that differs from the kept one, or -1
};

// write may take only part of the data, so the loop goes on from where it stopped. Any error ends
// it, an interrupted call included.
bool writeAll(int fd, void const* data, std::size_t size)
{
    char const* at = static_cast<char const*>(data);
    while (size > 0)
    {
        ssize_t const n = write(fd, at, size);
        if (n <= 0)
        {
            return false;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The counterpart of writeAll. A read of 0 means that the child closed its end before sending
// everything, which counts as failure; a size of 0 succeeds at once.
bool readAll(int fd, void* data, std::size_t size)
{
    char* at = static_cast<char*>(data);
    while (size > 0)
    {
        ssize_t const n = read(fd, at, size);
        if (n <= 0)
        {
            return false;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Runs in the child: one replay of the recording, the CPU time of each measured call, s.
void replayRound(ThinkReplay::Player const& player, Kind kind, int fd)
{
    std::vector<double> seconds;
    RoundHeader header{0, 0, 0, -1};
    {
        ThinkReplay replay(player);
        std::vector<std::string> const kept = ThinkReplay::storedLines(player);
        header.messages = replay.messages().size();
        // The push_back below lies between the two readings of gAllocations, so the room is
        // reserved first; otherwise the vector's own growth would be counted as the agent's.
        seconds.reserve(header.messages);
        for (std::size_t k = 0; k < header.messages; ++k)
        {
            std::size_t const allocationsBefore = gAllocations;
            double const start = threadCpuSeconds();
            if (kind == Kind::Think)
            {
                // Clock and allocation count are both taken before the answer is compared, which
                // keeps the cost of asLine and the comparison out of the figures.
                std::string const& answer = replay.think(k);
                seconds.push_back(threadCpuSeconds() - start);
                header.allocations += gAllocations - allocationsBefore;
                bool const same = k < kept.size() && ThinkReplay::asLine(answer) == kept[k];
                if (!same && header.firstDifference < 0)
                {
                    header.firstDifference = static_cast<long>(k);
                }
            }
            else
            {
                replay.update(k);
                seconds.push_back(threadCpuSeconds() - start);
                header.allocations += gAllocations - allocationsBefore;
            }
        }
        // Catches kept answers left over after the last message: with 100 messages and 103 kept
        // lines that all matched so far, the difference is reported at 100. Too few kept lines
        // were already noticed in the loop.
        if (kind == Kind::Think && kept.size() != header.messages && header.firstDifference < 0)
        {
            header.firstDifference = static_cast<long>(std::min(kept.size(), header.messages));
        }
    }
    rusage usage{};
    // The peak is a high-water mark, so it still covers the replay destroyed above. Linux gives it
    // in KiB.
    getrusage(RUSAGE_SELF, &usage);
    header.peakRssKiB = usage.ru_maxrss;
    if (!writeAll(fd, &header, sizeof header) ||
        !writeAll(fd, seconds.data(), seconds.size() * sizeof(double)))
    {
        // Leaves without running the exit handlers inherited from the parent; the non-zero status
        // makes runRound return false.
        _exit(2);
    }
}

// The round in a child process; false when the child failed.
bool runRound(ThinkReplay::Player const& player, Kind kind, RoundHeader& header, std::vector<double>& seconds)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
    {
        return false;
    }
    pid_t const child = fork();
    if (child == 0)
    {
        close(pipeEnds[0]);
        // The agent talks on both standard streams; the benchmark's table stays readable.
        int const silent = open("/dev/null", O_WRONLY);
        dup2(silent, STDOUT_FILENO);
        dup2(silent, STDERR_FILENO);
        replayRound(player, kind, pipeEnds[1]);
        close(pipeEnds[1]);
        _exit(0);
    }
    // The parent must drop its copy of the write end, or readAll would wait forever for the end of
    // file after a child that died early.
    close(pipeEnds[1]);
    // Reading comes before waitpid: a pipe holds a limited amount, and a child blocked on a full
    // one would never exit.
    bool ok = child > 0 && readAll(pipeEnds[0], &header, sizeof header);
    std::vector<double> round(ok ? header.messages : 0);
    ok = ok && readAll(pipeEnds[0], round.data(), round.size() * sizeof(double));
    close(pipeEnds[0]);
    int status = 0;
    // The stored ok stands last so that the child is waited for even when reading failed, leaving
    // no zombie. The test of child comes first because waitpid(-1) would wait for any child.
    ok = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         ok;
    seconds.insert(seconds.end(), round.begin(), round.end());
    return ok;
}

// Nearest-rank percentile of an ascending, non-empty vector. For five values and 0.50 the rank is
// ceil(2.5) = 3, so the element at index 2 is returned; the clamps keep the rank within 1 and the
// size.
double percentile(std::vector<double> const& sorted, double fraction)
{
    std::size_t const rank =
        static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size(), std::max<std::size_t>(rank, 1)) - 1];
}

void ReplayCycles(benchmark::State& state, ThinkReplay::Player player, Kind kind)
{
    for (auto _ : state)
    {
        std::vector<double> seconds;
        std::size_t allocations = 0;
        long peakRssKiB = 0;
        for (int round = 0; round < kRounds; ++round)
        {
            RoundHeader header{};
            // A round without messages also stops the run, because the mean and the percentiles
            // below need at least one sample.
            if (!runRound(player, kind, header, seconds) || header.messages == 0)
            {
                state.SkipWithError("the replay failed or the recording is missing");
                return;
            }
            // Can only happen for Kind::Think, as the other kind leaves the index at -1.
            if (header.firstDifference >= 0)
            {
                std::string const text = "answer to message " + std::to_string(header.firstDifference) +
                                         " differs from " + ThinkReplay::answersPath(player);
                state.SkipWithError(text.c_str());
                return;
            }
            allocations += header.allocations;
            peakRssKiB = std::max(peakRssKiB, header.peakRssKiB);
        }
        std::sort(seconds.begin(), seconds.end());
        double const cycles = static_cast<double>(seconds.size());
        double const mean = std::accumulate(seconds.begin(), seconds.end(), 0.0) / cycles;
        // Reports the mean per message as the iteration's time, so that forking, loading and
        // piping do not show in it.
        state.SetIterationTime(mean);
        state.counters["p50_us"] = 1e6 * percentile(seconds, 0.50);
        state.counters["p99_us"] = 1e6 * percentile(seconds, 0.99);
        state.counters["max_us"] = 1e6 * seconds.back();
        state.counters["mean_us"] = 1e6 * mean;
        state.counters["allocs/cycle"] = static_cast<double>(allocations) / cycles;
        state.counters["peak_rss_MiB"] = static_cast<double>(peakRssKiB) / 1024.0;
    }
}

// The initializer runs before main, so the benchmarks are registered by the time the library reads
// its command line.
const bool registered = []
{
    for (ThinkReplay::Player const& player : ThinkReplay::recordings())
    {
        benchmark::RegisterBenchmark((std::string("Think/") + player.file).c_str(), ReplayCycles, player,
                                     Kind::Think)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    for (ThinkReplay::Player const& player : ThinkReplay::recordings())
    {
        benchmark::RegisterBenchmark((std::string("ParseAndUpdate/") + player.file).c_str(), ReplayCycles,
                                     player, Kind::ParseAndUpdate)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
