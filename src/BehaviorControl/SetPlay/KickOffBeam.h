// Tells the kick-off taker when to beam: the simulator scatters every beam, and one that sets a foot against
// the ball makes the kick-off's first touch before the taker moves, so that its pass is a second touch.
#pragma once

#include "salt/Vector2f.h"

class KickOffBeam
{
  public:
    // True when the taker should beam this cycle: at first, and after each beam once it has stood long
    // enough to be seen from where it landed, while the ball lies off the pass's spot (against its feet
    // or elsewhere) or is out of sight.
    // ballSeen: at the last vision frame; ball: m, agent frame (x forward, y left), as last seen.
    bool Update(bool ballSeen, salt::Vector2f const& ball);
    // A new wait before a kick-off: the next update beams.
    void Reset();
    // The taker has beamed to its place in this wait.
    bool Beamed() const { return mBeamed; }

    // A ball nearer ahead than this may touch a toe (one did at 0.16 m); the place lies 0.2 m behind it,
    // and the beam scatters it by 0.05 m.
    static constexpr float kClearX = 0.18f; // m, agent frame
    // Cycles after a beam before a sighting shows the new place, and without a sighting before it beams
    // again.
    static constexpr int kSettleCycles = 10;

  private:
    bool mBeamed = false;   // since the last reset
    int mSinceBeam = 0;     // cycles since the last beam
    int mSinceSighting = 0; // cycles since the ball was last seen
};
