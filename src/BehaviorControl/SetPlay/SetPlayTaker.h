// Keeps the taker of an own set play off the ball after its touch until another player has touched it:
// the simulator punishes the taker's second touch with a free kick for the other side.
#pragma once

#include "salt/Vector2f.h"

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
        bool ballSeen;     // the ball was in that vision
        salt::Vector2f ball;      // m, field frame, where the ball was seen
        salt::Vector2f ballLocal; // m, agent frame (x forward, y left), as seen
    };

    void Update(Cycle const& cycle);
    // The agent took the set play's first touch and nobody else has touched the ball since.
    bool KeepsOffBall() const;

    // Vision frames in a row that must show another player at the ball before it counts as that player's
    // touch: a foot beside the ball for one frame is no touch, and a wrong release costs a foul. Counted by
    // cycles, the cycles without vision between the frames broke every run, and the kick-off taker stood
    // still for up to a minute after a team-mate had played the ball.
    static constexpr int kOtherTouchFrames = 4;
    // A ball that lay still after the taker's touch and then moves on has been played by another player, and
    // the taker is free again: kept 2 m off, it seldom saw a foot at the ball in frames in a row, and the
    // kick-off taker stood for a minute beside a ball that a team-mate dribbled on. Still: within
    // kStillRadius for kStillFrames; moved on: beyond kMovedRadius of where it lay in kOtherTouchFrames in a
    // row, both on the field and as seen from the agent: the field pose jumped by up to a metre beside the
    // touch line, and the agent's own walk moves the ball in its view. A ball nearer than kRestAway may lie
    // against the taker's own feet, and what moves it there is the taker.
    static constexpr float kStillRadius = 0.15f; // m
    static constexpr int kStillFrames = 10;
    static constexpr float kMovedRadius = 0.5f; // m
    static constexpr float kRestAway = 1.0f;    // m, planar, as seen

  private:
    // Whether the ball, seen in this frame, shows another player's touch since it came to rest.
    bool ballMovedOn(Cycle const& cycle);
    void forgetBall();

    bool mWasOwnSetPlay = false;
    int mOtherTouchFrames = 0; // vision frames in a row with another player at the ball
    bool mTouchedLast = false; // in the running set play, the last touch seen was the agent's
    bool mKeepOff = false;
    salt::Vector2f mAnchor;    // m, field frame: where the ball has stayed in the last frames
    int mAnchorFrames = 0;     // frames in a row with the ball within kStillRadius of the anchor
    bool mRested = false;      // the ball lay still since the taker's touch, at mRest
    salt::Vector2f mRest;      // m, field frame
    salt::Vector2f mRestLocal; // m, agent frame, as seen then
    int mMovedFrames = 0;      // frames in a row with the ball beyond kMovedRadius of where it lay
};
