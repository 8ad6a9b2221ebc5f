// Abstract walking engine: follows a walk request, one cycle per call, and tells its callers what it walks.
// The action control copies the three reports into ActionInfo every cycle; behaviour reads them there.
#pragma once

#include "Action/MotionEngine.h"
#include "Action/WalkLimits.h"
#include "Action/WalkRequest.h"
#include "Action/WalkingEngineInterfaces.h"

class WalkingEngine : public MotionEngine<WalkingEngineInterfaces>
{
  public:
    using MotionEngine::MotionEngine;

    // One cycle; true while the motion must not be interrupted. The double is ignored by every engine.
    virtual bool executeParameterized(WalkRequest const& request, double argument) = 0;

    // Its step limits, ramp rates and step period; callers clamp and time their requests by them.
    virtual WalkLimits const& GetLimits() const = 0;
    // The step it walks now: the last request as far as the ramp has brought it.
    virtual WalkRequest const& GetWalkedStep() const = 0;
    // The walked step has reached the last request: the ramp toward it has ended.
    virtual bool HasTakenRequest() const = 0;
};
