/*
 * Holds a complete configuration as a list of path and value entries and prints it as XML. The
 * constructor fills in the defaults, set() replaces or appends an entry, and erase() drops an
 * entry with everything below it. Only xml() builds a tree, by walking each path from the root and
 * creating the elements it lacks. The order in which paths were first set therefore decides the
 * order of the elements.
 */
#include "TestConfig.h"

#include <memory>
#include <sstream>

namespace kestro
{
namespace test
{

namespace
{
// One element of the tree that xml() builds. Children are held by pointer so that a Node reference
// from child() stays valid while the vector grows.
struct Node
{
    std::string step;  // name with its optional "[k]"
    std::string value; // verbatim text of a leaf
    std::vector<std::unique_ptr<Node>> children;

    // Finds the child with exactly this step or appends a new one, so paths with a common
    // beginning share their elements. "OppPos[0]" and "OppPos[1]" differ here and become two
    // siblings.
    Node& child(std::string const& name)
    {
        for (auto& existing : children)
        {
            if (existing->step == name)
            {
                return *existing;
            }
        }
        children.push_back(std::make_unique<Node>());
        children.back()->step = name;
        return *children.back();
    }

    // Cuts off the index: "Frame[2]" gives "Frame". Without a bracket find returns npos, and
    // substr then keeps the whole name.
    std::string elementName() const { return step.substr(0, step.find('[')); }

