// Abstract walking engine: follows a walk request, one cycle per call.
#pragma once

#include "Action/MotionEngine.h"
#include "Action/WalkRequest.h"
#include "Action/WalkingEngineInterfaces.h"

class WalkingEngine : public MotionEngine<WalkingEngineInterfaces>
{
  public:
    using MotionEngine::MotionEngine;

    // One cycle; true while the motion must not be interrupted. The double is ignored by every engine.
    virtual bool executeParameterized(WalkRequest const& request, double argument) = 0;
};
