// Creates and runs the configured behaviour-control module.
#pragma once

#include "Module/BehaviorControlInterfaces.h"
#include "Module/ModuleSelector.h"

class ModuleHandler;

class BehaviorControlSelector : public ModuleSelector
{
  public:
    // Registers with the handler, which creates the module at once.
    BehaviorControlSelector(ModuleHandler& handler, BehaviorControlInterfaces const& interfaces);

    Module* createSolution(SolutionRequest::ModuleSolutionID id) override;

  private:
    BehaviorControlInterfaces mInterfaces;
    ModuleHandler& mModuleHandler;
};
