/*
 * Reads configured values at start and ends the process on the first one that breaks its rule. The
 * text rules build on each other: wordsOf splits a text and rejects foreign characters,
 * decimalNumbers converts the words, and the public predicates add a count, a sign or a known
 * solution. checkStartup fetches values by key and gives the verdict to require, which passes a
 * bad one to Str::refuse. Walk, kick and get-up values go through their own readers instead.
 */
#include "Agent/ConfigurationCheck.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <vector>

#include "Action/DynamicKickParameters.h"
#include "Action/OmniWalkParameters.h"
#include "Action/RobotTypeSettings.h"
#include "Action/StepKickParameters.h"
#include "Action/TimedGetupEngine.h"
#include "Agent/Startup.h"
#include "BehaviorControl/Kestro3DBehaviorControl.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"
#include "WorldModel/WorldModel.h"

namespace
{
char const* const kBlanks = " \t\r\n";

// The words of a text made only of the given characters and blanks; false for any other character.
bool wordsOf(std::string const& text, char const* characters, std::vector<std::string>& words)
{
    // One foreign character rejects the whole text, as the comma does in "1,5 0 0". An empty or
    // blank text passes with no words, so the callers have to check the count themselves.
    if (text.find_first_not_of(std::string(characters) + kBlanks) != std::string::npos)
    {
        return false;
    }
    std::istringstream in(text);
    for (std::string word; in >> word;)
    {
        words.push_back(word);
    }
    return true;
}

// Decimal numbers only: "nan", "inf", hexadecimal text and numbers beyond single precision, which every
// reader of these values converts to, are none.
bool decimalNumbers(std::string const& text, std::vector<double>& values)
{
    std::vector<std::string> words;
    if (!wordsOf(text, "+-.0123456789eE", words))
    {
        return false;
    }
    for (std::string const& word : words)
    {
        char* end = nullptr;
        double const value = std::strtod(word.c_str(), &end);
        // The allowed characters can still form a non-number: in "1-2" the conversion stops at the
        // '-', short of the word's end. The cast catches 1e39, which is finite as a double but
        // infinite in single precision.
        if (end != word.c_str() + word.size() || !std::isfinite(static_cast<float>(value)))
        {
            // Numbers converted before the bad word stay in values, so a caller may use them only
            // after a true result.
            return false;
        }
        values.push_back(value);
    }
    return true;
}

// A missing key ends the process inside the lookup, so the pointer is used without a test.
std::string configured(std::string const& key)
{
    return StaticModule<XMLParser>::getInstance().getXMLValue(key.c_str())->asString();
}

// Does not return for a bad value, so code after the call can rely on the rule.
void require(bool good, std::string const& key, std::string const& value, char const* rule)
{
    if (!good)
    {
        Str::refuse(key, value, rule);
    }
}

// A number read whole by its conversion, then held to its range.
void checkRange(std::string const& key, double low, double high, char const* rule)
{
    Str const value = *StaticModule<XMLParser>::getInstance().getXMLValue(key.c_str());
    double const number = value.asFloat();
    // Both bounds belong to the range. A NaN fails both comparisons and is refused as well.
    require(number >= low && number <= high, key, value.asString(), rule);
}

void checkPositive(std::string const& key)
{
    std::string const value = configured(key);
    require(ConfigurationCheck::isPositiveNumber(value), key, value, "a finite number above 0 is expected");
}
} // namespace

bool ConfigurationCheck::isFormationPlace(std::string const& text)
{
    std::vector<double> values;
    // Only the form is checked, not whether the place lies on the field: "-3.5 0 90" passes, "-3.5
    // 0" does not.
    return decimalNumbers(text, values) && values.size() == 3;
}

bool ConfigurationCheck::isPositiveNumber(std::string const& text)
{
    std::vector<double> values;
    // The count is tested before values[0] is read, since a blank text leaves the vector empty.
    return decimalNumbers(text, values) && values.size() == 1 && values[0] > 0.0;
}

bool ConfigurationCheck::isKnownSolution(SolutionRequest::ModuleID id, std::string const& text)
{
    std::vector<std::string> words;
    // Three characters hold at most -99 to 999, so the conversion below cannot overflow.
    if (!wordsOf(text, "-0123456789", words) || words.size() != 1 || words[0].size() > 3)
    {
        return false;
    }
    char* end = nullptr;
    long const solution = std::strtol(words[0].c_str(), &end, 10);
    // Text such as "1-2" or a lone "-" passes the character test but leaves end at a '-', and is
    // refused before the number is cast to a solution.
    return *end == '\0' &&
           SolutionRequest::isKnownSolution(id, static_cast<SolutionRequest::ModuleSolutionID>(solution));
}

