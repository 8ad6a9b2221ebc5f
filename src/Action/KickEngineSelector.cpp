#include "Action/KickEngineSelector.h"

#include "Action/NaoDynamicKickEngine.h"
#include "Action/NaoKickEngine.h"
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
    case 1:
        return new NaoKickEngine(interfaces);
    case 2:
        return new NaoDynamicKickEngine(interfaces);
    default:
        return nullptr;
    }
}
