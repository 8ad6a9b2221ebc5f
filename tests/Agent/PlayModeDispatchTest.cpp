#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "../Parser/PerceptionWorld.h"

#include <regex>
#include <vector>

#include "Agent/BaseAgent.h"
#include "Agent/Startup.h"
#include "BehaviorControl/SetPlay/KickOffStep.h"
#include "BehaviorControl/SetPlay/SetPlayApproach.h"
#include "Recording.h"
#include "TempFolder.h"
#include "TestConfig.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/Ball.h"
#include "WorldModel/FieldInfo.h"
#include "WorldModel/Self.h"
#include "WorldModel/WorldModel.h"

using kestro::test::TempFolder;
using kestro::test::TestConfig;

namespace
{
// Cycles the kick-off taker waits for a ball out of sight before it kicks off unaligned.
constexpr int kKickOffLookCycles = 25;

// Player 3's formation places in the test configuration.
char const* const kOwnKickOffPlace = "(beam -4 1 0)";
char const* const kOtherKickOffPlace = "(beam -4 -1 0)";

int countOf(std::string const& text, std::string const& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++count;
    }
    return count;
}

// An agent with every module disabled, so that only the dispatch itself shapes the answer; the
// main and action logs are files in the test's folder.
class PlayModeDispatch : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        TestConfig config;
        config.disableModules();
        config.set("/Kestro/Logger/MainLog", "1");
        config.set("/Kestro/Logger/ActionLog", "1");
        configure(config);
        mFolder.writeConfig(config.xml());
        mFolder.enter();
        char program[] = "kestro3d";
        char* argv[] = {program, nullptr};
        initStaticModules(1, argv);
        self().setUnum(3);
        mAgent = new BaseAgent;
    }

    void TearDown() override { delete mAgent; }

    virtual void configure(TestConfig&) {}

    static WorldModel& world() { return StaticModule<WorldModel>::getInstance(); }
    static Self& self() { return world().getSelf(); }
    static FieldInfo& field() { return world().getFieldInfo(); }

    std::string think(std::string const& playMode)
    {
        return mAgent->Think("(time (now 1.00))(GS (t 0.00) (pm " + playMode + "))");
    }

    // Real perceptions with vision: the agent localises about 2.5 m from the centre spot. Later
    // messages without vision keep that pose.
    void localiseAwayFromCentre()
    {
        // The landmarks get their field positions from the first game state that names the side.
        field().teamIndex = TI_NONE;
        std::ifstream in(std::string(KESTRO_TEST_DATA) + "/simspark/match-labelled-type0.txt");
        std::string line;
        for (int i = 0; i < 4 && std::getline(in, line); ++i)
        {
            world().Update(line);
        }
        self().setUnum(3);
        salt::Vector3f const& pos = self().pos;
        ASSERT_GT(std::hypot(pos.x(), pos.y()), 1.0f);
    }

    // An own kick-off cycle whose vision puts the agent a few centimetres from the centre spot (no
    // recording holds such a sighting).
    void thinkAtTheCentre()
    {
        float const torsoHeight = 0.385f; // m, standing
        salt::Matrix const pose = perception_test::agentPose(0.05f, -0.05f, torsoHeight, 10.0f);
        mAgent->Think("(time (now 1.00))(GS (t 0.00) (pm KickOff_Left))" +
                      perception_test::seeLandmarks(pose, {VO_F1L, VO_F1R, VO_F2L}, false));
    }

    std::string log(char const* name) const { return mFolder.read(std::string("Logs/") + name + ".log"); }

    TempFolder mFolder;
    BaseAgent* mAgent = nullptr;
};

} // namespace

