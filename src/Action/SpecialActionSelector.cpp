/*
 * Maps a solution id to a special-action engine and logs a line before each run, which it leaves
 * to EngineSelector.
 */
#include "Action/SpecialActionSelector.h"

#include "Action/NaoSpecialAction.h"
#include "Module/ModuleHandler.h"
#include "Utilities/Logger.h"

SpecialActionSelector::SpecialActionSelector(ModuleHandler& handler,
                                             SpecialActionInterfaces const& engineInterfaces)
    : EngineSelector(SolutionRequest::SpecialAction, engineInterfaces)
{
    // Comes after the base is built, since createSolution, run from here, hands its interfaces to
    // the engine.
    handler.setModuleSelector(SolutionRequest::SpecialAction, this);
}

Module* SpecialActionSelector::createSolution(SolutionRequest::ModuleSolutionID id)
{
    switch (id)
    {
    case 1:
        return new NaoSpecialAction(interfaces);
    // Only id 1 has an engine; other ids yield null.
    default:
        return nullptr;
    }
}

bool SpecialActionSelector::executeParameterized()
{
    StaticModule<Logger>::getInstance()["ActionLog"] << "DivingSave: " << std::endl;
    return EngineSelector::executeParameterized();
}
