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
        bool ownSetPlay; // the mode is a set play or kick-off that the own side takes
        bool playOn;     // the mode is play on
        int ourNearest;  // unum of our player nearest to the ball, 0 for none
        int ourSecond;   // unum of our player next nearest, 0 for none
        int self;        // own unum
        bool ballAtFeet; // the ball is at the agent's own feet
        float gameTime;  // s
    };

    void Update(Cycle const& cycle);
    // The agent should go and play the ball now, whatever its role.
    bool Receives() const;

    // Long enough for a pass to roll and be reached; then the roles decide again.
    static constexpr float kReceiveTime = 12.0f; // s of game time

  private:
    bool mWasOwnSetPlay = false;
    int mTaker = 0;        // unum of the set play's taker while the agent may receive, else 0
    float mTakenAt = 0.0f; // s
    bool mReceives = false;
};
