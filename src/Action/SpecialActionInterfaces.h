// What the special-action engine receives from the action control: the shared request, report and joint
// buffers.
#pragma once

#include "Action/MotionEngineInterfaces.h"

class SpecialActionInterfaces : public MotionEngineInterfaces
{
  public:
    using MotionEngineInterfaces::MotionEngineInterfaces;
};