// Needs the parsed configuration and has to run before openLogs, which uses the size limit checked
// here. With two bad values only the earlier in this order is named. The configured port is
// checked even when --port has set another.
void ConfigurationCheck::checkStartup()
{
    // Read whole where they are taken; a port past the TCP range would wrap onto another.
    checkRange("/Kestro/server/port", 1, 65535, "a TCP port 1 to 65535 is expected");
    checkRange("/Kestro/server/connectWait", 0, 60, "0 to 60 seconds are expected");
    // The result is dropped; the call is made for the conversion, the same one openLogs uses.
    // checkRange reads a float, for which 1.5 would lie within the range.
    StaticModule<XMLParser>::getInstance().getXMLValue(kLogSizeLimitKey)->asInt(); // whole KiB
    // openLogs multiplies the limit by 1024, so the upper bound of 1048576 KiB becomes 1073741824
    // bytes, which still fits a 32-bit size.
    checkRange(kLogSizeLimitKey, 1, 1 << 20, "1 to 1048576 KiB are expected");
    for (char const* formation : {"TmmStart", "OppStart"})
    {
        for (int unum = 1; unum <= WorldModel::TEAM_SIZE; ++unum)
        {
            // BaseAgent::beam builds the same key and puts the value unaltered into the beam
            // command, so a renamed key has to change in both places.
            std::string const key =
                std::string("/Kestro/TeamFormation/") + formation + "/Player" + std::to_string(unum);
            std::string const value = configured(key);
            require(isFormationPlace(value), key, value,
                    "three finite numbers \"x y rotation\" are expected");
        }
    }
    for (char const* size :
         {"FieldSize/FieldLength", "FieldSize/FieldWidth", "GoalSize/GoalWidth", "GoalSize/GoalDepth",
          "GoalSize/GoalHeight", "PenaltySize/PenaltyLength", "PenaltySize/PenaltyWidth"})
    {
        checkPositive(std::string("/Kestro/WorldModel/FieldInfo/") + size);
    }
    // Every type, since the agent's own is known only once it has built its scene command.
    for (int type = 0; type < RobotTypeSettings::kTypeCount; ++type)
    {
        // The spelling "Golie" is part of the configuration key and has to match the file.
        for (char const* player : {"Golie", "OtherPlayer"})
        {
            checkPositive(
                RobotTypeSettings::key(type, std::string("WalkingEngine/") + player + "/WalkingSlowGain"));
            checkPositive(RobotTypeSettings::key(type, std::string("WalkingEngine/") + player + "/Tc"));
        }
        // Our own walk, kick and get-up values; the readers end the process on the first bad one.
        OmniWalkParameters::Read(type);
        DynamicKickParameters::Read(type);
        DynamicKickParameters::ReadLimits(type);
        StepKickParameters::Read(type);
        StepKickParameters::ReadLimits(type);
        for (char const* sequence : {"Back", "Belly", "Side"})
        {
            TimedGetupEngine::ReadFrames(type, sequence);
        }
        // Blends are read for these two sequences only; "Side" has just its frames checked above.
        for (char const* sequence : {"Back", "Belly"})
        {
            TimedGetupEngine::ReadBlend(type, sequence);
        }
    }
    // The choices from here to the set-play key are compared as text, so "01" or "1.0" is refused
    // although its number would fit. A new choice has to be added to both the condition and the
    // rule text.
    std::string const goTo = configured(Kestro3DBehaviorControl::kGoToKey);
    require(goTo == "1" || goTo == "2" || goTo == "3" || goTo == "4", Kestro3DBehaviorControl::kGoToKey, goTo,
            "1, 2, 3 or 4 is expected");
    std::string const attack = configured(Kestro3DBehaviorControl::kAttackKey);
    require(attack == "1" || attack == "2", Kestro3DBehaviorControl::kAttackKey, attack,
            "1 or 2 is expected");
    std::string const lineUp = configured(Kestro3DBehaviorControl::kLineUpKey);
    require(lineUp == "1" || lineUp == "2", Kestro3DBehaviorControl::kLineUpKey, lineUp,
            "1 or 2 is expected");
    std::string const duel = configured(Kestro3DBehaviorControl::kDuelKey);
    require(duel == "1" || duel == "2" || duel == "3" || duel == "4" || duel == "5",
            Kestro3DBehaviorControl::kDuelKey, duel, "1, 2, 3, 4 or 5 is expected");
    std::string const roles = configured(WorldModel::kRolesKey);
    require(roles == "1" || roles == "2" || roles == "3", WorldModel::kRolesKey, roles,
            "1, 2 or 3 is expected");
    std::string const goalMouth = configured(Kestro3DBehaviorControl::kGoalMouthKey);
    require(goalMouth == "1" || goalMouth == "2", Kestro3DBehaviorControl::kGoalMouthKey, goalMouth,
            "1 or 2 is expected");
    std::string const shot = configured(Kestro3DBehaviorControl::kShotKey);
    require(shot == "1" || shot == "2", Kestro3DBehaviorControl::kShotKey, shot, "1 or 2 is expected");
    std::string const wait = configured(Kestro3DBehaviorControl::kWaitKey);
    require(wait == "1" || wait == "2", Kestro3DBehaviorControl::kWaitKey, wait, "1 or 2 is expected");
    std::string const approach = configured(SetPlayAim::kSetPlayKey);
    require(approach == "1" || approach == "2" || approach == "3" || approach == "4", SetPlayAim::kSetPlayKey,
            approach, "1, 2, 3 or 4 is expected");
    // The keys come from the module kinds, so a kind added to kReadingOrder is checked here
    // without further change.
    for (SolutionRequest::ModuleID module : SolutionRequest::kReadingOrder)
    {
        std::string const key = SolutionRequest::getModuleKey(module);
        std::string const value = configured(key);
        require(isKnownSolution(module, value), key, value,
                "-1 or the number of a solution of that module is expected");
    }
}
