// Abstract pluggable component of behaviour or motion; a selector creates and runs one per module kind.
#pragma once

#include <string>

class Module
{
  public:
    // One cycle of the module's work.
    virtual void execute() = 0;
    // The effector command of the last cycle; empty for every module but the action control.
    virtual std::string GetActionCommand() = 0;
    virtual ~Module() = default;
};
