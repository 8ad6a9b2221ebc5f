// Creates and runs the configured head-control module.
#pragma once

#include "Module/HeadControlInterfaces.h"
#include "Module/ModuleSelector.h"

class ModuleHandler;

class HeadControlSelector : public ModuleSelector
{
  public:
    // Registers with the handler, which creates the module at once.
    HeadControlSelector(ModuleHandler& handler, HeadControlInterfaces const& interfaces);

    Module* createSolution(SolutionRequest::ModuleSolutionID id) override;

  private:
    HeadControlInterfaces mInterfaces;
    ModuleHandler& mModuleHandler;
};
