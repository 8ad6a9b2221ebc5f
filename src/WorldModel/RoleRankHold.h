// Whether each teammate counts as nearer to the ball than the agent, held against the flicker of the views:
// every player sees the others a little off and in and out of sight, and the roles by that rank swapped
// several times a second, so that two players took one role and walked to one place.
#pragma once

#include <array>

class RoleRankHold
{
  public:
    // One teammate in one cycle: distances to the ball are planar (m), the time is the simulation's (s).
    struct Sight
    {
        int unum;           // the teammate's, 1 to 11
        int ownUnum;        // the agent's
        bool known;         // the teammate's position is known this cycle
        float mateDistance; // m, the teammate's to the ball, when known
        float ownDistance;  // m, the agent's to the ball
        float time;         // s
    };

    // Whether the teammate counts as nearer. A teammate keeps its standing until it is nearer or farther by
    // kMargin for kConfirm; within kMargin of the agent for kTie, the lower number is the nearer, alike on
    // both; out of sight it keeps its standing for kForget. Seen first, the plain distances decide, a tie
    // going to the lower number; so too after the agent's own number changed.
    bool Ahead(Sight const& sight);

    static constexpr float kMargin = 0.5f;  // m
    static constexpr float kConfirm = 0.5f; // s
    static constexpr float kTie = 2.0f;     // s
    static constexpr float kForget = 3.0f;  // s

  private:
    enum Evidence
    {
        NONE,
        CLEAR, // nearer or farther by the margin
        TIE    // within the margin
    };
    struct Standing
    {
        bool set = false;
        int ownUnum = 0; // the agent's number it was kept for
        bool ahead = false;
        float lastKnown = 0.0f; // s
        Evidence evidence = NONE;
        float evidenceSince = 0.0f; // s
    };
    std::array<Standing, 12> mStandings{}; // by uniform number; 0 unused
};
