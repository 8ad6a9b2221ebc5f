// Creates and runs the configured action-control module.
#pragma once

#include "Module/ActionControlInterfaces.h"
#include "Module/ModuleSelector.h"

class ModuleHandler;

class ActionControlSelector : public ModuleSelector
{
  public:
    // Registers with the handler, which creates the module at once.
    ActionControlSelector(ModuleHandler& handler, ActionControlInterfaces const& interfaces);

    Module* createSolution(SolutionRequest::ModuleSolutionID id) override;

  private:
    ActionControlInterfaces mInterfaces;
    ModuleHandler& mModuleHandler;
};
