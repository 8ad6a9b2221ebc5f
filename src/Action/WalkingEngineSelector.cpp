/*
 * Builds a walking engine for a solution id and forwards walking calls to it, so the action
 * control can treat the selector as the engine itself. Each forwarding method also has an answer
 * for the case that no engine exists.
 */
#include "Action/WalkingEngineSelector.h"

#include "Action/NaoWalkingEngine.h"
#include "Action/OmniWalkingEngine.h"
#include "Module/ModuleHandler.h"

WalkingEngineSelector::WalkingEngineSelector(ModuleHandler& handler, SolutionRequest::ModuleID id,
                                             WalkingEngineInterfaces const& engineInterfaces)
    : ModuleSelector(id), WalkingEngine(engineInterfaces)
{
    // Registering creates the engine at once through createSolution, which uses the interfaces, so
    // it has to follow the initialisation of both bases.
    handler.setModuleSelector(id, this);
}

Module* WalkingEngineSelector::createSolution(SolutionRequest::ModuleSolutionID id)
{
    switch (id)
    {
    // Ids 0 and 1 both give the Nao engine; an unknown id leaves the selector without one.
    case 0:
    case 1:
        return new NaoWalkingEngine(interfaces);
    case 2:
        return new OmniWalkingEngine(interfaces);
    default:
        return nullptr;
    }
}

void WalkingEngineSelector::execute()
{
    ModuleSelector::execute();
}

bool WalkingEngineSelector::executeParameterized(WalkRequest const& request, double argument)
{
    // Only createSolution above fills mModule, always with a walking engine.
    WalkingEngine* engine = static_cast<WalkingEngine*>(mModule);
    return engine != nullptr && engine->executeParameterized(request, argument);
}

WalkingEngine const* WalkingEngineSelector::engine() const
{
    // Casting a null pointer keeps it null, so callers can test the result for a missing engine.
    return static_cast<WalkingEngine const*>(mModule);
}

WalkLimits const& WalkingEngineSelector::GetLimits() const
{
    return engine() != nullptr ? engine()->GetLimits() : mDefaultLimits;
}

WalkRequest const& WalkingEngineSelector::GetWalkedStep() const
{
    return engine() != nullptr ? engine()->GetWalkedStep() : mNoStep;
}

bool WalkingEngineSelector::HasTakenRequest() const
{
    return engine() == nullptr || engine()->HasTakenRequest();
}
