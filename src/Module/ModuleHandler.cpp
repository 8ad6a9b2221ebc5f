/*
 * Keeps one selector pointer per module kind and passes solution changes on to the selectors.
 * Registering a selector initialises it, so its module is created before a switch can reach it. A
 * whole request is applied kind by kind in id order, and kinds with an empty slot are passed over.
 */
#include "Module/ModuleHandler.h"

#include <cassert>

#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"

ModuleHandler::ModuleHandler()
{
    // Null marks an empty slot for the other methods; without this loop the array would start with
    // undefined values.
    for (ModuleSelector*& selector : mSelectors)
    {
        selector = nullptr;
    }
}

void ModuleHandler::setModuleSelector(SolutionRequest::ModuleID id, ModuleSelector* selector)
{
    assert(SolutionRequest::isValidModuleID(id));
    mSelectors[id] = selector;
    if (selector != nullptr)
    {
        selector->init();
    }
}

ModuleSelector* ModuleHandler::pGetModuleSelector(SolutionRequest::ModuleID id) const
{
    assert(SolutionRequest::isValidModuleID(id));
    return mSelectors[id];
}

SolutionRequest::ModuleSolutionID ModuleHandler::getSelectedSolution(SolutionRequest::ModuleID id) const
{
    ModuleSelector const* selector = pGetModuleSelector(id);
    return selector != nullptr ? selector->getSelectedSolution() : -1;
}

void ModuleHandler::selectSolution(SolutionRequest::ModuleID id, SolutionRequest::ModuleSolutionID solution)
{
    ModuleSelector* selector = pGetModuleSelector(id);
    // Asking again for the current solution keeps the running module and its state.
    if (selector == nullptr || selector->getSelectedSolution() == solution)
    {
        return;
    }
    // Logged before the switch, while the selector still reports the old number.
    StaticModule<Logger>::getInstance()["ActionLog"]
        << " Switched solution for " << SolutionRequest::getModuleName(id) << " from "
        << SolutionRequest::getModuleSolutionName(id, selector->getSelectedSolution()) << " to "
        << SolutionRequest::getModuleSolutionName(id, solution) << std::endl;
    selector->selectSolution(solution);
}

void ModuleHandler::selectSolutions(SolutionRequest const& request)
{
    for (int i = 0; i < SolutionRequest::numOfModules; ++i)
    {
        auto const id = static_cast<SolutionRequest::ModuleID>(i);
        selectSolution(id, request.getSolution(id));
    }
}
