/*
 * Tests the start-up check of the configuration on three levels: its rules for single texts, the
 * whole check inside the test program, and the agent program run with a bad value. The whole check
 * takes no argument; it works on the shared parser module, which checkIn sets up from a file in a
 * temporary folder. A bad value ends the process with status 1, so those cases run as death tests,
 * whose child process takes the exit and whose standard error is matched against a pattern. A good
 * configuration simply lets the check return.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Agent/ConfigurationCheck.h"
#include "AgentProcess.h"
#include "FakeSimulator.h"
#include "TempFolder.h"
#include "TestConfig.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"

namespace kt = kestro::test;

namespace
{
// Runs the check on the configuration in a fresh folder.
void checkIn(kt::TempFolder& folder, std::string const& xml)
{
    // The order matters. The configuration is looked for under Configs/ in the current folder, so
    // the folder is entered and the file written before the parser module is set up, and the check
    // needs that module. On a bad value the last call does not return.
    folder.enter();
    folder.writeConfig(xml);
    StaticModule<XMLParser>::init();
    ConfigurationCheck::checkStartup();
}
} // namespace

TEST(ConfigurationRules, FormationPlaceIsThreeFiniteNumbers)
{
    // Several refused texts are ones that strtod would take: "nan", "inf" and "0x10". 1e39 fits a
    // double but not a float, whose largest value is about 3.4e38, while 1e999 fits neither.
    // Blanks, tabs and newlines may surround the numbers, as they do in an indented XML element,
    // but a vertical tab may not. A closing parenthesis must not pass, since the text goes into a
    // beam command and could end it early.
    struct Case
    {
        char const* text;
        bool good;
    } const cases[] = {
        {"-14.2 0 0", true},      {"\n      -2 6 0\n    ", true},
        {"+1.5e1 -.5 90.", true}, {"0\t0\t0", true},
        {"nan 0 0", false},       {"inf 0 0", false},
        {"1e999 0 0", false},     {"0 1e39 0", false},
        {"0x10 0 0", false},      {"1 2", false},
        {"1 2 3 4", false},       {"1 2 3)(say hello", false},
        {"1 2 3)", false},        {"(1 2 3", false},
        {"1,5 2 3", false},       {"1 2 3e", false},
        {"1 - 3", false},         {"", false},
        {"1 2 3\v", false},
    };
    for (Case const& c : cases)
    {
        // The quotes in the message show where a text with blanks or newlines begins and ends.
        EXPECT_EQ(ConfigurationCheck::isFormationPlace(c.text), c.good) << "'" << c.text << "'";
    }
}

TEST(ConfigurationRules, SizesAndWalkingValuesArePositiveFiniteNumbers)
{
    // The limits are those of a float: 3e38 is still below the largest value and passes, 1e40 is
    // above it. 1e-999 is too small even for a double and becomes 0, which is not positive. A
    // number followed by anything but blanks, such as "30abc" or "1 2", is refused as a whole.
    struct Case
    {
        char const* text;
        bool good;
    } const cases[] = {
        {"30", true},     {" 0.16\n", true}, {"1e-3", true},  {"0", false},      {"-0.08", false},
        {"nan", false},   {"inf", false},    {"1e40", false}, {"3e38", true},    {"1e999", false},
        {"30abc", false}, {"", false},       {"1 2", false},  {"1e-999", false},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(ConfigurationCheck::isPositiveNumber(c.text), c.good) << "'" << c.text << "'";
    }
}

TEST(ConfigurationRules, SolutionIsDisabledOrNamed)
{
    using SR = SolutionRequest;
    // The accepted range depends on the module, so the same text can be good for one and bad for
    // another: "3" passes for BehaviorControl and KickEngine but not for GetupEngine, and "0"
    // passes for HeadControl but not for SpecialAction. 99999999999 does not fit a 32-bit integer
    // and must be refused, not cut down to some other number.
    struct Case
    {
        SR::ModuleID id;
        char const* text;
        bool good;
    } const cases[] = {
        {SR::BehaviorControl, "0", true},    {SR::BehaviorControl, "3", true},
        {SR::BehaviorControl, "4", false},   {SR::BehaviorControl, "-1", true},
        {SR::BehaviorControl, " 1\n", true}, {SR::BehaviorControl, "7", false},
        {SR::HeadControl, "0", true},        {SR::HeadControl, "2", false},
        {SR::GetupEngine, "2", true},        {SR::GetupEngine, "3", false},
        {SR::KickEngine, "2", true},         {SR::KickEngine, "3", true},
        {SR::KickEngine, "4", false},        {SR::SpecialAction, "0", false},
        {SR::SpecialAction, "1", true},      {SR::WalkingEngine, "-2", false},
        {SR::WalkingEngine, "1x", false},    {SR::WalkingEngine, "abc", false},
        {SR::WalkingEngine, "", false},      {SR::WalkingEngine, "99999999999", false},
        {SR::WalkingEngine, "1 1", false},
    };
    for (Case const& c : cases)
    {
        // The module belongs in the message because the text alone does not identify the case.
        EXPECT_EQ(ConfigurationCheck::isKnownSolution(c.id, c.text), c.good)
            << SR::getModuleName(c.id) << " '" << c.text << "'";
    }
}

TEST(ConfigurationCheck, ShippedConfigurationPasses)
{
    // Read before checkIn changes the current folder, so the path is resolved from where the test
    // program was started.
    std::ifstream in(std::string(KESTRO_TEST_DATA) + "/../../Configs/configure.xml");
    // Stops at a file that cannot be opened, which would otherwise reach the check as an empty
    // configuration and look like a fault in its content.
    ASSERT_TRUE(in.good());
    std::stringstream shipped;
    shipped << in.rdbuf();
    kt::TempFolder folder;
    // No expectation follows, because coming back is the proof: a refused value would end the test
    // program itself with status 1.
    checkIn(folder, shipped.str());
}

// Every player's place of both formations is checked, since the server may assign any number.
TEST(ConfigurationCheck, BadValueNamesItsKeyAndEndsWithStatusOne)
{
    // Each case changes one key of the test configuration, so the message can be traced to that
    // key. A key may appear several times with different faults: below its range, above it, or not
    // a number. The port 4294970796 is 2^32 + 3500 and would turn into the valid port 3500 if it
    // were cut to 32 bits.
    struct Case
    {
        char const* key;
        char const* value;
    } const cases[] = {
        {"/Kestro/TeamFormation/TmmStart/Player1", "nan 0 0"},
        {"/Kestro/TeamFormation/TmmStart/Player9", "1 2 3)(say hello"},
        {"/Kestro/TeamFormation/OppStart/Player11", "1 2"},
        {"/Kestro/WorldModel/FieldInfo/FieldSize/FieldLength", "nan"},
        {"/Kestro/WorldModel/FieldInfo/FieldSize/FieldWidth", "inf"},
        {"/Kestro/WorldModel/FieldInfo/GoalSize/GoalWidth", "0"},
        {"/Kestro/WorldModel/FieldInfo/GoalSize/GoalDepth", "-0.6"},
        {"/Kestro/WorldModel/FieldInfo/GoalSize/GoalHeight", "high"},
        {"/Kestro/WorldModel/FieldInfo/PenaltySize/PenaltyLength", "1e999"},
        {"/Kestro/WorldModel/FieldInfo/PenaltySize/PenaltyWidth", "3.9m"},
        // Every robot type's motion values, whichever type the agent plays.
        {"/Kestro/RobotType/Type0/WalkingEngine/Golie/WalkingSlowGain", "0"},
        {"/Kestro/RobotType/Type1/WalkingEngine/Golie/Tc", "-0.16"},
        {"/Kestro/RobotType/Type2/WalkingEngine/OtherPlayer/WalkingSlowGain", "nan"},
        {"/Kestro/RobotType/Type3/WalkingEngine/OtherPlayer/Tc", "inf"},
        {"/Kestro/RobotType/Type4/WalkingEngine/OtherPlayer/Tc", "0.16 0.2"},
        {"/Kestro/RobotType/Type2/OmniWalk/StepTime", "0"},
        {"/Kestro/RobotType/Type3/OmniWalk/Sway", "wide"},
        {"/Kestro/RobotType/Type1/OmniWalk/PlacementGain", "much"},
        {"/Kestro/RobotType/Type0/OmniWalk/PlacementSideGain", "inf"},
        // A landing that may move no way has no limit.
        {"/Kestro/RobotType/Type4/OmniWalk/PlacementLimit", "-0.01"},
        {"/Kestro/RobotType/Type4/TimedGetup/Back/Frame", "0.2 1 2 3"},
        {"/Kestro/RobotType/Type2/TimedGetup/Belly/Blend", "1.5"},
        // The kick's values within their ranges: a swing of no time or a crouch beyond the legs is none.
        {"/Kestro/RobotType/Type3/Kick/SwingTime", "0"},
        // The shift leaves the stroke a part of the swing.
        {"/Kestro/RobotType/Type2/Kick/ShiftTime", "0.95"},
        {"/Kestro/RobotType/Type1/Kick/TorsoHeight", "1"},
        {"/Kestro/RobotType/Type0/Kick/StrikeTime", "0.04s"},
        {"/Kestro/RobotType/Type4/Kick/PlanTime", "nan"},
        {"/Kestro/RobotType/Type2/Kick/RecoverTime", "-0.1"},
        {"/Kestro/RobotType/Type0/Kick/RecoverReach", "1.5"},
        {"/Kestro/RobotType/Type3/Kick/BallLine", "-0.2"},
        {"/Kestro/RobotType/Type1/Kick/HoldTime", "0.6"},
        {"/Kestro/RobotType/Type4/Kick/FollowHeight", "0.25"},
        // The pass's stroke laid out within its reach.
        {"/Kestro/RobotType/Type2/Kick/PassBall", "0.25"},
        {"/Kestro/RobotType/Type0/Kick/PassLead", "0.1"},
        // The pass's window lies within its reach, its sides the right way round.
        {"/Kestro/RobotType/Type1/Kick/PassFar", "0.25"},
        {"/Kestro/RobotType/Type3/Kick/PassLeft", "0.04"},
        // The step-in kick's, alike for every type.
        {"/Kestro/RobotType/Type2/StepKick/StrokeTime", "0"},
        {"/Kestro/RobotType/Type4/StepKick/FootGap", "0.02"},
        {"/Kestro/RobotType/Type1/StepKick/Far", "0.1"},
        {"/Kestro/Module/BehaviorControl", "7"},
        {"/Kestro/Module/HeadControl", "2"},
        {"/Kestro/Module/WalkingEngine", "x"},
        {"/Kestro/Module/ActionControl", "3"},
        {"/Kestro/Module/GetupEngine", "3"},
        {"/Kestro/Module/KickEngine", "-2"},
        {"/Kestro/Module/SpecialAction", "0"},
        {"/Kestro/Movement/GoTo", "5"},
        {"/Kestro/Movement/GoTo", "0"},
        {"/Kestro/Movement/GoTo", "1.5"},
        {"/Kestro/Play/Attack", "0"},
        {"/Kestro/Play/LineUp", "3"},
        {"/Kestro/Play/Duel", "0"},
        {"/Kestro/Play/Duel", "6"},
        {"/Kestro/Play/Duel", "poke"},
        {"/Kestro/Play/Roles", "4"},
        {"/Kestro/Play/Wait", "0"},
        {"/Kestro/Play/GoalMouth", "0"},
        {"/Kestro/Play/GoalMouth", "shot"},
        {"/Kestro/Play/Shot", "0"},
        {"/Kestro/Play/Shot", "3"},
        {"/Kestro/Movement/SetPlay", "0"},
        {"/Kestro/Movement/SetPlay", "5"},
        // Numbers read whole and held to their range: none wraps onto another port.
        {"/Kestro/server/port", "4294970796"},
        {"/Kestro/server/port", "3500abc"},
        {"/Kestro/server/port", "0"},
        {"/Kestro/server/port", "65536"},
        {"/Kestro/server/connectWait", "-1"},
        {"/Kestro/server/connectWait", "forever"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.key);
        // Built outside the death test, so the child process only has to write the text and check
        // it.
        std::string const xml = kt::TestConfig().set(c.key, c.value).xml();
        // Keys hold no character that a pattern would read otherwise.
        std::string const line = std::string("^") + c.key + " holds ";
        // The pattern is anchored at the start, so the key has to be the first thing on standard
        // error. The reason after "holds" differs from key to key and is left open here.
        EXPECT_EXIT(
            {
                kt::TempFolder folder;
                checkIn(folder, xml);
            },
            ::testing::ExitedWithCode(1), line);
    }
}

// A value far longer than any the program reads is refused as it is read, not sent in every beam.
TEST(ConfigurationCheck, ValuePaddedToAMebibyteIsRefusedByItsKey)
{
    // The place itself is valid and trailing blanks are allowed, so the length is the only ground
    // for refusal: 9 characters and 1048576 blanks against a limit of 1024.
    std::string const padded = "-14.2 0 0" + std::string(1 << 20, ' ');
    std::string const xml = kt::TestConfig().set("/Kestro/TeamFormation/TmmStart/Player1", padded).xml();
    // The blanks and the three dots in the pattern stand for a shortened quotation of the value.
    // Since it is anchored at both ends, a message that repeated the whole mebibyte or added
    // another line would not match.
    EXPECT_EXIT(
        {
            kt::TempFolder folder;
            checkIn(folder, xml);
        },
        ::testing::ExitedWithCode(1),
        "^/Kestro/TeamFormation/TmmStart/Player1 holds \"-14\\.2 0 0 +\\.\\.\\.\": a value is at most 1024 "
        "characters long\n$");
}

// A key whose element is empty is named on standard error, not only among the lookup's lines.
TEST(ConfigurationCheck, EmptyElementIsNamedOnStandardError)
{
    std::string const xml = kt::TestConfig().set("/Kestro/server/connectWait", "").xml();
    // The pattern covers standard error from its start to its last newline, so this has to be the
    // only line there.
    EXPECT_EXIT(
        {
            kt::TempFolder folder;
            checkIn(folder, xml);
        },
        ::testing::ExitedWithCode(1), "^/Kestro/server/connectWait has no value in Configs/configure.xml\n$");
}

// The program ends at start-up, before it connects, not at the first beam in the match.
TEST(ConfigurationCheck, ProgramWithABadValueEndsBeforeItConnects)
{
    // A listening simulator, so a connection would succeed if the program tried one; a port that
    // refuses could not show the difference.
    kt::FakeSimulator simulator;
    kt::TempFolder folder;
    // The bad place belongs to player 4 of the other formation while the agent starts as player 2,
    // so the program must also stop for a value that its own number would not use.
    folder.writeConfig(kt::TestConfig()
                           .set("/Kestro/server/port", std::to_string(simulator.port()))
                           .set("/Kestro/TeamFormation/OppStart/Player4", "1 2 3)(say hello")
                           .xml());
    kt::ProgramResult const result = kt::runAgent(folder, {"-u=2"});
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.exitCode, 1);
    // Compared as a whole, which also fixes the explanation after the value and excludes further
    // lines.
    EXPECT_EQ(result.err, "/Kestro/TeamFormation/OppStart/Player4 holds \"1 2 3)(say hello\": "
                          "three finite numbers \"x y rotation\" are expected\n");
    EXPECT_EQ(result.out.find("connecting"), std::string::npos) << result.out;
    // The program has already ended, so a connection would have been made by now and a short wait
    // is enough. The wait is expected to run out.
    EXPECT_FALSE(simulator.waitForConnection(std::chrono::milliseconds(50)));
}
