// Brings the ball within the kick-off pass's reach from where the taker's beam left it: a step measured to
// the ball, walked whole, then the pass from where the ball lies. Small steps toward the pass's spot, asked
// for anew at each sighting, ran a foot into the ball before the pass, and the pass was a second touch.
#pragma once

#include "Action/ActionRequest.h"
#include "Action/WalkLimits.h"
#include "salt/Vector2f.h"

class KickOffStep
{
  public:
    // What the taker knows this cycle.
    struct Cycle
    {
        bool vision;         // this cycle's message carried vision
        bool ballSeen;       // at the last vision frame
        salt::Vector2f ball; // m, agent frame (x forward, y left), as last seen, for feet in the stance
        bool walking;        // the walking engine walked a step in the last cycle
    };

    // Replaces the kick-off's kick request by a stop or the measured step until the pass may be taken.
    void Apply(Cycle const& cycle, WalkLimits const& walk, ActionRequest& request);
    // A new kick-off.
    void Reset();
    // The taker's feet move, or may still, near the ball.
    bool Stepping() const { return mStage == Step || mStage == Settle; }
    // The pass may be taken.
    bool Passes() const { return mStage == Pass; }
    // Step rounds begun in this kick-off.
    int Rounds() const { return mRounds; }
    // The last round's step (walk units) and its number of steps.
    salt::Vector2f LastStep() const { return mStep; }
    int LastSteps() const { return mSteps; }

    // Where the ball (m, agent frame, as seen) lies for feet in the stance, the right foot seen at rightFoot
    // (m, agent frame; 0 when not seen): the pass swings from the feet, and the torso of a robot just landed
    // or just walked stands up to 0.02 m farther back over them than in the stance, where a step measured to
    // the torso ran a foot into the ball.
    static salt::Vector2f FromTheStance(salt::Vector2f const& ball, salt::Vector2f const& rightFoot);
    // The pass takes the ball from here (m, agent frame, as seen): about the pass's spot, or aside where
    // its foot path still meets it.
    static bool WithinReach(salt::Vector2f const& ball);
    // Where the measured step puts the ball seen at ball (m, agent frame, as seen).
    static salt::Vector2f Target(salt::Vector2f const& ball);
    // The step (walk units: m per step, x forward, y right) and the number of steps that move the taker so
    // that the ball lies at the target, each step within the walking engine's ramps.
    static salt::Vector2f PlanStep(salt::Vector2f const& ball, WalkLimits const& walk, int& steps);
    // Cycles per step of the walking engine.
    static int StepCycles(WalkLimits const& walk);

    // Step rounds at most; then the pass is tried from where the ball lies.
    static constexpr int kMaxRounds = 2;

  private:
    enum Stage
    {
        Judge,  // waiting for a sighting to judge from
        Step,   // walking the measured step
        Settle, // standing still after it
        Pass
    };

    Stage mStage = Judge;
    int mRounds = 0;
    salt::Vector2f mStep; // walk units
    int mSteps = 0;       // of the round
    int mCycles = 0; // in the stage: walked (Step, from its first step on), waited (Step before it, Settle)
    bool mStarted = false;
};