TEST_F(PlayModeDispatch, ModeAndSideChooseTheHandler)
{
    enum Runs
    {
        ActionOnly, // only the action control runs, with the request below
        PlayOn,     // behaviour, head and action control, prepare flag cleared
        Prepare     // the same with the prepare flag set
    };
    struct Case
    {
        char const* mode;
        TeamIndex side;
        Runs runs;
        int action; // request after the cycle; the primer leaves stand, which no disabled module changes
        char const* answer;
        char const* logLine; // dispatch line in "MainLog", if any
    } const cases[] = {
        {"BeforeKickOff", TI_LEFT, ActionOnly, ActionRequest::specialAction, kOwnKickOffPlace,
         "PlayModeNames: BEFORE_KICK_OFF"},
        {"BeforeKickOff", TI_RIGHT, ActionOnly, ActionRequest::specialAction, kOtherKickOffPlace,
         "PlayModeNames: BEFORE_KICK_OFF"},
        {"BeforeKickOff", TI_NONE, ActionOnly, ActionRequest::specialAction, kOtherKickOffPlace,
         "PlayModeNames: BEFORE_KICK_OFF"},
        {"Goal_Left", TI_LEFT, ActionOnly, ActionRequest::specialAction, kOtherKickOffPlace, nullptr},
        {"Goal_Left", TI_RIGHT, ActionOnly, ActionRequest::specialAction, kOwnKickOffPlace, nullptr},
        {"Goal_Left", TI_NONE, ActionOnly, ActionRequest::specialAction, kOwnKickOffPlace, nullptr},
        {"Goal_Right", TI_LEFT, ActionOnly, ActionRequest::specialAction, kOwnKickOffPlace, nullptr},
        {"Goal_Right", TI_RIGHT, ActionOnly, ActionRequest::specialAction, kOtherKickOffPlace, nullptr},
        {"KickOff_Left", TI_LEFT, PlayOn, ActionRequest::stand, "", "PlayModeNames: KICK_OFF_LEFT"},
        {"KickOff_Left", TI_RIGHT, ActionOnly, ActionRequest::stand, "", "PlayModeNames: KICK_OFF_LEFT"},
        {"KickOff_Right", TI_RIGHT, PlayOn, ActionRequest::stand, "", "PlayModeNames: KICK_OFF_RIGHT"},
        {"KickOff_Right", TI_LEFT, ActionOnly, ActionRequest::stand, "", "PlayModeNames: KICK_OFF_RIGHT"},
        {"KickOff_Left", TI_NONE, ActionOnly, ActionRequest::specialAction, "",
         "PlayModeNames: KICK_OFF_LEFT"},
        {"PlayOn", TI_NONE, PlayOn, ActionRequest::stand, "", "PlayModeNames: PLAY_ON"},
        {"PlayOn", TI_RIGHT, PlayOn, ActionRequest::stand, "", "PlayModeNames: PLAY_ON"},
        {"KickIn_Left", TI_LEFT, PlayOn, ActionRequest::stand, "", nullptr},
        {"KickIn_Left", TI_RIGHT, Prepare, ActionRequest::stand, "", nullptr},
        {"KickIn_Right", TI_RIGHT, PlayOn, ActionRequest::stand, "", nullptr},
        {"KickIn_Right", TI_LEFT, Prepare, ActionRequest::stand, "", nullptr},
        {"KickIn_Right", TI_NONE, ActionOnly, ActionRequest::specialAction, "", nullptr},
        {"corner_kick_left", TI_LEFT, PlayOn, ActionRequest::stand, "", nullptr},
        {"corner_kick_left", TI_RIGHT, Prepare, ActionRequest::stand, "", nullptr},
        {"corner_kick_right", TI_RIGHT, PlayOn, ActionRequest::stand, "", nullptr},
        {"corner_kick_right", TI_LEFT, Prepare, ActionRequest::stand, "", nullptr},
        {"corner_kick_left", TI_NONE, ActionOnly, ActionRequest::specialAction, "", nullptr},
        {"goal_kick_left", TI_LEFT, PlayOn, ActionRequest::stand, "", nullptr},
        {"goal_kick_left", TI_RIGHT, Prepare, ActionRequest::stand, "", nullptr},
        {"goal_kick_right", TI_RIGHT, PlayOn, ActionRequest::stand, "", nullptr},
        {"goal_kick_right", TI_LEFT, Prepare, ActionRequest::stand, "", nullptr},
        {"goal_kick_right", TI_NONE, ActionOnly, ActionRequest::specialAction, "", nullptr},
        // The side named in an offside mode takes the free kick.
        {"offside_left", TI_LEFT, PlayOn, ActionRequest::stand, "", nullptr},
        {"offside_left", TI_RIGHT, Prepare, ActionRequest::stand, "", nullptr},
        {"offside_right", TI_RIGHT, PlayOn, ActionRequest::stand, "", nullptr},
        {"offside_right", TI_LEFT, Prepare, ActionRequest::stand, "", nullptr},
        {"offside_right", TI_NONE, ActionOnly, ActionRequest::specialAction, "", nullptr},
        {"free_kick_left", TI_LEFT, PlayOn, ActionRequest::stand, "", nullptr},
        {"free_kick_left", TI_RIGHT, Prepare, ActionRequest::stand, "", nullptr},
        {"free_kick_right", TI_RIGHT, PlayOn, ActionRequest::stand, "", nullptr},
        {"free_kick_right", TI_LEFT, Prepare, ActionRequest::stand, "", nullptr},
        {"free_kick_left", TI_NONE, ActionOnly, ActionRequest::specialAction, "", nullptr},
        {"direct_free_kick_left", TI_LEFT, PlayOn, ActionRequest::stand, "", nullptr},
        {"direct_free_kick_left", TI_RIGHT, Prepare, ActionRequest::stand, "", nullptr},
        {"direct_free_kick_right", TI_RIGHT, PlayOn, ActionRequest::stand, "", nullptr},
        {"direct_free_kick_right", TI_LEFT, Prepare, ActionRequest::stand, "", nullptr},
        {"direct_free_kick_right", TI_NONE, ActionOnly, ActionRequest::specialAction, "", nullptr},
        {"pass_left", TI_LEFT, PlayOn, ActionRequest::stand, "", nullptr},
        {"pass_left", TI_RIGHT, Prepare, ActionRequest::stand, "", nullptr},
        {"pass_right", TI_RIGHT, PlayOn, ActionRequest::stand, "", nullptr},
        {"pass_right", TI_LEFT, Prepare, ActionRequest::stand, "", nullptr},
        {"pass_left", TI_NONE, ActionOnly, ActionRequest::specialAction, "", nullptr},
        {"GameOver", TI_LEFT, ActionOnly, ActionRequest::specialAction, "", nullptr},
        {"GameOver", TI_NONE, ActionOnly, ActionRequest::specialAction, "", nullptr},
        {"unknown", TI_LEFT, ActionOnly, ActionRequest::specialAction, "", nullptr},
    };
    // Away from the centre spot, so that an own kick-off plays on.
    localiseAwayFromCentre();
    for (auto const& c : cases)
    {
        SCOPED_TRACE(std::string(c.mode) + " side " + std::to_string(c.side));
        // The other side's kick-off leaves a request that no handler of these cases writes but the init
        // posture.
        field().teamIndex = TI_LEFT;
        think("KickOff_Right");
        ASSERT_EQ(mAgent->GetActionRequest().actionID, ActionRequest::stand);
        field().teamIndex = c.side;
        // The flag starts opposite to what a running handler would leave.
        bool const primedFlag = c.runs != Prepare;
        world().setPrepareFlag(primedFlag);
        int const handlersBefore = countOf(log("ActionLog"), "Self Pos: ");
        std::string const mainBefore = log("MainLog");

        EXPECT_EQ(think(c.mode), c.answer);

        EXPECT_EQ(mAgent->GetActionRequest().actionID, c.action);
        bool const modulesRan = c.runs == PlayOn || c.runs == Prepare;
        EXPECT_EQ(countOf(log("ActionLog"), "Self Pos: ") - handlersBefore, modulesRan ? 1 : 0);
        EXPECT_EQ(world().getPrepareFlag(), c.runs == Prepare ? true : c.runs == PlayOn ? false : primedFlag);
        std::string const mainAdded = log("MainLog").substr(mainBefore.size());
        EXPECT_NE(mainAdded.find("PlayModeNames:" + std::to_string(field().playMode) + "\n"),
                  std::string::npos);
        EXPECT_EQ(countOf(mainAdded, "PlayModeNames: "), c.logLine != nullptr ? 1 : 0) << mainAdded;
        if (c.logLine != nullptr)
        {
            EXPECT_NE(mainAdded.find(c.logLine), std::string::npos) << mainAdded;
        }
    }
}

TEST_F(PlayModeDispatch, OwnKickOffKicksAtTheCentreAndCountsElsewhere)
{
    field().teamIndex = TI_LEFT;
    // Never localised: the agent stands at the origin, the centre spot. It sees no ball, holds still while
    // its head could find it, and then kicks off from its place as laid out.
    ActionRequest const& request = mAgent->GetActionRequest();
    for (int cycle = 0; cycle < kKickOffLookCycles; ++cycle)
    {
        EXPECT_EQ(think("KickOff_Left"), "");
        EXPECT_EQ(request.actionID, ActionRequest::stop) << cycle;
    }
    EXPECT_EQ(think("KickOff_Left"), "");
    EXPECT_EQ(request.actionID, ActionRequest::kick);
    EXPECT_EQ(request.kickRequest.kickMode, 2);
    EXPECT_EQ(request.kickRequest.kickAngle, 0.0f);
    EXPECT_EQ(request.kickRequest.kickStrength, 1.0f);
    EXPECT_EQ(request.kickRequest.kickSpeed, 0);
    EXPECT_EQ(request.kickRequest.kickType, KickRequest::kickright);
    EXPECT_EQ(mAgent->GetKickOffCount(), 0);

    localiseAwayFromCentre();
    field().teamIndex = TI_LEFT;
    think("BeforeKickOff");
    for (int cycle = 1; cycle <= 10; ++cycle)
    {
        think("KickOff_Left");
        EXPECT_EQ(request.actionID, ActionRequest::specialAction) << cycle;
        EXPECT_EQ(mAgent->GetKickOffCount(), cycle);
    }
    EXPECT_EQ(countOf(log("ActionLog"), "Self Pos: "), 10);

    // Only play on resets the counter.
    think("KickIn_Left");
    think("KickOff_Right");
    EXPECT_EQ(mAgent->GetKickOffCount(), 10);
    think("PlayOn");
    EXPECT_EQ(mAgent->GetKickOffCount(), 0);
    think("KickOff_Left");
    EXPECT_EQ(mAgent->GetKickOffCount(), 1);
}

