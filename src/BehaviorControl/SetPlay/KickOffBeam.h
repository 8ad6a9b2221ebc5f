// Tells the kick-off taker when to beam: the simulator scatters every beam and the robot settles forward as
// it lands, and a beam that sets a foot against the ball makes the kick-off's first touch before the taker
// moves, so that its pass is a second touch.
#pragma once

#include "salt/Vector2f.h"

class KickOffBeam
{
  public:
    // True when the taker should beam this cycle: once its walk has come to a stand (beamed as it walked, a
    // taker walked on 0.1 m from where it landed, onto the ball), and once more when, settled from that
    // beam, it sees the ball against its toes. Wherever else it lands, it stays and takes the kick-off from
    // there: beamed again and again, it was still landing when the kick-off came.
    // ballSeen: at the last vision frame; ball: m, agent frame (x forward, y left), as last seen; walking:
    // the walking engine walked a step in the last cycle.
    bool Update(bool ballSeen, salt::Vector2f const& ball, bool walking);
    // A new wait before a kick-off: the next update beams.
    void Reset();
    // The taker has beamed to its place in this wait.
    bool Beamed() const { return mBeams > 0; }

    // A ball seen nearer ahead than this may touch a toe (one did at 0.16 m).
    static constexpr float kClearX = 0.18f; // m, agent frame
    // ...within this of the torso's middle line (the feet and their swing).
    static constexpr float kToesHalfWidth = 0.15f; // m
    // Cycles after a beam before a sighting shows the new place.
    static constexpr int kSettleCycles = 10;
    static constexpr int kMaxBeams = 2;
    // Cycles without a step before the first beam (the walking engine's closing step), and the longest wait
    // for them: the kick-off comes 1 s after the game before it at the soonest, 3 s after a goal.
    static constexpr int kStandCycles = 10;
    static constexpr int kMaxStandWait = 25;

  private:
    int mBeams = 0;                  // since the last reset
    int mSinceBeam = 0;              // cycles since the last beam
    int mWaited = 0;                 // cycles waited for the first beam
    int mStandCycles = kStandCycles; // cycles in a row without a step, as far as the updates saw
};
