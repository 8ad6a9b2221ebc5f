// Creates and runs the configured behaviour-control module, and after it the set-play stage.
#pragma once

#include "BehaviorControl/SetPlay/SetPlay.h"
#include "Module/BehaviorControlInterfaces.h"
#include "Module/ModuleSelector.h"

class ModuleHandler;

class BehaviorControlSelector : public ModuleSelector
{
  public:
    // Registers with the handler, which creates the module at once.
    BehaviorControlSelector(ModuleHandler& handler, BehaviorControlInterfaces const& interfaces);

    Module* createSolution(SolutionRequest::ModuleSolutionID id) override;
    // The module's decision, then the set plays' changes to its requests.
    void execute() override;

    SetPlay& GetSetPlay();

  private:
    BehaviorControlInterfaces mInterfaces;
    ModuleHandler& mModuleHandler;
    SetPlay mSetPlay;
};
