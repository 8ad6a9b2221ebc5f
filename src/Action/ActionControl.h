// Abstract action control: turns the shared action request into the joint command of each cycle.
#pragma once

#include "Module/ActionControlInterfaces.h"
#include "Module/Module.h"

class ActionControl : public Module
{
  public:
    explicit ActionControl(ActionControlInterfaces const& actionControlInterfaces)
        : interfaces(actionControlInterfaces)
    {
    }

  protected:
    ActionControlInterfaces interfaces;
};
