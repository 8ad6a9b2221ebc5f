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
        float time = 0.0f;                     // s of game time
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
    static Step Next(Scene const& scene, float direction, float radius = kLineUpDistance);
    // Walking forward, as the walking engine walks fastest: round the ball well clear of it, then onto the
    // kick's line behind it and along the line to the point lineUp (m) behind the ball, arriving facing the
    // way.
    static Step NextAlongLine(Scene const& scene, float direction, float lineUp);
    // The next step of the selected set play; along the line, the taker waits at kLineUpDistance while the
    // server's pause may still move it, and comes nearer after. For the quick take, once lined up the taker
    // stays lined up through the wobble of its step in.
    Step Plan(Scene const& scene, float direction);
    // Set play 1: the taker steps round the ball, the others play their roles. Set play 2: the taker walks in
    // along the kick's line, and the team-mate next nearest to the ball goes to receive the kick. Set play 3,
    // the quick take: the taker steps round the ball to the way into the field that needs the least walk
    // round it, keeps that way for the whole set play and steps in at a quicker pace, and the team-mate next
    // nearest to the ball goes to receive the kick. Set play 4, the brisk step in: as the quick take, but
    // from the line-up the taker steps in to the ball's spot at the longest step that it still stops from.
    static constexpr int kRoundTheBall = 1;
    static constexpr int kAlongTheLine = 2;
    static constexpr int kQuickTake = 3;
    static constexpr int kBriskStepIn = 4;
    int Selected() const { return mApproach; }
    // The selected set play goes round the ball as the quick take does.
    bool TakesQuickly() const { return TakesQuickly(mApproach); }
    static bool TakesQuickly(int solution) { return solution == kQuickTake || solution == kBriskStepIn; }
    // Where a team-mate waits for the kick (m, field frame): on its way, inside the field.
    static salt::Vector2f ReceivePoint(Scene const& scene, float direction);
    static constexpr char const* kSetPlayKey = "/Kestro/Movement/SetPlay";
    void SelectApproach(int solution) { mApproach = solution; }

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
    // Along the line, once the pause is over: the step in to the ball from there is short. The quick take
    // goes round the ball on this circle too once the pause is over: stepping sideways round it at the
    // walking engine's side step, it turns about the ball a third faster than on the wider one.
    static constexpr float kNearLineUpDistance = 0.45f; // m

  private:
    // How the ways are weighed: what a way must keep clear of the lines, and what room and the walk round
    // the ball are worth.
    struct Weights
    {
        float reach;          // m, the pass's run looked at
        float intoField;      // m: from near a touch line the way ends at least this far inside it
        float roomCap;        // m
        float walkAroundCost; // m per degree
        float wayStep;        // deg between two ways looked at
    };
    Weights weights() const;
    static bool staysOnField(Scene const& scene, salt::Vector2f const& direction, Weights const& weights);
    static float score(Scene const& scene, salt::Vector2f const& direction, Weights const& weights);
    // Behind the ball on the kick's line within angle, facing the way within facing (deg).
    static bool linedUp(Scene const& scene, float direction, float angle, float facing);

    int mApproach = kRoundTheBall;
    bool mChosen = false;
    float mChosenAt = 0.0f;    // s of game time
    float mDirection = 0.0f;   // deg, field frame
    salt::Vector2f mChosenFor; // m, field frame: the ball when the direction was chosen
    bool mLinedUp = false;     // the quick take's taker has lined up for the chosen way
};