// One agent through changes of mode, side and number: each beam is the place of the cycle's own choice.
TEST_F(PlayModeDispatch, BeamFollowsEveryChangeOfFormationAndNumber)
{
    struct Step
    {
        char const* mode;
        TeamIndex side;
        int unum;
        char const* beam; // null: no beam
    } const steps[] = {
        {"BeforeKickOff", TI_LEFT, 3, "(beam -4 1 0)"}, {"BeforeKickOff", TI_LEFT, 3, "(beam -4 1 0)"},
        {"Goal_Left", TI_LEFT, 3, "(beam -4 -1 0)"},    {"Goal_Right", TI_LEFT, 3, "(beam -4 1 0)"},
        {"BeforeKickOff", TI_LEFT, 5, "(beam -6 1 0)"}, {"BeforeKickOff", TI_RIGHT, 5, "(beam -6 -1 0)"},
        {"BeforeKickOff", TI_RIGHT, 0, nullptr},        {"Goal_Left", TI_RIGHT, 5, "(beam -6 1 0)"},
        {"BeforeKickOff", TI_LEFT, 3, "(beam -4 1 0)"},
    };
    for (Step const& step : steps)
    {
        SCOPED_TRACE(std::string(step.mode) + " unum " + std::to_string(step.unum));
        self().setUnum(step.unum);
        field().teamIndex = step.side;
        std::string const answer = think(step.mode);
        if (step.beam == nullptr)
        {
            EXPECT_EQ(answer.find("(beam"), std::string::npos) << answer;
        }
        else
        {
            EXPECT_EQ(answer.rfind(step.beam, 0), 0u) << answer;
            EXPECT_EQ(countOf(answer, "(beam"), 1) << answer;
        }
    }
}

// At half time the server puts the game before the kick-off again with the sides unchanged, and the side
// that did not kick off the first half kicks off the second: that side beams to the kick-off places.
TEST_F(PlayModeDispatch, AtHalfTimeTheSideThatDidNotKickOffTakesTheKickOffPlaces)
{
    struct Step
    {
        char const* mode;
        float time; // s of game time
        TeamIndex side;
        char const* beam; // null: no beam expected
    };
    struct Match
    {
        char const* name;
        std::vector<Step> steps;
    } const matches[] = {
        {"left kicked off",
         {{"BeforeKickOff", 0.0f, TI_LEFT, kOwnKickOffPlace},
          {"KickOff_Left", 0.0f, TI_LEFT, nullptr},
          {"KickOff_Right", 120.0f, TI_LEFT, nullptr},          // after a goal: not the first half's kick-off
          {"BeforeKickOff", 150.0f, TI_LEFT, kOwnKickOffPlace}, // a trainer's, within the first half
          {"BeforeKickOff", 300.0f, TI_LEFT, kOtherKickOffPlace},
          {"BeforeKickOff", 300.02f, TI_RIGHT, kOwnKickOffPlace},
          {"Goal_Left", 400.0f, TI_LEFT, kOtherKickOffPlace}}},
        {"right kicked off",
         {{"KickOff_Right", 0.0f, TI_RIGHT, nullptr},
          {"BeforeKickOff", 300.0f, TI_LEFT, kOwnKickOffPlace},
          {"BeforeKickOff", 300.0f, TI_RIGHT, kOtherKickOffPlace}}},
        {"no kick-off seen", // joined late: the left side kicks off first
         {{"BeforeKickOff", 300.0f, TI_RIGHT, kOwnKickOffPlace},
          {"BeforeKickOff", 300.0f, TI_LEFT, kOtherKickOffPlace},
          {"BeforeKickOff", 300.0f, TI_NONE, kOtherKickOffPlace}}},
    };
    for (Match const& match : matches)
    {
        delete mAgent;
        mAgent = new BaseAgent;
        for (Step const& step : match.steps)
        {
            SCOPED_TRACE(std::string(match.name) + ": " + step.mode + " at " + std::to_string(step.time));
            field().teamIndex = step.side;
            std::string const answer = mAgent->Think("(time (now 1.00))(GS (t " + std::to_string(step.time) +
                                                     ") (pm " + step.mode + "))");
            if (step.beam != nullptr)
            {
                EXPECT_EQ(answer.rfind(step.beam, 0), 0u) << answer;
            }
        }
    }
}

// Player 11's kick-off place lies beside the centre spot: out of sight of the ball, as after the other side's
// goal, it beams once and stays where it landed (beamed again after each settling, it was still landing when
// the kick-off came); in the other side's formation it beams every cycle.
TEST_F(PlayModeDispatch, KickOffTakerBeamsAgainOnlyWhenDue)
{
    self().setUnum(11);
    field().teamIndex = TI_LEFT;
    std::vector<int> beamed;
    for (int cycle = 1; cycle <= 150; ++cycle)
    {
        if (think("BeforeKickOff").find("(beam -0.1 0 0)") != std::string::npos)
        {
            beamed.push_back(cycle);
        }
    }
    EXPECT_EQ(beamed, (std::vector<int>{1}));

    think("PlayOn");
    EXPECT_EQ(think("BeforeKickOff").rfind("(beam -0.1 0 0)", 0), 0u) << "a new wait beams at once";
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        EXPECT_EQ(think("Goal_Left").rfind("(beam -12 -1 0)", 0), 0u) << "not the taker after its own goal";
    }
}

TEST_F(PlayModeDispatch, NoUniformNumberMeansNoBeam)
{
    self().setUnum(0);
    field().teamIndex = TI_LEFT;
    EXPECT_EQ(think("BeforeKickOff"), "");
    EXPECT_EQ(mAgent->GetActionRequest().actionID, ActionRequest::specialAction);
    EXPECT_EQ(mAgent->GetActionRequest().specialActionRequest.specialActionID, SpecialActionRequest::init);
}

