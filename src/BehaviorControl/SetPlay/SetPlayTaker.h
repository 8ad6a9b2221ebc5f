// Keeps the taker of an own set play off the ball after its touch until another player has touched it:
// the simulator punishes the taker's second touch with a free kick for the other side.
#pragma once

class SetPlayTaker
{
  public:
    // What one cycle shows, before the behaviour runs.
    struct Cycle
    {
        bool ownSetPlay;   // the mode is a set play that the own side takes (kick-off, kick-in, free kick...)
        bool playOn;       // the mode is play on
        bool selfTouches;  // the ball is at the agent's feet, or its kick engine is running
        bool otherTouches; // another player's body point is seen at the ball
        bool vision;       // the cycle's message carried vision (the server sends it every third cycle)
    };

    void Update(Cycle const& cycle);
    // The agent took the set play's first touch and nobody else has touched the ball since.
    bool KeepsOffBall() const;

  private:
    // Vision frames in a row that must show another player at the ball before it counts as that player's
    // touch: a foot beside the ball for one frame is no touch, and a wrong release costs a foul. Counted by
    // cycles, the cycles without vision between the frames broke every run, and the kick-off taker stood
    // still for up to a minute after a team-mate had played the ball.
    static constexpr int kOtherTouchFrames = 4;

    bool mWasOwnSetPlay = false;
    int mOtherTouchFrames = 0; // vision frames in a row with another player at the ball
    bool mTouchedLast = false; // in the running set play, the last touch seen was the agent's
    bool mKeepOff = false;
};
