// Abstract special-action engine: plays its motion one cycle per call.
#pragma once

#include "Action/MotionEngine.h"
#include "Action/SpecialActionInterfaces.h"

class SpecialAction : public MotionEngine<SpecialActionInterfaces>
{
  public:
    using MotionEngine::MotionEngine;

    // One cycle; true while the motion must not be interrupted.
    virtual bool executeParameterized() = 0;
};
