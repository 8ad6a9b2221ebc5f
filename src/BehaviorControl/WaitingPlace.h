// Where a player that waits at a place kept relative to the ball stands: after it has stood long while the
// ball is in play, the place moves aside and back, so that a player behind a scrum offers itself anew
// instead of standing for half a minute.
#pragma once

#include "salt/Vector2f.h"

class WaitingPlace
{
  public:
    // place: where the role would have the agent wait (m, field frame); self: the agent (m, field frame);
    // inPlay: play on; time: game time (s). Returns where to wait now.
    salt::Vector2f Place(salt::Vector2f const& place, salt::Vector2f const& self, bool inPlay, float time);

    static constexpr float kStill = 0.5f; // m: the agent stays this near where it stood, its view's jitter
    static constexpr float kLongWait = 10.0f; // s
    static constexpr float kAside = 1.5f;     // m toward the field's long axis

  private:
    salt::Vector2f target(salt::Vector2f const& place) const;

    bool mAside = false;
    salt::Vector2f mStoodAt;   // m, field frame
    float mStoodSince = -1.0f; // s of game time; < 0 outside play on
};
