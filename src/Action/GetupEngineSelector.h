// Creates the configured get-up engine and runs it for the action control.
#pragma once

#include "Action/EngineSelector.h"
#include "Action/GetupEngine.h"
#include "Action/GetupEngineInterfaces.h"

class ModuleHandler;

class GetupEngineSelector : public EngineSelector<GetupEngine, GetupEngineInterfaces>
{
  public:
    // Registers with the handler, which creates the engine at once.
    GetupEngineSelector(ModuleHandler& handler, GetupEngineInterfaces const& engineInterfaces);

    Module* createSolution(SolutionRequest::ModuleSolutionID id) override;
};
