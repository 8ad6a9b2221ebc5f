// Common base of the motion engines: a module that keeps its interfaces and is run only with parameters.
#pragma once

#include <string>

#include "Module/Module.h"

template <typename Interfaces> class MotionEngine : public Module
{
  public:
    explicit MotionEngine(Interfaces const& engineInterfaces) : interfaces(engineInterfaces) {}

    // The action control runs engines through executeParameterized only.
    void execute() override {}
    std::string GetActionCommand() override { return ""; }

  protected:
    Interfaces interfaces;
};
