// Common base of the engine selectors that run their engine without parameters.
#pragma once

#include "Module/ModuleSelector.h"

template <typename Engine, typename Interfaces> class EngineSelector : public ModuleSelector
{
  public:
    EngineSelector(SolutionRequest::ModuleID id, Interfaces const& engineInterfaces)
        : ModuleSelector(id), interfaces(engineInterfaces)
    {
    }

    // The engine's busy flag; false at once when no engine was created.
    virtual bool executeParameterized()
    {
        // Only createSolution of the derived selector fills mModule, always with an Engine.
        Engine* engine = static_cast<Engine*>(mModule);
        return engine != nullptr && engine->executeParameterized();
    }

  protected:
    Interfaces interfaces;
};