    // Prints the subtree depth first, two spaces further in for each level. The value goes out
    // unescaped, so it must already be valid XML text.
    void print(std::ostringstream& out, int depth) const
    {
        std::string const indent(static_cast<std::size_t>(depth) * 2, ' ');
        std::string const name = elementName();
        // Only a node without children prints its value; a value set on a path that also has paths
        // below it does not appear.
        if (children.empty())
        {
            out << indent << "<" << name << ">" << value << "</" << name << ">\n";
            return;
        }
        out << indent << "<" << name << ">\n";
        for (auto const& c : children)
        {
            c->print(out, depth + 1);
        }
        out << indent << "</" << name << ">\n";
    }
};

// "/Kestro/Play/Wait" gives "Kestro", "Play" and "Wait".
std::vector<std::string> steps(std::string const& path)
{
    std::vector<std::string> result;
    std::istringstream in(path);
    std::string step;
    while (std::getline(in, step, '/'))
    {
        // The leading slash yields an empty first piece, and so would a doubled slash; neither is
        // a step.
        if (!step.empty())
        {
            result.push_back(step);
        }
    }
    return result;
}

// Compares whole steps: "/Kestro/Play" covers itself and "/Kestro/Play/Shot", but not
// "/Kestro/Player", where the next character is no slash. The size check comes first so that this
// next character exists. A prefix ending in a slash matches no path below it.
bool isWithin(std::string const& path, std::string const& prefix)
{
    return path == prefix || (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
                              path[prefix.size()] == '/');
}
} // namespace

// Goes through set() for every default, so a test can later override any of them by the same path
// without creating a second entry.
TestConfig::TestConfig()
{
    static char const* const logs[] = {"MainLog",    "ParserLog", "ActionLog", "BehaviorControlLog",
                                       "TrainerLog", "DebugLog",  "OutputLog"};
    // All seven logs start with the value "0".
    for (char const* log : logs)
    {
        set(std::string("/Kestro/Logger/") + log, "0");
    }
    set("/Kestro/Logger/SizeLimitKiB", "4096");
    set("/Kestro/Module/BehaviorControl", "0");
    set("/Kestro/Module/HeadControl", "1");
    set("/Kestro/Module/WalkingEngine", "1");
    set("/Kestro/Module/ActionControl", "1");
    set("/Kestro/Module/GetupEngine", "1");
    set("/Kestro/Module/KickEngine", "1");
    set("/Kestro/Module/SpecialAction", "1");
    set("/Kestro/Movement/GoTo", "1");
    set("/Kestro/Play/Attack", "1");
    set("/Kestro/Play/LineUp", "1");
    set("/Kestro/Play/Duel", "1");
    set("/Kestro/Play/Roles", "1");
    set("/Kestro/Play/Wait", "1");
    set("/Kestro/Play/GoalMouth", "1");
    set("/Kestro/Play/Shot", "1");
    set("/Kestro/Movement/SetPlay", "1");
    set("/Kestro/server/host", "127.0.0.1");
    set("/Kestro/server/port", "3100");
    // A refused connection fails at once, so that tests of it need not wait.
    set("/Kestro/server/connectWait", "0");
    // Gives both teams a start entry for each of the players 1 to 11.
    for (int unum = 1; unum <= 11; ++unum)
    {
        std::string const player = "/Player" + std::to_string(unum);
        // x falls by one per player: player 1 gets -2 and player 10 gets -11. Player 3 thus has
        // "-4 1 0" under TmmStart and "-4 -1 0" under OppStart. Player 11 leaves the row under
        // TmmStart with "-0.1 0 0" but keeps -12 under OppStart.
        std::string const x = std::to_string(-1 - unum);
        set("/Kestro/TeamFormation/TmmStart" + player, unum == 11 ? "-0.1 0 0" : x + " 1 0");
        set("/Kestro/TeamFormation/OppStart" + player, x + " -1 0");
    }
    // The types run from 0 to 4. The loops for OmniWalk, Kick, StepKick and TimedGetup below use
    // the same range, so a further type has to be added to each of them.
    for (int type = 0; type < 5; ++type)
    {
        std::string const walk = "/Kestro/RobotType/Type" + std::to_string(type) + "/WalkingEngine/";
        set(walk + "Golie/WalkingSlowGain", "0.08");
        set(walk + "Golie/Tc", "0.16");
        set(walk + "OtherPlayer/WalkingSlowGain", "0.08");
        set(walk + "OtherPlayer/Tc", "0.16");
    }
    // Values of our own walk, the same for every robot type.
    char const* const omniWalk[][2] = {{"StepTime", "0.18"},
                                       {"LegExtension", "0.84"},
                                       {"FootSpread", "0"},
                                       {"SwingHeight", "0.045"},
                                       {"SwingRamp", "0.15"},
                                       {"LiftRamp", "0.5"},
                                       {"SetDownRamp", "0.5"},
                                       {"Sway", "0.015"},
                                       {"TorsoLean", "5"},
                                       {"LeanPerStep", "0"},
                                       {"TorsoAhead", "0.01"},
                                       {"AheadPerStep", "0"},
                                       {"MaxForward", "0.14"},
                                       {"MaxBackward", "0.06"},
                                       {"MaxSide", "0.06"},
                                       {"MaxTurn", "18"},
                                       {"TurnShare", "1"},
                                       {"ForwardRamp", "0.03"},
                                       {"SideRamp", "0.02"},
                                       {"TurnRamp", "6"},
                                       {"SteadyTilt", "0"},
                                       {"AnklePitchGyroGain", "0.03"},
                                       {"AnkleRollGyroGain", "0.03"},
                                       {"HipRollGyroGain", "0.02"},
                                       {"HipPitchGyroGain", "0"},
                                       {"HipPitchGain", "0"},
                                       {"TiltGain", "0.2"},
                                       {"JointGain", "20"},
                                       {"JointLatency", "0.04"},
                                       {"ArmSwing", "150"},
                                       {"PlacementGain", "0"},
                                       {"PlacementSideGain", "0"},
                                       {"PlacementLimit", "0.03"}};
    // Each row is a name and its value, written out once per type: the first row gives
    // "/Kestro/RobotType/Type0/OmniWalk/StepTime" the value "0.18", then the same for Type1 to
    // Type4. A test can change one type and leave the others as they are.
    for (int type = 0; type < 5; ++type)
    {
        for (auto const& value : omniWalk)
        {
            set("/Kestro/RobotType/Type" + std::to_string(type) + "/OmniWalk/" + value[0], value[1]);
        }
    }
    // The dynamic kick's values of the standard robot, for every robot type.
    char const* const kick[][2] = {
        {"CrouchHeight", "0.36"}, {"TorsoHeight", "0.366"},  {"PlanTime", "0.4"},
        {"SwingTime", "1"},       {"ShiftTime", "0.6"},      {"BackSwing", "0.04"},
        {"FollowThrough", "0.2"}, {"StrikeHeight", "0.029"}, {"LiftHeight", "0.07"},
        {"StrikeTime", "0.04"},   {"SupportTime", "0.02"},   {"TorsoSide", "0"},
        {"Reach", "0.16"},        {"Facing", "5"},           {"PassNear", "0.155"},
        {"PassFar", "0.185"},     {"PassRight", "0.045"},    {"PassLeft", "0.115"},
        {"RecoverTime", "0"},     {"RecoverReach", "0"},     {"BallLine", "0"},
        {"FollowHeight", "0.07"}, {"HoldTime", "0"},         {"PassBall", "0.165"},
        {"PassLead", "0"}};
    // Expands the table in the same way under "Kick", 25 entries for each type.
    for (int type = 0; type < 5; ++type)
    {
        for (auto const& value : kick)
        {
            set("/Kestro/RobotType/Type" + std::to_string(type) + "/Kick/" + value[0], value[1]);
        }
    }
    // The step-in kick's values of the standard robot, for every robot type.
    char const* const stepKick[][2] = {
        {"Height", "0.34"},     {"KickHeight", "0.37"},  {"CrouchTime", "0.2"},    {"ShiftTime", "0.3"},
        {"StepTime", "0.25"},   {"TransferTime", "0.3"}, {"DrawBackTime", "0.25"}, {"StrokeTime", "0.12"},
        {"LandTime", "0.25"},   {"SettleTime", "0.3"},   {"Sway", "0.005"},        {"StepHeight", "0.02"},
        {"MaxStep", "0.1"},     {"TorsoLead", "0.01"},   {"BallAhead", "0.06"},    {"FootGap", "0.1"},
        {"BackSwing", "0.08"},  {"LiftHeight", "0.1"},   {"ContactBack", "0.1"},   {"StrikeHeight", "0.03"},
        {"FollowShare", "0.6"}, {"SpeedShare", "0.9"},   {"Reach", "0.25"},        {"Facing", "5"},
        {"Near", "0.14"},       {"Far", "0.2"},          {"Right", "0.08"},        {"Left", "0.14"}};
    // Some names, such as "Reach" and "BackSwing", also occur under "Kick" with other values:
    // Reach is 0.25 here and 0.16 there. The "StepKick" step in the path keeps the two apart.
    for (int type = 0; type < 5; ++type)
    {
        for (auto const& value : stepKick)
        {
            set("/Kestro/RobotType/Type" + std::to_string(type) + "/StepKick/" + value[0], value[1]);
        }
    }
    // Key frames of our own get-up, the same for every robot type.
    std::vector<std::pair<std::string, std::vector<std::string>>> const getup = {
        {"Back",
         {"0.2 -90 -90 0 0 -90 90 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
          "0.3 -10 -10 0 0 -90 90 0 0 0 0 0 0 100 100 0 0 0 0 9 -9",
          "0.4 0 0 0 0 -90 90 0 0 -90 -90 -10 10 100 100 -120 -120 -12 -12 22 -22",
          "0.4 -70 -70 0 0 -90 90 -35 35 -30 -30 0 0 27 27 -74 -74 35 35 2 -2",
          "0.4 -90 -90 7 -7 -90 90 -35 35 0 0 0 0 32 32 -62 -62 37 37 0 0"}},
        {"Belly",
         {"0.3 -120 -120 20 -10 -80 80 -80 80 0 0 0 0 39 39 -70 -70 38 38 0 0",
          "0.3 -56 -50 20 -10 -80 80 -80 80 -29 -29 0 0 35 35 -25 -24 60 59 -20 22",
          "0.5 -14 -21 0 -1 -71 78 0 0 -70 -70 23 -30 90 90 -130 -130 35 34 -40 45",
          "0.4 0 0 0 0 0 0 0 0 -80 -80 -3 0 90 90 -110 -100 0 0 0 0",
          "0.5 -90 -90 7 -7 -90 90 -35 35 0 0 0 0 32 32 -62 -62 37 37 0 0"}},
        {"Side", {"0.4 -120 -120 35 -35 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"}}};
    for (int type = 0; type < 5; ++type)
    {
        for (auto const& sequence : getup)
        {
            // The index makes each path unique; without it set() would overwrite the one entry and
            // only the last frame would remain. "Back" gets Frame[0] to Frame[4], which print as
            // five Frame elements in this order, while "Side" gets Frame[0] alone.
            for (std::size_t k = 0; k < sequence.second.size(); ++k)
            {
                set("/Kestro/RobotType/Type" + std::to_string(type) + "/TimedGetup/" + sequence.first +
                        "/Frame[" + std::to_string(k) + "]",
                    sequence.second[k]);
            }
        }
        // Blend is set for these two sequences only; "Side" has no such entry. As it is set after
        // the frames, it also prints after them.
        for (char const* sequence : {"Back", "Belly"})
        {
            set("/Kestro/RobotType/Type" + std::to_string(type) + "/TimedGetup/" + sequence + "/Blend", "0");
        }
    }
    // Ends in a slash, so the names below are appended directly; the same holds for the plan
    // prefix further down.
    std::string const field = "/Kestro/WorldModel/FieldInfo/";
    set(field + "FieldSize/FieldLength", "30");
    set(field + "FieldSize/FieldWidth", "20");
    set(field + "GoalSize/GoalWidth", "2.1");
    set(field + "GoalSize/GoalDepth", "0.6");
    set(field + "GoalSize/GoalHeight", "0.8");
    set(field + "PenaltySize/PenaltyLength", "1.8");
    set(field + "PenaltySize/PenaltyWidth", "3.9");
    // The two OppPos entries below carry an index for the same reason as the frames: they stay
    // separate in the list and print as two OppPos elements.
    std::string const plan = "/Kestro/AdvancedAgent/";
    set(plan + "MatchPlan", "0");
    set(plan + "TestPlan", "0");
    set(plan + "PathPlanning/TestPathPlanning", "0");
    set(plan + "PathPlanning/simCycleMax", "200");
    set(plan + "PathPlanning/simStep", "0.1");
    set(plan + "PathPlanning/mySpeedMax", "0.5");
    set(plan + "PathPlanning/destForce", "1.0");
    set(plan + "PathPlanning/hasOpp", "1");
    set(plan + "PathPlanning/massFactor", "1.0");
    set(plan + "PathPlanning/oppSize", "0.3");
    set(plan + "PathPlanning/destDistThreshold", "0.1");
    set(plan + "PathPlanning/oppForceIndex", "-2");
    set(plan + "PathPlanning/virtualDestAngle", "30");
    set(plan + "PathPlanning/oppDistFactor", "-0.5");
    set(plan + "PathPlanning/MyStartPos/x", "-5");
    set(plan + "PathPlanning/MyStartPos/y", "0");
    set(plan + "PathPlanning/MyStartVel/x", "0");
    set(plan + "PathPlanning/MyStartVel/y", "0");
    set(plan + "PathPlanning/DestPos/x", "5");
    set(plan + "PathPlanning/DestPos/y", "0");
    set(plan + "PathPlanning/DestPos/isValid", "1");
    set(plan + "PathPlanning/BallPos/x", "0");
    set(plan + "PathPlanning/BallPos/y", "0");
    set(plan + "PathPlanning/BallPos/isValid", "1");
    set(plan + "PathPlanning/OppPos[0]/isValid", "1");
    set(plan + "PathPlanning/OppPos[0]/x", "0");
    set(plan + "PathPlanning/OppPos[0]/y", "0.2");
    set(plan + "PathPlanning/OppPos[1]/isValid", "0");
    set(plan + "PathPlanning/OppPos[1]/x", "2");
    set(plan + "PathPlanning/OppPos[1]/y", "-1");
}

// Keeps each path unique in mEntries. Replacing a value leaves the entry where it was, so the
// element order stays; a new path goes to the end. Returning the object lets calls be chained.
TestConfig& TestConfig::set(std::string const& path, std::string const& value)
{
    for (Entry& entry : mEntries)
    {
        if (entry.path == path)
        {
            entry.value = value;
            return *this;
        }
    }
    mEntries.push_back({path, value});
    return *this;
}

// Removes a single value or a whole section: "/Kestro/Play" takes all its entries along. Steps
// must match in full, index included, so ".../Back/Frame" does not remove "Frame[0]". A path that
// matches nothing leaves the list as it was.
TestConfig& TestConfig::erase(std::string const& path)
{
    std::vector<Entry> kept;
    for (Entry& entry : mEntries)
    {
        if (!isWithin(entry.path, path))
        {
            // The survivors are moved over in their old order, which keeps the printed order. A
            // path that is set again after its removal comes last in the list.
            kept.push_back(std::move(entry));
        }
    }
    mEntries = std::move(kept);
    return *this;
}

// Sets "-1", a value that the defaults do not use for modules. The names must be the same as in
// the constructor, so that set() replaces those entries; a module erased before is added again.
TestConfig& TestConfig::disableModules()
{
    for (char const* module : {"BehaviorControl", "HeadControl", "WalkingEngine", "ActionControl",
                               "GetupEngine", "KickEngine", "SpecialAction"})
    {
        set(std::string("/Kestro/Module/") + module, "-1");
    }
    return *this;
}

// Builds the tree anew on each call and leaves the entries untouched, so the configuration can be
// changed and printed again.
std::string TestConfig::xml() const
{
    Node root;
    root.step = "Kestro";
    for (Entry const& entry : mEntries)
    {
        std::vector<std::string> const path = steps(entry.path);
        Node* node = &root;
        // Starts at 1 because step 0 is the root, made above. That first step is not compared, so
        // every path lands under "Kestro" whatever it begins with.
        for (std::size_t i = 1; i < path.size(); ++i)
        {
            node = &node->child(path[i]);
        }
        // The walk has ended at the last step of the path. For "/Kestro/server/port" that is the
        // node "port" below "server", which gets "3100" and prints with an indent of four spaces.
        node->value = entry.value;
    }
    std::ostringstream out;
    out << "<?xml version=\"1.0\"?>\n";
    root.print(out, 0);
    return out.str();
}

} // namespace test
} // namespace kestro
