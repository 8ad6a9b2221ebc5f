/*
 * Runs one module at a time and replaces it when another solution number is chosen. The
 * constructor only looks up the configured number; init() must follow, because it calls the
 * virtual createSolution, which a base constructor cannot dispatch to the derived class.
 */
#include "Module/ModuleSelector.h"

#include <cassert>

#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"

ModuleSelector::ModuleSelector(SolutionRequest::ModuleID id)
    : mSelectedSolution(SolutionRequest::getDefaultSolution(id)), mModuleID(id), mModule(nullptr)
{
}

ModuleSelector::~ModuleSelector()
{
    delete mModule;
}

void ModuleSelector::init()
{
    mModule = createSolution(mSelectedSolution);
    char const* solutionName = SolutionRequest::getModuleSolutionName(mModuleID, mSelectedSolution);
    char const* moduleName = SolutionRequest::getModuleName(mModuleID);
    auto& log = StaticModule<Logger>::getInstance()["ActionLog"];
    log << "ModuleSelector::init(): create default solution \"" << solutionName << "\" of module \""
        << moduleName << "\"." << std::endl;
    // For -1 a null module is the expected result, so only other numbers are reported.
    if (mModule == nullptr && mSelectedSolution != -1)
    {
        log << "ModuleSelector::init(): could not create default solution \"" << solutionName
            << "\" of module \"" << moduleName << "\"." << std::endl;
    }
}

void ModuleSelector::execute()
{
    if (mModule != nullptr)
    {
        mModule->execute();
        mCommand = mModule->GetActionCommand();
    }
}

void ModuleSelector::selectSolution(SolutionRequest::ModuleSolutionID id)
{
    assert(id < solutionRequestMaxNumOfSolutions);
    if (id == mSelectedSolution)
    {
        return;
    }
    delete mModule;
    mModule = nullptr;
    // Stored before init(), which creates whatever number stands here; the old module is gone by
    // then, so init() overwrites no live pointer.
    mSelectedSolution = id;
    init();
}

SolutionRequest::ModuleSolutionID ModuleSelector::getSelectedSolution() const
{
    return mSelectedSolution;
}

std::string const& ModuleSelector::getCommand() const
{
    return mCommand;
}
