// Who of ours took the last own set play or kick-off: the server punishes its taker's second touch, so the
// team leaves the ball to another player until someone else has reached it.
#pragma once

class SetPlayTakerTrack
{
  public:
    // What one cycle shows.
    struct Cycle
    {
        bool ownSetPlay; // the mode is a set play or kick-off that the own side takes
        bool playOn;     // the mode is play on
        int ourNearest;  // unum of our player nearest to the ball, 0 for none
        float time;      // s
    };

    // The server turns our set play into play on at its first touch: our player nearest to the ball then
    // made it.
    void Update(Cycle const& cycle);
    // Another player has reached the ball: the taker may play it again.
    void Release();
    // The taker's unum while it may not play the ball, else 0.
    int Taker() const { return mTaker; }

    // Long enough for the pass to roll and be reached; then the roles decide again.
    static constexpr float kMemory = 10.0f; // s

  private:
    bool mWasOwnSetPlay = false;
    int mTaker = 0;
    float mTakenAt = 0.0f; // s
};
