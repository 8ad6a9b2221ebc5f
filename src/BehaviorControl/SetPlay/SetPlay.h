// The behaviour's set-play stage: the kick-off taker, its beam and its step, the approach of an own set
// play's taker and the keep-off after its touch. It writes the action and head requests after the role
// decision.
#pragma once

#include "BehaviorControl/SetPlay/KickOffBeam.h"
#include "BehaviorControl/SetPlay/KickOffStep.h"
#include "BehaviorControl/SetPlay/SetPlayAim.h"
#include "BehaviorControl/SetPlay/SetPlayApproach.h"
#include "BehaviorControl/SetPlay/SetPlayTaker.h"
#include "WorldModel/FieldInfo.h"

class ActionInfo;
class ActionRequest;
class HeadMotionRequest;

class SetPlay
{
  public:
    SetPlay(ActionInfo const& info, ActionRequest& request, HeadMotionRequest& head);

    // A beam place (m, own half) from which the agent takes the kick-off.
    static bool IsKickOffPlace(float x, float y);

    // Every cycle before the modules run: the taker's touch memory and the end of a kick-off or its wait.
    void Update();
    // After the behaviour's role decision in play on and at the set plays: a taker that touched the ball
    // keeps off it, the taker of an own set play comes to the ball's spot and passes.
    void Apply();
    // At the own kick-off: the taker's request when it takes the kick-off from here; false when the agent
    // plays normally instead. kickOffCount: cycles of this kick-off spent playing normally; beamedToBall:
    // the agent's last beam was to the kick-off place beside the centre spot.
    bool TakeKickOff(int kickOffCount, bool beamedToBall);
    // After the action control has run the kick-off taker's request.
    void KickOffActionRan();
    // Before a kick-off, at the taker's place: looks down at the ball; true when the taker should beam now.
    bool BeamsToKickOffPlace();

    // The agent took the first touch of an own set play, and nobody has touched the ball since.
    bool KeepsOffBall() const;

  private:
    // The server's pause at the start of a kick-in, corner, goal kick or free kick is still on: it takes no
    // touch yet and, as it ends, moves the taker's team off the ball.
    bool inServerPause() const;
    // In that pause the lined-up taker of the quick take steps in while it is still out of the server's
    // reach.
    bool stepsInDuringPause() const;
    void updateTaker();
    // The walking engine walked a step in the last cycle.
    bool walksAStep() const;
    // Replaces a request that would touch the ball again by a walk away from it.
    void keepOffBall();

    ActionInfo const& mActionInfo;
    ActionRequest& mActionRequest;
    HeadMotionRequest& mHeadMotionRequest;
    SetPlayTaker mTaker;
    SetPlayApproach mApproach;
    KickOffBeam mKickOffBeam;
    KickOffStep mKickOffStep;
    bool mQuickTake;             // the configured set play goes round the ball as the quick take
                                 // (SetPlayAim::TakesQuickly)
    bool mBrisk;                 // ... and steps in to the ball briskly (SetPlayAim::kBriskStepIn)
    bool mKickOffKicked = false; // the kick of the running own kick-off has started
    int mKickOffLookCycles = 0;  // cycles of the running own kick-off spent waiting to see the ball
    int mCyclesSinceBeam = 0;    // up to a bound; a robot just placed has landed too
    int mKeepOffCycles = 0; // cycles the set play's taker has kept off the ball without walking toward it
    TPlayMode mMode = PM_Unknown;
    float mModeStart = 0.0f; // s, game time at which the agent first saw the current play mode
};
