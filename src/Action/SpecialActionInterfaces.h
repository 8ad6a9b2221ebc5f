// The shared request, report and joint buffers that the special-action engine receives.
#pragma once

#include "Action/MotionEngineInterfaces.h"

class SpecialActionInterfaces : public MotionEngineInterfaces
{
  public:
    using MotionEngineInterfaces::MotionEngineInterfaces;
};
