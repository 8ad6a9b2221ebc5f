// Creates the configured kick engine and runs it for the action control.
#pragma once

#include "Action/EngineSelector.h"
#include "Action/KickEngine.h"
#include "Action/KickEngineInterfaces.h"

class ModuleHandler;

class KickEngineSelector : public EngineSelector<KickEngine, KickEngineInterfaces>
{
  public:
    // Registers with the handler, which creates the engine at once.
    KickEngineSelector(ModuleHandler& handler, KickEngineInterfaces const& engineInterfaces);

    Module* createSolution(SolutionRequest::ModuleSolutionID id) override;
    // The engine's; without an engine the default limits.
    KickLimits GetLimits() const;
};
