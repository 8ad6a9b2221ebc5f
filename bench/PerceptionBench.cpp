// Parse plus world update of one perception message, over the recorded simulator messages.
#include <benchmark/benchmark.h>

#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "Recording.h"
#include "RobotModel/Nao.h"
#include "TempFolder.h"
#include "TestConfig.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"
#include "WorldModel/WorldModel.h"

namespace
{

// The singletons as in a match with every log disabled; created once for the whole run.
WorldModel& matchWorld()
{
    static kestro::test::TempFolder folder;
    static WorldModel* world = nullptr;
    if (world == nullptr)
    {
        folder.writeConfig(kestro::test::TestConfig().xml());
        folder.enter();
        StaticModule<XMLParser>::init();
        StaticModule<Logger>::init();
        StaticModule<Nao>::init();
        StaticModule<WorldModel>::init();
        world = &StaticModule<WorldModel>::getInstance();
        world->getSelf().Init();
        world->getFieldInfo().SetOurTeamName("ProbeA");
    }
    return *world;
}

// Takes every character and keeps none.
class NullBuffer : public std::streambuf
{
  protected:
    int overflow(int c) override { return c; }
};

void ParseAndUpdatePerMessage(benchmark::State& state, const std::string& file)
{
    const std::vector<std::string> messages = kestro::test::recordedMessages(file);
    if (messages.empty())
    {
        state.SkipWithError("fixture file missing");
        return;
    }
    WorldModel& world = matchWorld();
    // Each wrap back to the recording's first message is a time jump, which the update reports on
    // standard error: hundreds of lines among the four results.
    NullBuffer silent;
    std::streambuf* const errors = std::cerr.rdbuf(&silent);
    size_t next = 0;
    for (auto _ : state)
    {
        world.Update(messages[next]);
        next = (next + 1) % messages.size();
    }
    std::cerr.rdbuf(errors);
    state.SetItemsProcessed(state.iterations());
}

const char* const FIXTURES[] = {"single-type0-beforekickoff.txt", "match-labelled-type0.txt",
                                "match-labelled-type4.txt", "match-unlabelled-type1.txt"};

const bool registered = []
{
    for (const char* file : FIXTURES)
    {
        benchmark::RegisterBenchmark((std::string("ParseAndUpdatePerMessage/") + file).c_str(),
                                     ParseAndUpdatePerMessage, std::string(file))
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
