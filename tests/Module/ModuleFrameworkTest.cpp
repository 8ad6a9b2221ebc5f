/*
 * Checks how configured solution numbers become running modules. SolutionRequest reads the numbers
 * and names them, a ModuleSelector builds and runs the module for its number, and ModuleHandler
 * keeps one selector per module kind and passes switches on to it. Tests with the fixture call
 * startServices first, because selectors need the configuration and write to the log while they
 * are being constructed. Small counting classes stand in for real modules, so the tests can tell
 * from object counts and command strings when a module was built, kept, run or deleted.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "Action/ActionInfo.h"
#include "Action/ActionRequest.h"
#include "HeadControl/HeadControlSelector.h"
#include "HeadControl/HeadMotionRequest.h"
#include "Module/BehaviorControlInterfaces.h"
#include "Module/HeadControlInterfaces.h"
#include "Module/HeadControlMode.h"
#include "Module/ModuleHandler.h"
#include "Module/ModuleSelector.h"
#include "Module/SolutionRequest.h"
#include "TempFolder.h"
#include "TestConfig.h"
#include "Utilities/LogStream.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"

namespace
{

// One solution number per module kind, in the order of SolutionRequest::ModuleID. The tests fill
// it by position, so the order of the fields matters: in {-1, 0, 1, 7, 1, 1, 1} the 7 belongs to
// ActionControl.
struct Solutions
{
    int behavior, head, walking, action, getup, kick, special;
};

// Turns the numbers into a complete configuration text, with each one stored under its own module
// key. Numbers without a module behind them are written as they are, since some tests need them.
std::string moduleConfig(Solutions const& s)
{
    return kestro::test::TestConfig()
        .set("/Kestro/Module/BehaviorControl", std::to_string(s.behavior))
        .set("/Kestro/Module/HeadControl", std::to_string(s.head))
        .set("/Kestro/Module/WalkingEngine", std::to_string(s.walking))
        .set("/Kestro/Module/ActionControl", std::to_string(s.action))
        .set("/Kestro/Module/GetupEngine", std::to_string(s.getup))
        .set("/Kestro/Module/KickEngine", std::to_string(s.kick))
        .set("/Kestro/Module/SpecialAction", std::to_string(s.special))
        .xml();
}

// Runs each test in a fresh folder with its own configuration; "ActionLog" is captured in memory.
class ModuleFramework : public ::testing::Test
{
  protected:
    // Call this before creating any selector or configured request. The folder is entered and the
    // configuration written before the parser starts, as the parser loads it on init, and
    // "ActionLog" is added last because it needs the running Logger. Selectors log while they are
    // constructed, so a later start would lose those lines.
    void startServices(Solutions const& solutions)
    {
        mFolder.enter();
        mFolder.writeConfig(moduleConfig(solutions));
        StaticModule<XMLParser>::init();
        StaticModule<Logger>::init();
        StaticModule<Logger>::getInstance().add("ActionLog", new LogStream(&mActionLog, false));
    }

    // Returns everything logged since the start of the test or since mActionLog was last cleared
    // with str("").
    std::string actionLog() const { return mActionLog.str(); }

    std::ostringstream mActionLog;
    kestro::test::TempFolder mFolder;
};

// Live object counts, raised in constructors and lowered in destructors. No test resets them, so
// the exact counts expected below rely on earlier tests in the same process having released their
// objects.
int gModulesAlive = 0;
int gSelectorsAlive = 0;

// Module whose command shows which solution it was built for and how often this very object has
// run. "(cmd 0 2)" means solution 0 in its second run; a rebuilt module would start counting from
// 0 again.
class CountingModule : public Module
{
  public:
    explicit CountingModule(int solution) : mSolution(solution) { ++gModulesAlive; }
    ~CountingModule() override { --gModulesAlive; }
    void execute() override { ++mRuns; }
    std::string GetActionCommand() override
    {
        return "(cmd " + std::to_string(mSolution) + " " + std::to_string(mRuns) + ")";
    }

  private:
    int mSolution;
    int mRuns = 0;
};

// Builds a module for solutions 0 and 1 only, like the real selectors do for their kinds.
class TwoSolutionSelector : public ModuleSelector
{
  public:
    TwoSolutionSelector(ModuleHandler& handler, SolutionRequest::ModuleID id) : ModuleSelector(id)
    {
        ++gSelectorsAlive;
        // Registering is what builds the default module. It has to happen in this constructor's
        // body: during the base constructor a virtual call would not yet reach createSolution
        // below.
        handler.setModuleSelector(id, this);
    }
    // Only the selector count is lowered here; releasing the module is left to the base class.
    ~TwoSolutionSelector() override { --gSelectorsAlive; }
    Module* createSolution(SolutionRequest::ModuleSolutionID id) override
    {
        // A null result is how a selector reports that it has no module for the number.
        return id == 0 || id == 1 ? new CountingModule(id) : nullptr;
    }
};

} // namespace

TEST(SolutionNames, TableKeepsTheLoggedSpellings)
{
    using SR = SolutionRequest;
    // The ids are plain ints so that the table can hold values outside the enum. The INT_MIN and
    // INT_MAX rows would expose a bounds check that does arithmetic on the id before comparing it.
    struct Case
    {
        int module;
        int solution;
        char const* name;
    } const cases[] = {
        {SR::BehaviorControl, 0, "Kestro3D--Behavior-Control"},
        {SR::BehaviorControl, 1, "Nao-Behavior-Control"},
        {SR::BehaviorControl, 2, "WalkPath-Planning-Control-Debug"},
        {SR::BehaviorControl, 3, "Kestro3D-basics-tester"},
        {SR::HeadControl, 0, "Kestro3D-Head-Control"},
        {SR::HeadControl, 1, "Nao-Head-Control"},
        {SR::HeadControl, 2, "please edit SolutionRequest::getModuleSolutionName"},
        {SR::WalkingEngine, 2, "Nao-Dynamic-Walking-Enging"},
        {SR::ActionControl, 2, "Debug-Action-Control"},
        {SR::GetupEngine, 1, "nao-Getup-Engine"},
        {SR::GetupEngine, 2, "Timed-Getup-Engine"},
        {SR::GetupEngine, 3, "please edit SolutionRequest::getModuleSolutionName"},
        {SR::KickEngine, 2, "Nao-Dynamic-Kick-Engine"},
        {SR::KickEngine, 3, "Step-Kick-Engine"},
        {SR::SpecialAction, 0, "please edit SolutionRequest::getModuleSolutionName"},
        {SR::SpecialAction, 1, "Nao-Special-Action"},
        {SR::SpecialAction, -1, "disabled"},
        {SR::KickEngine, -1, "disabled"},
        {SR::BehaviorControl, 4, "please edit SolutionRequest::getModuleSolutionName"},
        {SR::BehaviorControl, -2, "please edit SolutionRequest::getModuleSolutionName"},
        {SR::BehaviorControl, INT_MAX, "please edit SolutionRequest::getModuleSolutionName"},
        {SR::BehaviorControl, INT_MIN, "please edit SolutionRequest::getModuleSolutionName"},
        {7, 0, "please edit SolutionRequest::getModuleSolutionName"},
        {-1, 0, "please edit SolutionRequest::getModuleSolutionName"},
        {INT_MAX, 1, "please edit SolutionRequest::getModuleSolutionName"},
        {INT_MIN, 1, "please edit SolutionRequest::getModuleSolutionName"},
    };
    for (auto const& c : cases)
    {
        // Compares the characters, not the pointers, so the result may live anywhere.
        EXPECT_STREQ(SR::getModuleSolutionName(static_cast<SR::ModuleID>(c.module), c.solution), c.name)
            << c.module << "/" << c.solution;
    }
}

TEST(SolutionNames, ModuleNamesAreBoundsChecked)
{
    using SR = SolutionRequest;
    struct Case
    {
        int module;
        char const* name;
    } const cases[] = {
        {0, "BehaviorControl"},
        {1, "HeadControl"},
        {2, "WalkingEngine"},
        {3, "ActionControl"},
        {4, "GetupEngine"},
        {5, "KickEngine"},
        {6, "SpeciaAction"},
        {7, "please edit SolutionRequest::getModuleName"},
        {-1, "please edit SolutionRequest::getModuleName"},
        {INT_MIN, "please edit SolutionRequest::getModuleName"},
        {INT_MAX, "please edit SolutionRequest::getModuleName"},
    };
    for (auto const& c : cases)
    {
        // The id is streamed as a number, which tells failing rows apart even when they expect the
        // same placeholder text.
        EXPECT_STREQ(SR::getModuleName(static_cast<SR::ModuleID>(c.module)), c.name) << c.module;
    }
}

TEST_F(ModuleFramework, RequestReadsEachKeyIntoItsOwnSlot)
{
    // Seven different numbers, so that two swapped keys or slots cannot go unnoticed. No selector
    // exists in this test, so it does not matter that no modules belong to them.
    startServices({10, 11, 12, 13, 14, 15, 16});
    SolutionRequest const configured(true);
    // Without reading the configuration, each slot holds -1, the number for a disabled module.
    SolutionRequest const disabled(false);
    int const expected[SolutionRequest::numOfModules] = {10, 11, 12, 13, 14, 15, 16};
    for (int i = 0; i < SolutionRequest::numOfModules; ++i)
    {
        auto const id = static_cast<SolutionRequest::ModuleID>(i);
        EXPECT_EQ(configured.getSolution(id), expected[i]) << i;
        EXPECT_EQ(disabled.getSolution(id), -1) << i;
    }
    EXPECT_FALSE(configured == disabled);
    // Filled by hand to the same values, this request shows that equality depends on the solutions
    // and not on how the request was made.
    SolutionRequest same(false);
    for (int i = 0; i < SolutionRequest::numOfModules; ++i)
    {
        same.setSolution(static_cast<SolutionRequest::ModuleID>(i), expected[i]);
    }
    EXPECT_TRUE(configured == same);
    // Changes only the last slot, so a comparison that stops one slot early would fail here.
    same.setSolution(SolutionRequest::SpecialAction, 0);
    EXPECT_FALSE(configured == same);
}

TEST_F(ModuleFramework, DefaultSolutionsAreReadOnlyOnce)
{
    startServices({1, 0, 1, 1, 1, 1, 1});
    // This first call fixes the defaults from the first configuration, before the second file is
    // loaded.
    EXPECT_EQ(SolutionRequest::getDefaultSolution(SolutionRequest::HeadControl), 0);

    mFolder.write("Configs/other.xml", moduleConfig({2, 2, 2, 2, 2, 2, 2}));
    ASSERT_TRUE(StaticModule<XMLParser>::getInstance().readXMLFile("Configs/other.xml"));
    // Proves that the parser now delivers the new values. Without this check, the 0 expected next
    // could also come from a file that was never loaded.
    ASSERT_EQ(SolutionRequest(true).getSolution(SolutionRequest::HeadControl), 2);

    EXPECT_EQ(SolutionRequest::getDefaultSolution(SolutionRequest::HeadControl), 0);
    ModuleHandler handler;
    TwoSolutionSelector selector(handler, SolutionRequest::KickEngine);
    // A new selector takes its number from the kept defaults, so it gets the 1 of the first
    // configuration and not the 2 of the second.
    EXPECT_EQ(selector.getSelectedSolution(), 1);
}

TEST_F(ModuleFramework, InitLogsTheCreatedOrMissingSolution)
{
    // Three cases in one configuration: -1 disables BehaviorControl, 1 can be built for
    // WalkingEngine, and 7 is a number for which the test selector returns null.
    startServices({-1, 0, 1, 7, 1, 1, 1});
    ModuleHandler handler;
    TwoSolutionSelector disabled(handler, SolutionRequest::BehaviorControl);
    TwoSolutionSelector built(handler, SolutionRequest::WalkingEngine);
    TwoSolutionSelector missing(handler, SolutionRequest::ActionControl);

    // The whole text is compared, so order and count of the lines matter too. The disabled module
    // gets no failure line, while solution 7 gets the usual line first and then the failure.
    EXPECT_EQ(actionLog(),
              "ModuleSelector::init(): create default solution \"disabled\" of module \"BehaviorControl\".\n"
              "ModuleSelector::init(): create default solution \"Nao-Walking-Engine\" of module "
              "\"WalkingEngine\".\n"
              "ModuleSelector::init(): create default solution \"please edit "
              "SolutionRequest::getModuleSolutionName\" of module \"ActionControl\".\n"
              "ModuleSelector::init(): could not create default solution \"please edit "
              "SolutionRequest::getModuleSolutionName\" of module \"ActionControl\".\n");
    EXPECT_EQ(gModulesAlive, 1);
    EXPECT_EQ(handler.pGetModuleSelector(SolutionRequest::WalkingEngine), &built);
    // The selected number stays 7 although no module could be built for it.
    EXPECT_EQ(handler.getSelectedSolution(SolutionRequest::ActionControl), 7);
    // No selector is registered for KickEngine, so the handler answers -1 even though the
    // configuration says 1.
    EXPECT_EQ(handler.getSelectedSolution(SolutionRequest::KickEngine), -1);
}

TEST_F(ModuleFramework, HeadControlZeroRunsWithoutModule)
{
    startServices({-1, 0, -1, -1, -1, -1, -1});
    ModuleHandler handler;
    ActionRequest request;
    ActionInfo info;
    HeadControlMode mode;
    HeadMotionRequest headRequest;
    HeadControlInterfaces interfaces(request, info, mode, false, headRequest);
    HeadControlSelector selector(handler, interfaces);
    // Solution 0 has no module here, so execute must cope with a null module and leave the command
    // empty.
    selector.execute();

    EXPECT_EQ(selector.getCommand(), "");
    EXPECT_NE(actionLog().find("ModuleSelector::init(): could not create default solution "
                               "\"Kestro3D-Head-Control\" of module \"HeadControl\"."),
              std::string::npos);
    EXPECT_EQ(handler.pGetModuleSelector(SolutionRequest::HeadControl), &selector);
}

TEST_F(ModuleFramework, ExecuteKeepsTheModulesLastCommand)
{
    // BehaviorControl gets a module for 0, while 5 leaves HeadControl without one.
    startServices({0, 5, 1, 1, 1, 1, 1});
    ModuleHandler handler;
    TwoSolutionSelector withModule(handler, SolutionRequest::BehaviorControl);
    TwoSolutionSelector withoutModule(handler, SolutionRequest::HeadControl);
    // The module itself would already answer "(cmd 0 0)", so the empty text shows that the command
    // is fetched only when the selector executes.
    EXPECT_EQ(withModule.getCommand(), "");
    withModule.execute();
    withModule.execute();
    withoutModule.execute();
    EXPECT_EQ(withModule.getCommand(), "(cmd 0 2)");
    EXPECT_EQ(withoutModule.getCommand(), "");
}

TEST_F(ModuleFramework, SelectSolutionReplacesTheModuleOnlyOnChange)
{
    startServices({0, 0, 0, 0, 0, 0, 0});
    ModuleHandler handler;
    TwoSolutionSelector selector(handler, SolutionRequest::KickEngine);
    selector.execute();
    selector.selectSolution(0);
    selector.execute();
    // A rebuilt module would have run only once and answered "(cmd 0 1)".
    EXPECT_EQ(selector.getCommand(), "(cmd 0 2)") << "same id must keep the running module";

    selector.selectSolution(1);
    selector.execute();
    // The run count starts again at 1, which shows a new object, and the count of one live module
    // shows that the old one was deleted.
    EXPECT_EQ(selector.getCommand(), "(cmd 1 1)");
    EXPECT_EQ(gModulesAlive, 1);

    // Selecting -1 releases the running module at once and builds no other.
    selector.selectSolution(-1);
    EXPECT_EQ(gModulesAlive, 0);
    EXPECT_EQ(selector.getSelectedSolution(), -1);
}

TEST_F(ModuleFramework, SelectSolutionBeyondTheBoundAsserts)
{
    startServices({0, 0, 0, 0, 0, 0, 0});
    ModuleHandler handler;
    TwoSolutionSelector selector(handler, SolutionRequest::KickEngine);
    // 39 is the highest number accepted. The bound is separate from what can be built, since the
    // test selector has no module for 39 either.
    selector.selectSolution(39);
    // The failing call runs in a child process, so the selector in this process keeps 39. The
    // pattern is the text of the asserted condition, and rewording that condition breaks the
    // match.
    EXPECT_DEATH(selector.selectSolution(40), "id < solutionRequestMaxNumOfSolutions");
}

TEST_F(ModuleFramework, HandlerSwitchesAndLogsOnlyChangedSolutions)
{
    startServices({0, 0, 0, 0, 0, 0, 0});
    ModuleHandler handler;
    TwoSolutionSelector behavior(handler, SolutionRequest::BehaviorControl);
    TwoSolutionSelector kick(handler, SolutionRequest::KickEngine);
    // Drops the lines logged while the two selectors were created, so that only the switch remains
    // to compare.
    mActionLog.str("");

    SolutionRequest request(false);
    // The request covers all module kinds and starts at -1, so BehaviorControl must be set to its
    // current 0 to count as unchanged. The slots left at -1 have no selector and already report
    // -1.
    request.setSolution(SolutionRequest::BehaviorControl, 0);
    request.setSolution(SolutionRequest::KickEngine, 1);
    handler.selectSolutions(request);

    // The handler logs the switch before the selector builds the new module, hence this order of
    // lines. Nothing is logged for BehaviorControl, whose solution stays 0.
    EXPECT_EQ(actionLog(), " Switched solution for KickEngine from Kestro3D-Kick-Engine to Nao-Kick-Engine\n"
                           "ModuleSelector::init(): create default solution \"Nao-Kick-Engine\" of module "
                           "\"KickEngine\".\n");
    EXPECT_EQ(kick.getSelectedSolution(), 1);
    EXPECT_EQ(behavior.getSelectedSolution(), 0);
}

TEST_F(ModuleFramework, NullSelectorOnlyClearsTheSlot)
{
    startServices({0, 0, 0, 0, 0, 0, 0});
    ModuleHandler handler;
    TwoSolutionSelector walking(handler, SolutionRequest::WalkingEngine);
    // Clears the creation lines, so the empty log expected below proves that removing a selector
    // writes nothing.
    mActionLog.str("");
    handler.setModuleSelector(SolutionRequest::WalkingEngine, nullptr);
    EXPECT_EQ(handler.pGetModuleSelector(SolutionRequest::WalkingEngine), nullptr);
    EXPECT_EQ(handler.getSelectedSolution(SolutionRequest::WalkingEngine), -1);
    EXPECT_EQ(actionLog(), "");
    // The handler does not own the selector: walking is still in scope and keeps its module alive
    // after the slot is cleared.
    EXPECT_EQ(gModulesAlive, 1);
}

TEST_F(ModuleFramework, DeletingThroughTheBaseReleasesTheModule)
{
    startServices({1, 1, 1, 1, 1, 1, 1});
    ModuleHandler handler;
    ModuleSelector* selector = new TwoSolutionSelector(handler, SolutionRequest::GetupEngine);
    EXPECT_EQ(gModulesAlive, 1);
    // Deleting through the base pointer needs a virtual destructor. The selector count shows that
    // the derived destructor ran, and the module count that the base released the module it held.
    delete selector;
    EXPECT_EQ(gModulesAlive, 0);
    EXPECT_EQ(gSelectorsAlive, 0);
}

TEST(HeadMotionRequestRecord, DefaultsToAutoModeAndCopiesAllFields)
{
    HeadMotionRequest request;
    EXPECT_EQ(request.headMotionType, HeadMotionRequest::AutoMode);
    EXPECT_EQ(request.pitch, 0.0f);
    EXPECT_EQ(request.yaw, 0.0f);

    HeadMotionRequest other;
    other.pitch = -12.5f;
    other.yaw = 40.0f;
    // The type is a plain int and is copied without a range check, so a number with no mode behind
    // it must arrive unchanged.
    other.headMotionType = 42;
    request = other;
    EXPECT_EQ(request.pitch, -12.5f);
    EXPECT_EQ(request.yaw, 40.0f);
    EXPECT_EQ(request.headMotionType, 42);
}