namespace
{
struct CentreCase
{
    char const* name;
    int cyclesAway; // own kick-off cycles played away from the centre spot first
    bool kicks;     // whether the agent then kicks off at the centre spot
};

void PrintTo(CentreCase const& c, std::ostream* os)
{
    *os << c.name;
}

class KickOffCounter : public PlayModeDispatch, public ::testing::WithParamInterface<CentreCase>
{
};
} // namespace

TEST_P(KickOffCounter, TenCyclesAwayEndTheKickOffEvenAtTheCentre)
{
    CentreCase const& c = GetParam();
    localiseAwayFromCentre();
    field().teamIndex = TI_LEFT;
    think("BeforeKickOff");
    for (int cycle = 0; cycle < c.cyclesAway; ++cycle)
    {
        think("KickOff_Left");
    }
    ASSERT_EQ(mAgent->GetKickOffCount(), c.cyclesAway);
    int const handlersBefore = countOf(log("ActionLog"), "Self Pos: ");

    thinkAtTheCentre();
    // The kick waits for a ball out of sight first; playing normally does not.
    for (int cycle = 0; c.kicks && cycle < kKickOffLookCycles; ++cycle)
    {
        thinkAtTheCentre();
    }

    salt::Vector3f const& pos = self().pos;
    ASSERT_LT(std::hypot(pos.x(), pos.y()), 0.18f);
    bool const kicked = mAgent->GetActionRequest().actionID == ActionRequest::kick;
    EXPECT_EQ(kicked, c.kicks);
    // Playing normally runs the behaviour, head and action control and counts on.
    EXPECT_EQ(countOf(log("ActionLog"), "Self Pos: ") - handlersBefore, c.kicks ? 0 : 1);
    EXPECT_EQ(mAgent->GetKickOffCount(), c.kicks ? c.cyclesAway : c.cyclesAway + 1);
}

INSTANTIATE_TEST_SUITE_P(PlayModeDispatch, KickOffCounter,
                         ::testing::Values(CentreCase{"NineCyclesAwayStillKick", 9, true},
                                           CentreCase{"TenCyclesAwayPlayOn", 10, false}),
                         [](::testing::TestParamInfo<CentreCase> const& row)
                         { return std::string(row.param.name); });

namespace
{
// Recorded message 99 of the match: the robot stands upright and sees the ball 2.6 m away.
constexpr std::size_t kUpright = 99;

// The agent in the recorded player's seat, so that the arms it sees are its own.
void seatAsRecorded()
{
    StaticModule<WorldModel>::getInstance().getSelf().setUnum(1);
    StaticModule<WorldModel>::getInstance().getFieldInfo().SetOurTeamName("ProbeA");
}

// That message in the given play mode, with the ball seen where pol puts it and, when given, another
// player's body points.
std::string uprightSeeing(std::string const& playMode, char const* ballPol, std::string const& others = "")
{
    static std::vector<std::string> const messages =
        kestro::test::recordedMessages("match-labelled-type0.txt");
    std::string text =
        std::regex_replace(messages.at(kUpright), std::regex(R"(\(pm [^)]+\))"), "(pm " + playMode + ")");
    return std::regex_replace(text, std::regex(R"(\(B \(pol [^)]*\)\))"),
                              std::string("(B ") + ballPol + ")" + others);
}

// The message with its game time moved on by seconds.
std::string later(std::string const& message, float seconds)
{
    std::smatch found;
    if (!std::regex_search(message, found, std::regex(R"(\(t ([0-9.]+)\))")))
    {
        return message;
    }
    return found.prefix().str() + "(t " + std::to_string(std::stof(found[1].str()) + seconds) + ")" +
           found.suffix().str();
}

// The longer of a walk step's forward and sideways parts (m per step).
float longerPart(salt::Vector2f const& step)
{
    return std::max(std::fabs(step.x()), std::fabs(step.y()));
}

char const* const kBallAtFeet = "(pol 0.5 0 -70)"; // about 0.17 m ahead of the torso
char const* const kBallAway = "(pol 3 20 -10)";
char const* const kBallWithinApproach = "(pol 0.96 0 -28)";       // about 0.85 m ahead
char const* const kBallInsideWalkAway = "(pol 1.566 0 -16.7)";    // about 1.5 m ahead
char const* const kBallBeyondWalkAway = "(pol 2.246 0 -11.56)";   // about 2.2 m ahead
char const* const kBallNearlyInReach = "(pol 0.557 0 -57.4)";     // about 0.3 m ahead
char const* const kBallAtPassSpot = "(pol 0.513 12.7 -66.4)";     // 0.2 m ahead, 0.045 m to the left
char const* const kBallWithinPassReach = "(pol 0.52 22.5 -64.7)"; // 0.04 m left of that
// A foot of opponent 7 (not in the recording) at the ball at the feet, and the same opponent far from it.
std::string const kOpponentAtTheBall =
    "(P (team ProbeB) (id 7) (head (pol 0.8 20 -20)) (lfoot (pol 0.5 5 -70)))";
std::string const kOpponentAway = "(P (team ProbeB) (id 7) (head (pol 4 -40 -5)) (lfoot (pol 4 -40 -8)))";

// The kick-off at the centre spot, the ball at the pass's spot: the taker stands for a moment, then kicks,
// and never walks meanwhile; with no engine the request stays in force.
void kickOffFromThePassSpot(BaseAgent& agent)
{
    ActionRequest const& request = agent.GetActionRequest();
    for (int cycle = 0; cycle < 30 && request.actionID != ActionRequest::kick; ++cycle)
    {
        agent.Think(uprightSeeing("KickOff_Left", kBallAtPassSpot));
        ASSERT_NE(request.actionID, ActionRequest::walk) << cycle;
    }
}
} // namespace

