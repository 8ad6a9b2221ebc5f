// Heap in use over a long replay: each recording played again and again from its player's seat, with the
// clock running on across the rounds, so that nothing the agent keeps per message can grow unseen.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ThinkReplay.h"

using kestro::test::ThinkReplay;

namespace
{
constexpr int kRounds = 60;
constexpr int kWarmRounds = 5; // rounds before the heap is first taken

std::size_t heapInUse()
{
    return mallinfo2().uordblks; // bytes
}

// The message with its simulation and game times moved on by offset seconds.
std::string shifted(std::string const& message, double offset)
{
    std::string result;
    result.reserve(message.size() + 16);
    std::size_t at = 0;
    while (true)
    {
        std::size_t const now = message.find("(now ", at);
        std::size_t const game = message.find("(t ", at);
        std::size_t const next = std::min(now, game);
        if (next == std::string::npos)
        {
            break;
        }
        std::size_t const start = next + (next == now ? 5 : 3);
        std::size_t const end = message.find(')', start);
        if (end == std::string::npos)
        {
            break;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", std::stod(message.substr(start, end - start)) + offset);
        result.append(message, at, start - at).append(text);
        at = end;
    }
    return result.append(message, at, std::string::npos);
}

void HeapOverLongReplay(benchmark::State& state, ThinkReplay::Player player)
{
    for (auto _ : state)
    {
        ThinkReplay replay(player);
        std::vector<std::string> const& messages = replay.messages();
        double const span = 0.02 * static_cast<double>(messages.size()) + 1.0; // s of one round
        std::size_t warmHeap = 0;
        std::size_t played = 0;
        for (int round = 0; round < kRounds; ++round)
        {
            if (round == kWarmRounds)
            {
                warmHeap = heapInUse();
                played = 0;
            }
            for (std::string const& message : messages)
            {
                benchmark::DoNotOptimize(replay.think(shifted(message, span * round)));
                ++played;
            }
        }
        double const grown = static_cast<double>(heapInUse()) - static_cast<double>(warmHeap);
        state.counters["heap_warm_kB"] = static_cast<double>(warmHeap) / 1000.0;
        state.counters["grown_B_per_msg"] = grown / static_cast<double>(played);
        state.counters["messages"] = static_cast<double>(played);
    }
}
} // namespace

// The services exist once per process: one recording per run (--benchmark_filter), the goalkeeper first.
BENCHMARK_CAPTURE(HeapOverLongReplay, GoalkeeperLabelledType0, ThinkReplay::recordings()[1])->Iterations(1);
BENCHMARK_CAPTURE(HeapOverLongReplay, Field11v11Type1, ThinkReplay::recordings()[4])->Iterations(1);

BENCHMARK_MAIN();
