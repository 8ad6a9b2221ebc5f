/*
 * Maps the configured solution id to a kick engine and passes on that engine's ball limits, so
 * callers can line up without knowing which engine runs.
 */
#include "Action/KickEngineSelector.h"

#include "Action/NaoDynamicKickEngine.h"
#include "Action/NaoKickEngine.h"
#include "Action/StepKickEngine.h"
#include "Module/ModuleHandler.h"

KickEngineSelector::KickEngineSelector(ModuleHandler& handler, KickEngineInterfaces const& engineInterfaces)
    : EngineSelector(SolutionRequest::KickEngine, engineInterfaces)
{
    // The interfaces are already stored by the base constructor, as createSolution needs them
    // during this call.
    handler.setModuleSelector(SolutionRequest::KickEngine, this);
}

KickLimits KickEngineSelector::GetLimits() const
{
    // Only createSolution fills mModule, always with a KickEngine.
    auto const* engine = static_cast<KickEngine const*>(mModule);
    return engine != nullptr ? engine->GetLimits() : KickLimits();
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
    case 3:
        return new StepKickEngine(interfaces);
    default:
        // An id without a case, 0 included, leaves no engine: GetLimits then answers with the
        // defaults.
        return nullptr;
    }
}