TEST_F(PlayModeDispatch, TakerKeepsOffTheBallUntilAnotherPlayerTouchesIt)
{
    seatAsRecorded();
    field().teamIndex = TI_LEFT;
    ActionRequest const& request = mAgent->GetActionRequest();
    kickOffFromThePassSpot(*mAgent);
    ASSERT_EQ(request.actionID, ActionRequest::kick);
    EXPECT_FALSE(mAgent->KeepsOffBall());

    // The simulator saw the touch. The kick request, still in force, would touch the ball again.
    mAgent->Think(uprightSeeing("PlayOn", kBallAtFeet, kOpponentAway));
    ASSERT_TRUE(mAgent->KeepsOffBall());
    // First it halts, for half a second; then it walks away from the ball, straight ahead: backwards.
    EXPECT_EQ(request.actionID, ActionRequest::stop);
    for (int cycle = 0; cycle < 25; ++cycle)
    {
        mAgent->Think(uprightSeeing("PlayOn", kBallAtFeet, kOpponentAway));
    }
    EXPECT_EQ(request.actionID, ActionRequest::walk);
    EXPECT_LT(request.walkRequest.translation.x(), 0.0f);
    EXPECT_NEAR(request.walkRequest.translation.y(), 0.0f, 1e-6f);
    EXPECT_TRUE(request.kickRequest.withdraw);
    // 1.5 m off it still walks away: standing there it would stay the player nearest to the ball, nearer than
    // the teammate who supports it, and nobody would come to play it.
    mAgent->Think(uprightSeeing("PlayOn", kBallInsideWalkAway, kOpponentAway));
    EXPECT_EQ(request.actionID, ActionRequest::walk);
    EXPECT_LT(request.walkRequest.translation.x(), 0.0f);

    // Just beyond the walk-away radius it holds still: walking on toward the ball would carry it into it.
    mAgent->Think(uprightSeeing("PlayOn", kBallBeyondWalkAway, kOpponentAway));
    EXPECT_EQ(request.actionID, ActionRequest::stop);
    mAgent->Think(uprightSeeing("PlayOn", kBallAtFeet, kOpponentAway));
    EXPECT_EQ(request.actionID, ActionRequest::walk);

    // Out of sight, the ball's tracked place still holds the taker: it halts rather than walk on.
    mAgent->Think(std::regex_replace(uprightSeeing("PlayOn", kBallAtFeet, kOpponentAway),
                                     std::regex(R"(\(B \(pol [^)]*\)\))"), ""));
    EXPECT_EQ(request.actionID, ActionRequest::stop);
    EXPECT_TRUE(request.kickRequest.withdraw);

    // Cycles without vision and a ball farther than the walk-away radius change nothing.
    mAgent->Think("(time (now 1.02))(GS (t 0.02) (pm PlayOn))");
    mAgent->Think(uprightSeeing("PlayOn", kBallAway, kOpponentAway));
    EXPECT_TRUE(mAgent->KeepsOffBall());

    // With the ball beyond the hold radius the taker may walk toward it; straight from that walk into the
    // backward one it would tip over, so it halts first again. (The recording leaves the tracked ball at
    // the origin; it is put where the ball is seen.)
    world().getBall().pos = salt::Vector3f(3.0f, 0.0f, 0.0f);
    mAgent->Think(uprightSeeing("PlayOn", kBallAway, kOpponentAway));
    world().getBall().pos = salt::Vector3f(1.5f, 0.0f, 0.0f);
    mAgent->Think(uprightSeeing("PlayOn", kBallInsideWalkAway, kOpponentAway));
    EXPECT_EQ(request.actionID, ActionRequest::stop);
    for (int cycle = 0; cycle < 25; ++cycle)
    {
        mAgent->Think(uprightSeeing("PlayOn", kBallInsideWalkAway, kOpponentAway));
    }
    EXPECT_EQ(request.actionID, ActionRequest::walk);
    EXPECT_LT(request.walkRequest.translation.x(), 0.0f);

    // Another player at the ball counts once it stays there for more than one vision frame.
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        mAgent->Think(uprightSeeing("PlayOn", kBallAtFeet, kOpponentAtTheBall));
        ASSERT_TRUE(mAgent->KeepsOffBall()) << cycle;
    }
    mAgent->Think(uprightSeeing("PlayOn", kBallAtFeet, kOpponentAtTheBall));
    EXPECT_FALSE(mAgent->KeepsOffBall());
    EXPECT_FALSE(request.kickRequest.withdraw);
}

// The server sends vision every third cycle: another player seen at the ball in four frames in a row releases
// the taker, with the cycles without vision between the frames. Counted by cycles, those broke every run, and
// the kick-off taker stood still for up to a minute after a team-mate had played the ball.
TEST_F(PlayModeDispatch, TakerIsReleasedByFramesOfVisionWithCyclesBetween)
{
    seatAsRecorded();
    field().teamIndex = TI_LEFT;
    ActionRequest const& request = mAgent->GetActionRequest();
    kickOffFromThePassSpot(*mAgent);
    ASSERT_EQ(request.actionID, ActionRequest::kick);
    mAgent->Think(uprightSeeing("PlayOn", kBallAtFeet, kOpponentAway));
    ASSERT_TRUE(mAgent->KeepsOffBall());
    std::string const blind = "(time (now 1.02))(GS (t 0.02) (pm PlayOn))";
    for (int frame = 0; frame < 4; ++frame)
    {
        ASSERT_TRUE(mAgent->KeepsOffBall()) << frame;
        mAgent->Think(uprightSeeing("PlayOn", kBallAtFeet, kOpponentAtTheBall));
        mAgent->Think(blind);
        mAgent->Think(blind);
    }
    EXPECT_FALSE(mAgent->KeepsOffBall());
}

// Before the kick-off the taker waits in the stance it kicks from, the ball at the pass's spot: the kick
// begins with the kick-off. Every other player holds the init posture.
TEST_F(PlayModeDispatch, KickOffTakerWaitsInTheKicksStanceAndKicksAtOnce)
{
    seatAsRecorded();
    field().teamIndex = TI_LEFT;
    ActionRequest const& request = mAgent->GetActionRequest();
    mAgent->Think(uprightSeeing("BeforeKickOff", kBallAtPassSpot));
    EXPECT_EQ(request.actionID, ActionRequest::specialAction) << "player 1 does not kick off";
    self().setUnum(11);
    for (int cycle = 0; cycle < 30; ++cycle)
    {
        mAgent->Think(uprightSeeing("BeforeKickOff", kBallAtPassSpot));
        ASSERT_EQ(request.actionID, ActionRequest::stop) << cycle;
    }
    mAgent->Think(uprightSeeing("KickOff_Left", kBallAtPassSpot));
    EXPECT_EQ(request.actionID, ActionRequest::kick);
}

// A beam that lands on the ball makes the kick-off's touch in its first cycle: play on follows the wait for
// the kick-off at once, and the taker, which never saw the kick-off, played the ball again (a free kick to
// the other side). Any other player plays on.
TEST_F(PlayModeDispatch, KickOffTakerWhoseKickOffTurnsStraightIntoPlayOnKeepsOff)
{
    seatAsRecorded();
    field().teamIndex = TI_LEFT;
    for (int unum : {11, 3})
    {
        SCOPED_TRACE(unum);
        self().setUnum(unum);
        for (int cycle = 0; cycle < 30; ++cycle)
        {
            mAgent->Think(uprightSeeing("BeforeKickOff", kBallAtPassSpot));
        }
        mAgent->Think(uprightSeeing("PlayOn", kBallAtPassSpot, kOpponentAway));
        EXPECT_EQ(mAgent->KeepsOffBall(), unum == 11);
        mAgent->Think(uprightSeeing("KickIn_Right", kBallAway));
    }
}

