// Creates the configured special-action engine and runs it for the action control.
#pragma once

#include "Action/EngineSelector.h"
#include "Action/SpecialAction.h"
#include "Action/SpecialActionInterfaces.h"

class ModuleHandler;

class SpecialActionSelector : public EngineSelector<SpecialAction, SpecialActionInterfaces>
{
  public:
    // Registers with the handler, which creates the engine at once.
    SpecialActionSelector(ModuleHandler& handler, SpecialActionInterfaces const& engineInterfaces);

    Module* createSolution(SolutionRequest::ModuleSolutionID id) override;
    bool executeParameterized() override;
};
