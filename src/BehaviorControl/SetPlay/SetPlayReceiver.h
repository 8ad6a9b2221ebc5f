// After the first touch of an own set play or kick-off the taker may not play the ball again: the team-mate
// next nearest to the ball comes to play it, while the taker still stands nearest (it keeps off the ball,
// and the roles, going by distance, would leave the ball to it).
#pragma once

class SetPlayReceiver
{
  public:
    // What one cycle of the behaviour shows.
    struct Cycle
    {
        bool playOn;    // the mode is play on
        int taker;      // unum of the last own set play's taker while it may not play the ball, else 0
        int ourNearest; // unum of our player nearest to the ball, 0 for none
        int ourSecond;  // unum of our player next nearest, 0 for none
        int self;       // own unum
    };

    // The agent should go and play the ball now, whatever its role.
    static bool Receives(Cycle const& cycle);
};