// Landed with the ball within the pass's reach but off its spot, the taker passes at once: small steps
// toward the spot ran a foot into the ball before the pass, which was then a second touch.
TEST_F(PlayModeDispatch, KickOffTakerPassesFromWhereTheBallLiesWithinThePassReach)
{
    seatAsRecorded();
    field().teamIndex = TI_LEFT;
    ActionRequest const& request = mAgent->GetActionRequest();
    std::string const beyondTheSpot = uprightSeeing("KickOff_Left", kBallWithinPassReach);
    mAgent->Think(beyondTheSpot);
    salt::Vector3f const ball = world().getBall().GetBallLocalPos();
    ASSERT_FALSE(SetPlayApproach::AtBallSpot(ball.To2D())) << ball.x() << " " << ball.y();
    ASSERT_TRUE(KickOffStep::WithinReach(ball.To2D())) << ball.x() << " " << ball.y();
    EXPECT_EQ(request.actionID, ActionRequest::kick);
    EXPECT_EQ(request.kickRequest.kickMode, KickRequest::PassKick);
}

TEST_F(PlayModeDispatch, KickOffTakerStepsABallSeenOffThePassSpotToItFirst)
{
    seatAsRecorded();
    field().teamIndex = TI_LEFT;
    ActionRequest const& request = mAgent->GetActionRequest();
    // Seen 0.17 m straight ahead, the ball lies against the toes, and within the pass's reach aside. Just
    // landed from a beam, the taker first stands while it sinks into its stance and sees the ball afresh:
    // stepping toward a sighting from before, it ran its foot into the ball twice as the kick-off began.
    std::string const offSpot = uprightSeeing("KickOff_Left", kBallAtFeet);
    mAgent->Think(offSpot);
    EXPECT_EQ(request.actionID, ActionRequest::stop);
    mAgent->Think(later(offSpot, 0.2f));
    EXPECT_EQ(request.actionID, ActionRequest::stop);
    mAgent->Think(later(offSpot, 0.35f));
    ASSERT_EQ(request.actionID, ActionRequest::walk);
    // Straight back off the toes: a step aside puts the leading foot on the ball's line.
    EXPECT_LT(request.walkRequest.translation.x(), 0.0f);
    EXPECT_EQ(request.walkRequest.translation.y(), 0.0f);
    EXPECT_GE(longerPart(request.walkRequest.translation), 0.03f - 1e-6f)
        << "a step the walking engine takes";
}

// Out of sight, the ball is waited for while the head could find it; then the taker kicks off from its place
// as laid out. The next kick-off waits afresh.
TEST_F(PlayModeDispatch, KickOffTakerWaitsForABallOutOfSightThenKicksOff)
{
    seatAsRecorded();
    field().teamIndex = TI_LEFT;
    ActionRequest const& request = mAgent->GetActionRequest();
    std::string const unseen = std::regex_replace(uprightSeeing("KickOff_Left", kBallAtFeet),
                                                  std::regex(R"(\(B \(pol [^)]*\)\))"), "");
    for (int cycle = 0; cycle < kKickOffLookCycles; ++cycle)
    {
        mAgent->Think(unseen);
        EXPECT_EQ(request.actionID, ActionRequest::stop) << cycle;
    }
    mAgent->Think(unseen);
    EXPECT_EQ(request.actionID, ActionRequest::kick);
    mAgent->Think(std::regex_replace(unseen, std::regex(R"(\(pm KickOff_Left\))"), "(pm BeforeKickOff)"));
    mAgent->Think(unseen);
    EXPECT_EQ(request.actionID, ActionRequest::stop);
}

TEST_F(PlayModeDispatch, SetPlayTakerComesToAStandAtTheBallThenPasses)
{
    seatAsRecorded();
    field().teamIndex = TI_LEFT;
    ActionRequest const& request = mAgent->GetActionRequest();
    // With no behaviour the request stays as the agent leaves it: a kick-off taker walking away leaves a
    // walk.
    mAgent->Think(uprightSeeing("KickOff_Left", kBallAtFeet));
    for (int cycle = 0; cycle < 30; ++cycle)
    {
        mAgent->Think(uprightSeeing("PlayOn", kBallAtFeet, kOpponentAway));
    }
    ASSERT_EQ(request.actionID, ActionRequest::walk);

    // The other side's set play leaves the walk.
    mAgent->Think(uprightSeeing("KickIn_Right", kBallAtFeet));
    EXPECT_EQ(request.actionID, ActionRequest::walk);
    EXPECT_NEAR(request.walkRequest.translation.Length(), 0.06f, 1e-6f);
    // Lining up, the taker's walk is its behaviour's, within the approach's reach too.
    mAgent->Think(uprightSeeing("KickIn_Left", kBallWithinApproach));
    EXPECT_EQ(request.actionID, ActionRequest::walk);
    EXPECT_NEAR(request.walkRequest.translation.Length(), 0.06f, 1e-6f);

    // Lined up behind the ball, its behaviour asks for the kick every cycle; none runs here, so the test
    // asks.
    ActionRequest& asked = const_cast<ActionRequest&>(request);
    auto const askForTheKick = [&](std::string const& message)
    {
        asked.actionID = ActionRequest::kick;
        mAgent->Think(message);
    };
    // The server takes no touch in the first second of the kick-in: the taker waits where it stands.
    for (int cycle = 0; cycle < 40; ++cycle)
    {
        askForTheKick(uprightSeeing("KickIn_Left", kBallWithinApproach));
        ASSERT_EQ(request.actionID, ActionRequest::stop) << cycle;
    }
    // Then it walks in, in shorter steps nearer the ball, and steps the ball to the pass's spot.
    askForTheKick(later(uprightSeeing("KickIn_Left", kBallWithinApproach), 1.1f));
    EXPECT_EQ(request.actionID, ActionRequest::walk);
    EXPECT_GT(request.walkRequest.translation.x(), 0.0f);
    EXPECT_LE(request.walkRequest.translation.Length(), 0.065f + 1e-6f);
    askForTheKick(later(uprightSeeing("KickIn_Left", kBallNearlyInReach), 1.1f));
    EXPECT_EQ(request.actionID, ActionRequest::walk);
    EXPECT_LE(longerPart(request.walkRequest.translation), 0.03f + 1e-6f);
    EXPECT_GT(request.walkRequest.translation.x(), 0.0f);
    // Out of sight, the ball's tracked place near the feet holds the taker still.
    askForTheKick(std::regex_replace(later(uprightSeeing("KickIn_Left", kBallAtFeet), 1.1f),
                                     std::regex(R"(\(B \(pol [^)]*\)\))"), ""));
    EXPECT_EQ(request.actionID, ActionRequest::stop);
    // With the ball at the spot it stops, and passes once the walk has come to rest.
    askForTheKick(later(uprightSeeing("KickIn_Left", kBallAtPassSpot), 1.1f));
    ASSERT_NEAR(world().getBall().GetBallLocalPos().x(), SetPlayApproach::BallSpot().x(), 0.02f);
    ASSERT_NEAR(world().getBall().GetBallLocalPos().y(), SetPlayApproach::BallSpot().y(), 0.02f);
    EXPECT_EQ(request.actionID, ActionRequest::stop);
    int cycles = 1;
    for (; cycles < 40 && request.actionID != ActionRequest::kick; ++cycles)
    {
        askForTheKick(later(uprightSeeing("KickIn_Left", kBallAtPassSpot), 1.1f));
    }
    EXPECT_EQ(request.actionID, ActionRequest::kick);
    EXPECT_GE(cycles, 20) << "the walk comes to rest first";
    EXPECT_EQ(request.kickRequest.kickMode, KickRequest::PassKick);
    EXPECT_EQ(request.kickRequest.kickAngle, 0.0f);
}

