#include "Action/GetupEngineSelector.h"

#include "Module/ModuleHandler.h"

GetupEngineSelector::GetupEngineSelector(ModuleHandler& handler,
                                         GetupEngineInterfaces const& engineInterfaces)
    : EngineSelector(SolutionRequest::GetupEngine, engineInterfaces)
{
    handler.setModuleSelector(SolutionRequest::GetupEngine, this);
}

Module* GetupEngineSelector::createSolution(SolutionRequest::ModuleSolutionID id)
{
    // Each get-up engine that exists gets one case here.
    switch (id)
    {
    default:
        return nullptr;
    }
}
