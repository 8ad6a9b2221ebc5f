/*
 * Plays a recorded player's messages through a real BaseAgent and keeps its answers as text files,
 * one escaped line per message. The constructor loads the messages, then prepares the folder, the
 * services and the agent, in that order. After that the caller picks each message by index: think
 * goes through the agent, while update goes straight to the shared WorldModel.
 */
#include "ThinkReplay.h"

#include <fstream>
#include <sstream>

#include "Agent/BaseAgent.h"
#include "Agent/Startup.h"
#include "Recording.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"

namespace kestro
{
namespace test
{

std::vector<ThinkReplay::Player> const& ThinkReplay::recordings()
{
    static std::vector<Player> const all = {{"single-type0-beforekickoff.txt", 1, "ProbeA"},
                                            {"match-labelled-type0.txt", 1, "ProbeA"},
                                            {"match-labelled-type4.txt", 3, "ProbeA"},
                                            {"match-unlabelled-type1.txt", 2, "ProbeA"},
                                            {"match-11v11-labelled-type1.txt", 6, "Kestro3D"}};
    return all;
}

std::string ThinkReplay::answersPath(Player const& player)
{
    return std::string(KESTRO_TEST_DATA) + "/answers/" + player.file;
}

std::string ThinkReplay::asLine(std::string const& answer)
{
    std::string line;
    line.reserve(answer.size() + 2);
    for (char c : answer)
    {
        if (c == '\n')
        {
            line += "\\n";
        }
        else if (c == '\\')
        {
            // Doubling keeps the escape unambiguous: a line end becomes two characters, a literal
            // backslash followed by n becomes three.
            line += "\\\\";
        }
        else
        {
            line += c;
        }
    }
    return line;
}

std::vector<std::string> ThinkReplay::storedLines(Player const& player)
{
    std::ifstream in(answersPath(player));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

void ThinkReplay::storeLines(Player const& player, std::vector<std::string> const& lines)
{
    std::ofstream out(answersPath(player), std::ios::out | std::ios::trunc);
    for (std::string const& line : lines)
    {
        // Lines must already have gone through asLine; a raw line end inside one would read back
        // as two entries.
        out << line << '\n';
    }
}

ThinkReplay::ThinkReplay(Player const& player) : mMessages(recordedMessages(player.file)), mAgent(nullptr)
{
    std::ifstream shipped(KESTRO_SHIPPED_CONFIG);
    std::ostringstream config;
    config << shipped.rdbuf();
    mFolder.writeConfig(config.str());
    mFolder.enter();
    // Named strings, because argv points into their buffers during initStaticModules; unum 6 gives
    // "-u=6". The closing nullptr is not counted in the 3.
    std::string team = std::string("-t=") + player.team;
    std::string unum = "-u=" + std::to_string(player.unum);
    char program[] = "kestro3d";
    char* argv[] = {program, team.data(), unum.data(), nullptr};
    initStaticModules(3, argv);
    mAgent = new BaseAgent;
    mAgent->InitRobot();
}

ThinkReplay::~ThinkReplay()
{
    // Runs before the members are destroyed, so mFolder still exists while the agent shuts down.
    delete mAgent;
}

std::vector<std::string> const& ThinkReplay::messages() const
{
    return mMessages;
}

std::string const& ThinkReplay::think(std::size_t k)
{
    // at() throws std::out_of_range when k is past the last message.
    return mAgent->Think(mMessages.at(k));
}

std::string const& ThinkReplay::think(std::string const& message)
{
    return mAgent->Think(message);
}

void ThinkReplay::update(std::size_t k)
{
    StaticModule<WorldModel>::getInstance().Update(mMessages.at(k));
}

} // namespace test
} // namespace kestro
