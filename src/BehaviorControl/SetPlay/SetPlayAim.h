// Where the taker of an own set play kicks and where it stands for it: a way on into the field, with room
// from the opponents, that the taker reaches with the least walk round the ball.
#pragma once

#include <vector>

#include "Action/WalkLimits.h"
#include "salt/Vector2f.h"

class SetPlayAim
{
  public:
    struct Scene
    {
        salt::Vector2f ball;                   // m, field frame
        salt::Vector2f self;                   // m, field frame
        float yaw;                             // deg, field frame, the taker's facing
        std::vector<salt::Vector2f> opponents; // m, field frame, the recently seen ones
        float halfLength;                      // m
        float halfWidth;                       // m
        float goalHalfWidth;                   // m
    };

    // Where the taker walks next and which way it faces there.
    struct Step
    {
        salt::Vector2f point; // m, field frame
        double heading;       // deg, field frame
        bool linedUp;         // behind the ball on the kick's line, facing along it: it may step in
    };

    // The kick's direction (deg, field frame), kept while the ball lies where it was chosen for: a choice
    // made anew every cycle swung between two ways and the taker lined up for neither.
    float Direction(Scene const& scene);
    void Reset();
    // A way has been chosen since the last reset: the agent is taking the set play.
    bool Chosen() const { return mChosen; }

    // Round the ball to the point behind it on the kick's line, at most a quarter of the circle at a time,
    // so that the taker never walks through the ball; near the ball it faces the ball.
    static Step Next(Scene const& scene, float direction);

    // The walk to a step's point (local: m, agent frame, x forward, y left) that turns to its heading at the
    // same time (headingError: deg, left positive): round the ball the taker steps sideways and backwards
    // while it turns, where the go-to skill turned toward each point first and barely moved; only far off
    // its heading it turns on the spot first.
    // translation: m per step in the walk frame (x forward, y right); rotation: deg per step.
    static void Walk(salt::Vector2f const& local, float headingError, WalkLimits const& limits,
                     salt::Vector2f& translation, double& rotation);

    // The point behind the ball where the taker waits, beyond the 0.5 m within which the server moves the
    // taker's team away from the ball when its pause ends.
    static constexpr float kLineUpDistance = 0.6f; // m

  private:
    static bool staysOnField(Scene const& scene, salt::Vector2f const& direction);
    static float score(Scene const& scene, salt::Vector2f const& direction);

    bool mChosen = false;
    float mDirection = 0.0f;   // deg, field frame
    salt::Vector2f mChosenFor; // m, field frame: the ball when the direction was chosen
};