TEST_F(PlayModeDispatch, WhoTakesTheSetPlayKeepsOff)
{
    struct Case
    {
        char const* setPlay;
        TeamIndex side;
        char const* ballAtTheSwitch; // where the agent sees the ball when play on begins
        std::string others;
        bool keepsOff;
    } const cases[] = {
        {"KickIn_Left", TI_LEFT, kBallAtFeet, "", true},
        {"corner_kick_right", TI_RIGHT, kBallAtFeet, "", true},
        {"goal_kick_left", TI_LEFT, kBallAtFeet, kOpponentAway, true},
        {"free_kick_right", TI_RIGHT, kBallAtFeet, "", true},
        {"direct_free_kick_left", TI_LEFT, kBallAtFeet, "", true},
        {"offside_left", TI_LEFT, kBallAtFeet, "", true},
        // Another player took the touch.
        {"KickIn_Left", TI_LEFT, kBallAway, "", false},
        // Not a set play of the own side, or not one whose taker the simulator watches.
        {"KickIn_Right", TI_LEFT, kBallAtFeet, "", false},
        {"free_kick_left", TI_RIGHT, kBallAtFeet, "", false},
        {"pass_left", TI_LEFT, kBallAtFeet, "", false},
        {"PlayOn", TI_LEFT, kBallAtFeet, "", false},
    };
    seatAsRecorded();
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.setPlay);
        field().teamIndex = c.side;
        // A goal ends whatever the last case left.
        mAgent->Think(uprightSeeing("Goal_Left", kBallAway));
        ASSERT_FALSE(mAgent->KeepsOffBall());
        mAgent->Think(uprightSeeing(c.setPlay, kBallAway));
        mAgent->Think(uprightSeeing("PlayOn", c.ballAtTheSwitch, c.others));
        EXPECT_EQ(mAgent->KeepsOffBall(), c.keepsOff);
    }
    // The agent at the ball during the set play, the ball gone from its feet by the time play on shows.
    mAgent->Think(uprightSeeing("Goal_Left", kBallAway));
    mAgent->Think(uprightSeeing("goal_kick_left", kBallAtFeet));
    mAgent->Think(uprightSeeing("PlayOn", kBallAway));
    EXPECT_TRUE(mAgent->KeepsOffBall());
    // The other side's set play starts afresh.
    mAgent->Think(uprightSeeing("KickIn_Right", kBallAway));
    EXPECT_FALSE(mAgent->KeepsOffBall());
}

// A taker stepping in to the ball may touch it with a walking foot before its kick, the ball still seen
// beyond its feet: on the real server five of six such takers walked on into the ball as play on began, a
// free kick to the other side within 0.16 s. One still lining up when play on begins has touched nothing.
TEST_F(PlayModeDispatch, TakerSteppingInWhenPlayOnBeginsKeepsOff)
{
    seatAsRecorded();
    field().teamIndex = TI_LEFT;
    ActionRequest& request = const_cast<ActionRequest&>(mAgent->GetActionRequest());
    for (bool const asksForTheKick : {true, false})
    {
        SCOPED_TRACE(asksForTheKick ? "stepping in" : "lining up");
        mAgent->Think(uprightSeeing("Goal_Left", kBallAway));
        mAgent->Think(uprightSeeing("KickIn_Left", kBallWithinApproach));
        for (int cycle = 0; cycle < 5; ++cycle)
        {
            request.actionID = asksForTheKick ? ActionRequest::kick : ActionRequest::walk;
            mAgent->Think(later(uprightSeeing("KickIn_Left", kBallNearlyInReach), 1.1f));
        }
        ASSERT_EQ(request.actionID, ActionRequest::walk);
        mAgent->Think(later(uprightSeeing("PlayOn", kBallNearlyInReach), 1.2f));
        EXPECT_EQ(mAgent->KeepsOffBall(), asksForTheKick);
    }
}

namespace
{
// The same with the action control and its engines, the dynamic kick as shipped; behaviour and head
// control stay off.
class KickOffWithEngines : public PlayModeDispatch
{
  protected:
    void configure(TestConfig& config) override
    {
        config.set("/Kestro/Module/ActionControl", "1");
        config.set("/Kestro/Module/WalkingEngine", "1");
        config.set("/Kestro/Module/SpecialAction", "1");
        config.set("/Kestro/Module/GetupEngine", "1");
        config.set("/Kestro/Module/KickEngine", "2");
    }
};
} // namespace

TEST_F(KickOffWithEngines, TakerStillWalkingAtTheHoldRadiusEasesItsStepDownBeforeItStops)
{
    mAgent->InitRobot();
    seatAsRecorded();
    field().teamIndex = TI_LEFT;
    ActionRequest const& request = mAgent->GetActionRequest();
    ActionInfo const& info = mAgent->GetActionInfo();
    for (int cycle = 0; cycle < 60 && info.runningAction != ActionRequest::kick; ++cycle)
    {
        mAgent->Think(uprightSeeing("KickOff_Left", kBallAtPassSpot));
    }
    ASSERT_EQ(info.runningAction, ActionRequest::kick);
    // Touched: the kick withdraws, the taker halts, then walks away from the ball at its feet.
    for (int cycle = 0; cycle < 60 && info.runningAction != ActionRequest::walk; ++cycle)
    {
        mAgent->Think(uprightSeeing("PlayOn", kBallAtFeet, kOpponentAway));
    }
    ASSERT_EQ(info.runningAction, ActionRequest::walk);
    ASSERT_TRUE(mAgent->KeepsOffBall());
    // Just beyond the walk-away radius, still walking: the step eases down to nothing first, then it stops.
    mAgent->Think(uprightSeeing("PlayOn", kBallBeyondWalkAway, kOpponentAway));
    EXPECT_EQ(request.actionID, ActionRequest::walk);
    EXPECT_EQ(request.walkRequest.translation, salt::Vector2f(0.0f, 0.0f));
    for (int cycle = 0; cycle < 40 && request.actionID == ActionRequest::walk; ++cycle)
    {
        mAgent->Think(uprightSeeing("PlayOn", kBallBeyondWalkAway, kOpponentAway));
    }
    EXPECT_EQ(request.actionID, ActionRequest::stop);
}

