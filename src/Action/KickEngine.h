// Abstract kick engine: plays its motion one cycle per call.
#pragma once

#include "Action/KickEngineInterfaces.h"
#include "Action/KickLimits.h"
#include "Action/MotionEngine.h"

class KickEngine : public MotionEngine<KickEngineInterfaces>
{
  public:
    using MotionEngine::MotionEngine;

    // One cycle; true while the motion must not be interrupted.
    virtual bool executeParameterized() = 0;
    // Where this engine takes the ball from, for the robot type it drives now.
    virtual KickLimits GetLimits() const { return KickLimits(); }
};
