// Abstract get-up engine: plays its motion one cycle per call.
#pragma once

#include "Action/GetupEngineInterfaces.h"
#include "Action/MotionEngine.h"

class GetupEngine : public MotionEngine<GetupEngineInterfaces>
{
  public:
    using MotionEngine::MotionEngine;

    // One cycle; true while the motion must not be interrupted.
    virtual bool executeParameterized() = 0;
};
