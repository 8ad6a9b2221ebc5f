// Where the taker of an own set play kicks and where it stands for it: a way on into the field, with room
// from the opponents, that the taker reaches with the least walk round the ball.
#pragma once

#include <vector>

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

    // Round the ball to the point behind it on the kick's line, a part of the circle at a time, so that
    // the taker never walks through the ball.
    static Step Next(Scene const& scene, float direction);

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
