// The team message of player 1: the teammate it reports, the two forwards and the ball, in 20 characters.
#pragma once

#include <cstddef>
#include <string>

#include "salt/Vector3f.h"

class TeamMessage
{
  public:
    static constexpr std::size_t fullLength = 20;
    // Steps after which the schedule of reported teammates starts again.
    static constexpr int scheduleLength = 20;

    TeamMessage();

    // With the own side unknown (teamIndex neither 1 nor 2) only the 16 position characters are written,
    // which receivers do not decode.
    std::string encode(int teamIndex) const;
    // Reads a message of full length. False, leaving this record unchanged, unless the text has exactly
    // 20 characters, begins with a side letter and names three uniform numbers from 1 to 11.
    bool decode(std::string const& text);

    // The teammate (2 to 11) that player 1 reports in a step of its schedule.
    static int scheduledTeammate(int sayCount);
    // 'l' for the left side, 'r' for the right one, 0 while the side is unknown.
    static char sideLetter(int teamIndex);

    char side;                // 'l' or 'r'; set by decode
    int target;               // uniform number of the reported teammate
    int forward1;             // uniform number of the teammate playing forward1
    int forward2;             // uniform number of the teammate playing forward2
    salt::Vector3f targetPos; // m, field frame; only x and y travel
    salt::Vector3f ballPos;   // m, field frame; only x and y travel
};
