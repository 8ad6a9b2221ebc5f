// Brings the taker of an own set play to a stand with the ball where its pass is laid out, then passes.
#pragma once

#include "Action/ActionRequest.h"
#include "Action/WalkLimits.h"
#include "HeadControl/HeadMotionRequest.h"
#include "salt/Vector2f.h"
#include "salt/Vector3f.h"

class SetPlayApproach
{
  public:
    // What the agent knows of the ball this cycle.
    struct Ball
    {
        bool seen;             // at the last vision frame
        salt::Vector2f local;  // m, agent frame (x forward, y left), as last seen
        float trackedDistance; // m, field plane, from the tracked field position
    };

    // Reshapes the behaviour's request near the ball once the taker has asked for its kick, until the ball
    // lies beyond reach again, and turns the head to it while the taker stands there (then true); its
    // shortest steps are the walking engine's.
    bool Apply(Ball const& ball, WalkLimits const& walk, ActionRequest& request, HeadMotionRequest& head);
    // The approach starts afresh (a new set play).
    void Reset();
    // The quick take's pace: longer steps in toward the ball's spot and a shorter still wait before the pass.
    // At the quick take's own pace, unless the brisk step in is set after.
    void SetQuick(bool quick)
    {
        mQuick = quick;
        mBrisk = false;
    }
    // With the quick take's pace: from the line-up to the ball's spot at the longest step that the walking
    // engine still stops from, the step under way included.
    void SetBrisk(bool brisk) { mBrisk = brisk && mQuick; }

    // Where the pass wants the ball: as at the kick-off place.
    static salt::Vector2f BallSpot() { return salt::Vector2f(0.2f, 0.045f); } // m, agent frame
    // The ball (m, agent frame) lies at its spot closely enough for the pass.
    static bool AtBallSpot(salt::Vector2f const& ball);
    // Where on the ground the ball lies (m, x forward, y left from the torso), from where it is seen in the
    // torso's frame (m, agent frame with z up) and the torso's lean forward (deg): in the walking engine's
    // stance the torso leans about 10 degrees, and the ball it sees 0.15 m ahead on the ground lies 0.21 m
    // along the torso's own forward axis.
    static salt::Vector2f OnTheGround(salt::Vector3f const& seen, float torsoPitch);
    // The approach leads the taker to the ball: it has asked for its kick with the ball within reach.
    bool SteppingIn() const { return mSteppingIn; }
    // The step (m per step, either frame) lengthened along its way until the walking engine walks it.
    static salt::Vector2f Walkable(salt::Vector2f const& step, WalkLimits const& walk);

  private:
    // The walking engine eases a step change in over many cycles, so the steps shrink from far off.
    float StepLimit(float distance, WalkLimits const& walk) const;
    // The longest step (m per step) that the walking engine's easing still brings to a stop within room (m).
    static float Stoppable(float room, WalkLimits const& walk);
    // The same for a step eased down at ramp (m per step, per cycle).
    static float Stoppable(float room, WalkLimits const& walk, double ramp);
    // The longest step that the walking engine stops from within room (m), the step under way included.
    static float StoppableAfterStep(float room, WalkLimits const& walk, double ramp);
    // Shortens a walk toward the ball to limit (m per step).
    static void limitTowardBall(Ball const& ball, float limit, ActionRequest& request);
    // Cuts the part of a walk that closes in on the ball to limit (m per step), keeping the part round it.
    static void limitInward(Ball const& ball, float limit, ActionRequest& request);
    void Align(Ball const& ball, WalkLimits const& walk, ActionRequest& request);

    int mStillCycles = 0;     // cycles in a row with the ball at its spot and the walk told to stop
    bool mSteppingIn = false; // the taker has asked for its kick: the approach leads from here
    bool mQuick = false;
    bool mBrisk = false;
};
