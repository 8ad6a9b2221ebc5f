// Abstract behaviour module: every behaviour solution derives from it and writes the shared requests.
#pragma once

#include "Module/BehaviorControlInterfaces.h"
#include "Module/Module.h"

class BehaviorControl : public Module
{
  public:
    explicit BehaviorControl(BehaviorControlInterfaces const& interfaces);
    ~BehaviorControl() override;

  protected:
    // The records are shared with the agent; the copy holds references to them.
    BehaviorControlInterfaces mInterfaces;
};
