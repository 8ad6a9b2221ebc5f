/*
 * Maps module kinds to configuration keys, names and solution numbers and holds one chosen number
 * per kind. The tables are indexed by ModuleID, so their rows must keep the enum's order. A
 * request starts with the kinds disabled and may then take its numbers from the configuration; the
 * default solutions come from one such request, which is shared by the whole process.
 */
#include "Module/SolutionRequest.h"

#include <cassert>

#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"

namespace
{
// Width of the name table. Selectors accept numbers up to 39, but a solution numbered 4 or higher
// has no name until this grows.
constexpr int kNamedSolutions = 4;

// Names as the log lines have always shown them, misspellings included.
char const* const kSolutionNames[SolutionRequest::numOfModules][kNamedSolutions] = {
    {"Kestro3D--Behavior-Control", "Nao-Behavior-Control", "WalkPath-Planning-Control-Debug",
     "Kestro3D-basics-tester"},
    {"Kestro3D-Head-Control", "Nao-Head-Control", nullptr, nullptr},
    {"Kestro3D-Walking-Engine", "Nao-Walking-Engine", "Nao-Dynamic-Walking-Enging", nullptr},
    {"Kestro3D-Action-Control", "Nao-Action-Control", "Debug-Action-Control", nullptr},
    {"Kestro3D-GetUp-Engine", "nao-Getup-Engine", "Timed-Getup-Engine", nullptr},
    {"Kestro3D-Kick-Engine", "Nao-Kick-Engine", "Nao-Dynamic-Kick-Engine", "Step-Kick-Engine"},
    {nullptr, "Nao-Special-Action", nullptr, nullptr},
};

char const* const kModuleKeys[SolutionRequest::numOfModules] = {
    "/Kestro/Module/BehaviorControl", "/Kestro/Module/HeadControl", "/Kestro/Module/WalkingEngine",
    "/Kestro/Module/ActionControl",   "/Kestro/Module/GetupEngine", "/Kestro/Module/KickEngine",
    "/Kestro/Module/SpecialAction"};

char const* const kModuleNames[SolutionRequest::numOfModules] = {
    "BehaviorControl", "HeadControl", "WalkingEngine", "ActionControl",
    "GetupEngine",     "KickEngine",  "SpeciaAction"};

// Null for a number that names no solution of the kind.
char const* namedSolution(SolutionRequest::ModuleID id, SolutionRequest::ModuleSolutionID solution)
{
    // Both indices are checked before the table is read. HeadControl with solution 3 passes the
    // check and still gives null, from its empty cell.
    if (!SolutionRequest::isValidModuleID(id) || solution < 0 || solution >= kNamedSolutions)
    {
        return nullptr;
    }
    return kSolutionNames[id][solution];
}
} // namespace

SolutionRequest::SolutionRequest(bool withDefaults)
{
    for (ModuleSolutionID& solution : mSolutions)
    {
        solution = -1;
    }
    if (withDefaults)
    {
        setDefaultSolutions();
    }
}

void SolutionRequest::setDefaultSolutions()
{
    XMLParser& config = StaticModule<XMLParser>::getInstance();
    for (ModuleID id : kReadingOrder)
    {
        mSolutions[id] = config.getXMLValue(getModuleKey(id))->asInt();
    }
}

char const* SolutionRequest::getModuleKey(ModuleID id)
{
    assert(isValidModuleID(id));
    return kModuleKeys[id];
}

bool SolutionRequest::isValidModuleID(ModuleID id)
{
    return id >= 0 && id < numOfModules;
}

SolutionRequest::ModuleSolutionID SolutionRequest::getSolution(ModuleID id) const
{
    assert(isValidModuleID(id));
    return mSolutions[id];
}

void SolutionRequest::setSolution(ModuleID id, ModuleSolutionID solution)
{
    assert(isValidModuleID(id));
    mSolutions[id] = solution;
}

bool SolutionRequest::operator==(SolutionRequest const& other) const
{
    for (int i = 0; i < numOfModules; ++i)
    {
        if (mSolutions[i] != other.mSolutions[i])
        {
            return false;
        }
    }
    return true;
}

SolutionRequest::ModuleSolutionID SolutionRequest::getDefaultSolution(ModuleID id)
{
    // A local static is built on the first call, so the configuration must be loaded by then;
    // later changes to it do not reach the defaults.
    static SolutionRequest const configured(true);
    return configured.getSolution(id);
}

char const* SolutionRequest::getModuleName(ModuleID id)
{
    // Answers with a text instead of asserting, so a log line can be written for a bad id too.
    if (!isValidModuleID(id))
    {
        return "please edit SolutionRequest::getModuleName";
    }
    return kModuleNames[id];
}

char const* SolutionRequest::getModuleSolutionName(ModuleID id, ModuleSolutionID solution)
{
    if (solution == -1)
    {
        return "disabled";
    }
    char const* name = namedSolution(id, solution);
    return name != nullptr ? name : "please edit SolutionRequest::getModuleSolutionName";
}

bool SolutionRequest::isKnownSolution(ModuleID id, ModuleSolutionID solution)
{
    // WalkingEngine, for example, knows -1, 0, 1 and 2; its cell 3 is null, so 3 is refused.
    return isValidModuleID(id) && (solution == -1 || namedSolution(id, solution) != nullptr);
}
