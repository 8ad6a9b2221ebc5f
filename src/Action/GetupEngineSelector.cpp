/*
 * Maps the configured solution id to a concrete get-up engine and hands each new one the stored
 * interfaces. The base selector then runs that engine.
 */
#include "Action/GetupEngineSelector.h"

#include "Action/Kestro3DGetupEngine.h"
#include "Action/NaoGetupEngine.h"
#include "Action/TimedGetupEngine.h"
#include "Module/ModuleHandler.h"

GetupEngineSelector::GetupEngineSelector(ModuleHandler& handler,
                                         GetupEngineInterfaces const& engineInterfaces)
    : EngineSelector(SolutionRequest::GetupEngine, engineInterfaces)
{
    // Must stay in the body: registering calls back into createSolution, which needs the
    // interfaces that the base constructor has stored.
    handler.setModuleSelector(SolutionRequest::GetupEngine, this);
}

Module* GetupEngineSelector::createSolution(SolutionRequest::ModuleSolutionID id)
{
    // Each get-up engine that exists gets one case here.
    switch (id)
    {
    case 0:
        return new Kestro3DGetupEngine(interfaces);
    case 1:
        return new NaoGetupEngine(interfaces);
    case 2:
        return new TimedGetupEngine(interfaces);
    default:
        return nullptr;
    }
}
