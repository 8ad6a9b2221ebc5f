// Module kinds, their numbered solutions and names, and the configured choice of one solution per kind.
#pragma once

class SolutionRequest
{
  public:
    // Fixed underlying type, so that any int converted to an id is a valid value to check.
    enum ModuleID : int
    {
        BehaviorControl = 0,
        HeadControl = 1,
        WalkingEngine = 2,
        ActionControl = 3,
        GetupEngine = 4,
        KickEngine = 5,
        SpecialAction = 6,
        numOfModules = 7
    };

    // -1 disables the module kind.
    typedef int ModuleSolutionID;

    // Engines of the behaviour description language; no configuration selects one.
    enum xabslEngineID : int
    {
        xabslBehaviorEngine = 0,
        numOfXabslEngines = 1
    };

    explicit SolutionRequest(bool withDefaults);

    void setDefaultSolutions();

    ModuleSolutionID getSolution(ModuleID id) const;
    void setSolution(ModuleID id, ModuleSolutionID solution);

    bool operator==(SolutionRequest const& other) const;

    // The configured set is read once, on the first call, and kept for the process.
    static ModuleSolutionID getDefaultSolution(ModuleID id);

    // The configuration key of the module kind's solution number.
    static char const* getModuleKey(ModuleID id);
    // The order in which the configured solutions are read.
    static constexpr ModuleID kReadingOrder[numOfModules] = {
        BehaviorControl, ActionControl, WalkingEngine, GetupEngine, HeadControl, KickEngine, SpecialAction};

    static char const* getModuleName(ModuleID id);
    static char const* getModuleSolutionName(ModuleID id, ModuleSolutionID solution);

    static bool isValidModuleID(ModuleID id);
    // -1 or a number with a name in the solution table; other numbers are no solution of the kind.
    static bool isKnownSolution(ModuleID id, ModuleSolutionID solution);

  private:
    ModuleSolutionID mSolutions[numOfModules];
};

// Solution numbers are below this bound.
constexpr SolutionRequest::ModuleSolutionID solutionRequestMaxNumOfSolutions = 40;
