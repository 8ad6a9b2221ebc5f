#include "Action/KickEngineSelector.h"

#include "Module/ModuleHandler.h"

KickEngineSelector::KickEngineSelector(ModuleHandler& handler, KickEngineInterfaces const& engineInterfaces)
    : EngineSelector(SolutionRequest::KickEngine, engineInterfaces)
{
    handler.setModuleSelector(SolutionRequest::KickEngine, this);
}

Module* KickEngineSelector::createSolution(SolutionRequest::ModuleSolutionID id)
{
    // Each kick engine that exists gets one case here.
    switch (id)
    {
    default:
        return nullptr;
    }
}
