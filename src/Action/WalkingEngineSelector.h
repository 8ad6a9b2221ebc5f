// Creates the configured walking engine; the action control runs it through this selector.
#pragma once

#include "Action/WalkingEngine.h"
#include "Action/WalkingEngineInterfaces.h"
#include "Module/ModuleSelector.h"

class ModuleHandler;

class WalkingEngineSelector : public ModuleSelector, public WalkingEngine
{
  public:
    // Registers with the handler, which creates the engine at once.
    WalkingEngineSelector(ModuleHandler& handler, SolutionRequest::ModuleID id,
                          WalkingEngineInterfaces const& engineInterfaces);

    Module* createSolution(SolutionRequest::ModuleSolutionID id) override;
    // Serves both sides: runs the engine's execute like any selector.
    void execute() override;
    // The engine's result; false at once when no engine was created.
    bool executeParameterized(WalkRequest const& request, double argument) override;
    // The engine's; without an engine the default limits and a step of nothing, taken.
    WalkLimits const& GetLimits() const override;
    WalkRequest const& GetWalkedStep() const override;
    bool HasTakenRequest() const override;

  private:
    WalkingEngine const* engine() const;

    WalkLimits mDefaultLimits;
    WalkRequest mNoStep;
};
