/*
 * Replays recorded server messages through the world model and compares the result with the text
 * of the messages. The expected values are read from the text by regular expressions,
 * independently of the parser under test. Each message must parse without a warning. The vision is
 * compared right after the last message that has one, time, game state and body sensors after the
 * final message.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "../Parser/PerceptionWorld.h"
#include "salt/gmath.h"

using namespace perception_test;

namespace
{

struct FixtureCase
{
    const char* name;
    const char* file;
    const char* team; // the recorded player's team
    int unum;         // the uniform number its game state gives
};

// Makes GoogleTest show a row by its name instead of the bytes of its pointers.
void PrintTo(const FixtureCase& c, std::ostream* os)
{
    *os << c.name;
}

const FixtureCase FIXTURES[] = {
    {"SinglePlayerBeforeKickOff", "single-type0-beforekickoff.txt", "Probe", 1},
    {"LabelledType0", "match-labelled-type0.txt", "ProbeA", 1},
    {"LabelledToeRobot", "match-labelled-type4.txt", "ProbeA", 3},
    {"UnlabelledType1", "match-unlabelled-type1.txt", "ProbeA", 2},
};

// The matches keep iterators into the text, not copies, so the text must outlive them; never pass
// a temporary string. The pattern is needed only during the call.
std::vector<std::smatch> allMatches(const std::string& text, const std::regex& pattern)
{
    return std::vector<std::smatch>(std::sregex_iterator(text.begin(), text.end(), pattern),
                                    std::sregex_iterator());
}

// Each number is one capture group, so THREE adds three groups. Callers count their group indexes
// by this. Exponents are not matched.
const std::string NUMBER = "(-?[0-9.]+)";
const std::string THREE = NUMBER + " " + NUMBER + " " + NUMBER;

float number(const std::ssub_match& m)
{
    return std::stof(m.str());
}

// The argument first is the group index of x; y and z are taken from the two groups after it.
void expectVector(const salt::Vector3f& v, const std::smatch& m, int first, const std::string& what)
{
    EXPECT_FLOAT_EQ(v.x(), number(m[first])) << what;
    EXPECT_FLOAT_EQ(v.y(), number(m[first + 1])) << what;
    EXPECT_FLOAT_EQ(v.z(), number(m[first + 2])) << what;
}

// The seen landmarks and ball of a vision message, as the text states them.
void expectVisionOf(PerceptionWorld& w, const std::string& message)
{
    WorldModel& wm = w.world();
    std::map<std::string, std::smatch> seen;
    // Group 1 is the object's name, groups 2 to 4 are distance, theta and phi. Should a name occur
    // twice, the later match replaces the earlier.
    for (const std::smatch& m :
         allMatches(message, std::regex("\\(([FG][12][LR]|B) \\(pol " + THREE + "\\)\\)")))
    {
        seen[m[1].str()] = m;
    }
    // Walks over all objects up to and including the ball, not just the seen ones, so an object
    // left over from an earlier message is noticed too.
    for (int id = 0; id <= VO_BALL; ++id)
    {
        const std::string name = VisionObjectName(static_cast<VisionObject>(id));
        const VisionSense& sense = wm.getVisionSense(static_cast<VisionObject>(id));
        const auto found = seen.find(name);
        if (found == seen.end())
        {
            // An object that the message does not mention must be marked as not seen rather than
            // keep its old distance.
            EXPECT_EQ(sense.distance, VisionSense::NOT_SEEN) << name;
            continue;
        }
        EXPECT_FLOAT_EQ(sense.distance, number(found->second[2])) << name;
        EXPECT_FLOAT_EQ(sense.theta, number(found->second[3])) << name;
        EXPECT_FLOAT_EQ(sense.phi, number(found->second[4])) << name;
    }
    // Taken with count() because seen["B"] would insert an empty entry if the ball is missing. The
    // access below is reached only when the entry exists.
    const bool ball = seen.count("B") == 1;
    EXPECT_EQ(wm.SeeBall(), ball);
    if (ball)
    {
        EXPECT_FLOAT_EQ(wm.getBall().GetBallDistance(), number(seen["B"][2]));
    }
    // The recorded player is on the left team, so the opponent's posts are the right ones, G1R and
    // G2R.
    EXPECT_EQ(wm.getFieldInfo().seeOppGoalPost1, seen.count("G1R") == 1);
    EXPECT_EQ(wm.getFieldInfo().seeOppGoalPost2, seen.count("G2R") == 1);
}

// Time, game state and body sensors of the last message, as its text states them.
void expectBodyOf(PerceptionWorld& w, const std::string& message)
{
    WorldModel& wm = w.world();
    std::smatch m;
    // A failed ASSERT leaves only this helper; the calling test carries on with its own checks.
    ASSERT_TRUE(std::regex_search(message, m, std::regex("\\(time \\(now " + NUMBER + "\\)\\)")));
    EXPECT_FLOAT_EQ(wm.getMySimTime(), number(m[1]));
    ASSERT_TRUE(std::regex_search(message, m, std::regex("\\(pm ([A-Za-z_]+)\\)")));
    const auto mode = wm.getFieldInfo().playModeMap.find(m[1].str());
    // The name must be known before its number is read through the iterator.
    ASSERT_NE(mode, wm.getFieldInfo().playModeMap.end());
    EXPECT_EQ(wm.getFieldInfo().playMode, mode->second);

    const Self& self = wm.getSelf();
    ASSERT_TRUE(std::regex_search(message, m, std::regex("\\(GYR \\(n torso\\) \\(rt " + THREE + "\\)\\)")));
    expectVector(self.gyroAngularVel, m, 1, "gyroscope");
    ASSERT_TRUE(std::regex_search(message, m, std::regex("\\(ACC \\(n torso\\) \\(a " + THREE + "\\)\\)")));
    expectVector(self.acceleration, m, 1, "accelerometer");

    // A foot that does not touch the ground sends nothing and reads as zero.
    salt::Vector3f expected[4]; // left centre, left force, right centre, right force
    // Group 1 is the foot, groups 2 to 4 are the centre and 5 to 7 the force.
    const std::regex pressure("\\(FRP \\(n (lf|rf)\\) \\(c " + THREE + "\\) \\(f " + THREE + "\\)\\)");
    for (const std::smatch& frp : allMatches(message, pressure))
    {
        // The left foot fills entries 0 and 1, the right foot 2 and 3. A foot without a match
        // keeps its zero vectors.
        const int foot = frp[1].str() == "lf" ? 0 : 2;
        expected[foot] = salt::Vector3f(number(frp[2]), number(frp[3]), number(frp[4]));
        expected[foot + 1] = salt::Vector3f(number(frp[5]), number(frp[6]), number(frp[7]));
    }
    EXPECT_EQ(self.lfCenter, expected[0]);
    EXPECT_EQ(self.lfForce, expected[1]);
    EXPECT_EQ(self.rfCenter, expected[2]);
    EXPECT_EQ(self.rfForce, expected[3]);

    Nao* nao = StaticModule<Nao>::getInstancePtr();
    int joints = 0;
    for (const std::smatch& hj :
         allMatches(message, std::regex("\\(HJ \\(n ([a-z0-9]+)\\) \\(ax " + NUMBER + "\\)\\)")))
    {
        const int id = nao->checkJointIDMap(hj[1].str());
        if (id == 0)
        {
            continue; // a toe joint that the Nao model does not have
        }
        ++joints;
        // The message gives degrees, the link holds radians: 90 becomes about 1.5708.
        EXPECT_NEAR(nao->GetLink()[id].q, salt::gDegToRad(number(hj[2])), 1e-6) << hj[1].str();
    }
    // Without this count, a pattern that matched nothing would skip the loop and let the test
    // pass.
    EXPECT_EQ(joints, 22);
}

class FixtureReplay : public ::testing::TestWithParam<FixtureCase>
{
};

TEST_P(FixtureReplay, EveryMessageParsesAndTheWorldHoldsTheLast)
{
    const FixtureCase& c = GetParam();
    const std::vector<std::string> messages = fixtureMessages(c.file);
    ASSERT_FALSE(messages.empty());
    PerceptionWorld w;
    w.world().getFieldInfo().SetOurTeamName(c.team);

    // Not every message has a vision part, so the last one that does is looked up beforehand.
    size_t lastVision = 0;
    for (size_t i = 0; i < messages.size(); ++i)
    {
        if (messages[i].find("(See ") != std::string::npos)
        {
            lastVision = i;
        }
    }
    size_t localised = 0;
    for (size_t i = 0; i < messages.size(); ++i)
    {
        // Emptying the logs first means that the text read below belongs to this message alone.
        w.clearLogs();
        w.world().Update(messages[i]);
        const std::string log = w.parserText();
        EXPECT_EQ(log.find("[Parser Warning]"), std::string::npos) << c.file << " message " << i << "\n"
                                                                   << log;
        EXPECT_NE(log.find("[Parser]successfully parse one message"), std::string::npos) << i;
        // Adds 1 for each message with vision after which the world can localise.
        localised += w.world().CanLocalize() && messages[i].find("(See ") != std::string::npos;
        if (i == lastVision)
        {
            // Must be done here, before later messages update the world again.
            expectVisionOf(w, messages[i]);
        }
    }
    expectBodyOf(w, messages.back());
    EXPECT_EQ(w.world().getSelf().GetUnum(), c.unum);
    EXPECT_EQ(w.world().getFieldInfo().teamIndex, TI_LEFT);
    // It is enough that localising worked once in the recording.
    EXPECT_GT(localised, 0u);
}

// The lambda uses the row's name as the end of the test name, so names must be unique and consist
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Perception, FixtureReplay, ::testing::ValuesIn(FIXTURES),
                         [](const ::testing::TestParamInfo<FixtureCase>& row) { return row.param.name; });

} // namespace