TEST_F(KickOffWithEngines, OwnKickOffKicksOnce)
{
    mAgent->InitRobot();
    field().teamIndex = TI_LEFT;
    // Longer than two kicks; the agent stays at the centre spot all along.
    for (int cycle = 0; cycle < 200; ++cycle)
    {
        mAgent->Think("(time (now 1.00))(GS (t 0.00) (pm KickOff_Left))");
        ASSERT_NE(mAgent->GetActionRequest().actionID, ActionRequest::kick) << cycle;
    }
    EXPECT_EQ(countOf(log("ActionLog"), "Action Type :kick"), 1);
    EXPECT_GE(countOf(log("ActionLog"), " Passing Phase"), 90);
}

namespace
{
// With the shipped walking engine, whose shortest step is short enough that a step of that length at a slant
// is no step at all.
class KickOffWithShippedWalk : public KickOffWithEngines
{
  protected:
    void configure(TestConfig& config) override
    {
        KickOffWithEngines::configure(config);
        config.set("/Kestro/Module/WalkingEngine", "2");
    }
};
} // namespace

// Given just after a beam, the kick-off began with the ball 4 cm too far ahead and 1 cm to the left of the
// pass's spot; the taker asked for a step of the walking engine's shortest length toward it, whose forward
// and sideways parts were both shorter than the engine takes for a step, and it stood until the server
// dropped the ball after 15 s.
TEST_F(KickOffWithShippedWalk, TakerWithTheBallOffItsSpotAsksForAStepTheWalkingEngineTakes)
{
    mAgent->InitRobot();
    seatAsRecorded();
    field().teamIndex = TI_LEFT;
    std::string const offSpot = uprightSeeing("KickOff_Left", "(pol 0.531 12.9 -62.4)");
    mAgent->Think(offSpot);
    salt::Vector3f const ball = world().getBall().GetBallLocalPos();
    ASSERT_NEAR(ball.x(), 0.24f, 0.01f);
    ASSERT_NEAR(ball.y(), 0.055f, 0.01f);
    ActionRequest const& request = mAgent->GetActionRequest();
    ActionInfo const& info = mAgent->GetActionInfo();
    for (int cycle = 0; cycle < 10; ++cycle)
    {
        mAgent->Think(later(offSpot, 0.35f + 0.02f * static_cast<float>(cycle)));
        ASSERT_EQ(request.actionID, ActionRequest::walk) << cycle;
        ASSERT_LT(info.walkLimits.minStep, 0.02f) << "the shipped walking engine's shortest step";
        salt::Vector2f const step = request.walkRequest.translation;
        EXPECT_GT(step.x(), 0.0f);
        EXPECT_GE(longerPart(step), info.walkLimits.minStep) << cycle;
    }
}

namespace
{
struct SwingCase
{
    char const* name;
    char const* modeInTheSwing; // the play mode from the pass's swing on
    bool keepsOff;
    int minCycles; // cycles the kick runs on, from the swing on
    int maxCycles;
};

void PrintTo(SwingCase const& c, std::ostream* os)
{
    *os << c.name;
}

class KickOffSwing : public KickOffWithEngines, public ::testing::WithParamInterface<SwingCase>
{
};
} // namespace

TEST_P(KickOffSwing, KickOffKickWithdrawsOnceTheTouchShows)
{
    SwingCase const& c = GetParam();
    mAgent->InitRobot();
    field().teamIndex = TI_LEFT;
    // Past the wait for the unseen ball, into the pass's swing.
    for (int cycle = 0; cycle < kKickOffLookCycles + 70; ++cycle)
    {
        mAgent->Think("(time (now 1.00))(GS (t 0.00) (pm KickOff_Left))");
    }
    ActionInfo const& info = mAgent->GetActionInfo();
    ASSERT_EQ(info.runningAction, ActionRequest::kick);
    int cycles = 0;
    for (; cycles < 100 && info.runningAction == ActionRequest::kick; ++cycles)
    {
        mAgent->Think(std::string("(time (now 1.00))(GS (t 0.00) (pm ") + c.modeInTheSwing + "))");
        EXPECT_EQ(mAgent->GetActionRequest().kickRequest.withdraw, c.keepsOff) << cycles;
    }
    EXPECT_GE(cycles, c.minCycles);
    EXPECT_LE(cycles, c.maxCycles);
}

// The simulator switches to play on at the touch: the kick leaves the ball at once, in the withdrawal's 10
// cycles and the switch back, not after the rest of its swing.
INSTANTIATE_TEST_SUITE_P(KickOffWithEngines, KickOffSwing,
                         ::testing::Values(SwingCase{"TouchedWithdraws", "PlayOn", true, 10, 12},
                                           SwingCase{"UntouchedSwingsOn", "KickOff_Left", false, 20, 40}),
                         [](::testing::TestParamInfo<SwingCase> const& row)
                         { return std::string(row.param.name); });

namespace
{
// Player 3 takes the kick-off: its place lies beside the centre spot.
class KickOffTakerPlace : public PlayModeDispatch
{
  protected:
    void configure(TestConfig& config) override
    {
        config.set("/Kestro/TeamFormation/TmmStart/Player3", "-0.24 -0.045 0");
    }
};
} // namespace

// Looking down at the ball, the taker's field pose may still be one from before its beams: beamed to the
// kick-off place, it takes the kick-off wherever it sees itself. A taker that saw itself elsewhere played on
// and never kicked off, and the server dropped the ball after 15 s.
TEST_F(KickOffTakerPlace, BeamedTakerKicksOffWhereverItSeesItself)
{
    localiseAwayFromCentre();
    field().teamIndex = TI_LEFT;
    ASSERT_EQ(think("BeforeKickOff").rfind("(beam -0.24 -0.045 0)", 0), 0u);
    ActionRequest const& request = mAgent->GetActionRequest();
    for (int cycle = 0; cycle <= kKickOffLookCycles; ++cycle)
    {
        think("KickOff_Left");
        // Taking the kick-off, it holds the kick's stance or kicks; playing on, it would keep the init
        // posture.
        ASSERT_NE(request.actionID, ActionRequest::specialAction) << cycle;
    }
    EXPECT_EQ(mAgent->GetKickOffCount(), 0);
}
