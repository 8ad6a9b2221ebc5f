// One recorded player's messages played through an in-process agent with the shipped configuration.
#pragma once

#include <string>
#include <vector>

#include "TempFolder.h"

class BaseAgent;

namespace kestro
{
namespace test
{

class ThinkReplay
{
  public:
    struct Player
    {
        char const* file; // in tests/data/simspark
        int unum;         // of the recorded player
        char const* team; // its team's name
    };

    // Every recording with the player it was captured for.
    static std::vector<Player> const& recordings();
    // Where the answers of the current code to a recording are kept, one line per message.
    static std::string answersPath(Player const& player);
    // An answer as one line of that file: its own line ends (a say command has one) and backslashes
    // escaped with a backslash.
    static std::string asLine(std::string const& answer);
    // The kept lines; empty when the file is missing.
    static std::vector<std::string> storedLines(Player const& player);
    static void storeLines(Player const& player, std::vector<std::string> const& lines);

    // Creates the process-wide services in a temporary folder (logs as shipped) and the agent, which
    // has announced its robot; possible once per process only.
    explicit ThinkReplay(Player const& player);
    ~ThinkReplay();

    ThinkReplay(ThinkReplay const&) = delete;
    ThinkReplay& operator=(ThinkReplay const&) = delete;

    std::vector<std::string> const& messages() const;
    // The agent's answer to message k.
    std::string const& think(std::size_t k);
    // Its answer to any message, for replays that change the recorded ones.
    std::string const& think(std::string const& message);
    // Only the world model's update of message k, as Think starts it.
    void update(std::size_t k);

  private:
    TempFolder mFolder;
    std::vector<std::string> mMessages;
    BaseAgent* mAgent;
};

} // namespace test
} // namespace kestro
