/*
 * Feeds server messages as text to the parser and checks what arrives in the world model and which
 * lines appear in the logs. Most of it is a table: a row may name messages to parse first, then
 * gives the message under test, the expected return value, a check on the world and, optionally,
 * the exact log. One parameterised test runs the rows, each with a new PerceptionWorld and a new
 * Parser; logs are cleared between the preparing messages and the tested one. The remaining tests
 * call the way point parser and the value conversion directly, the latter on elements built with
 * the S-expression library.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Parser/Parser.h"
#include "PerceptionWorld.h"
#include "salt/gmath.h"

using perception_test::PerceptionWorld;

namespace
{

// Frame lines of a parse in ParserLog. The expected logs are compared as whole line lists, so even
// an empty message has to produce this pair. Both strings are built at program start in order of
// definition and are copied into CASES, so they must stay above the table.
const std::string BEGIN =
    "***************************************the beginning of parser***************************************";
const std::string END = "***************************************[Parser]successfully parse one message form "
                        "server***************************************";

// Takes an int so that ids computed by opponentPoint and teammatePoint can be passed as well as
// enumerators such as VO_BALL.
const VisionSense& seen(PerceptionWorld& w, int id)
{
    return w.world().getVisionSense(static_cast<VisionObject>(id));
}

// EXPECT_FLOAT_EQ narrows both sides to float and allows four units in the last place, so a
// distance written here as the double 2.1 matches one stored as 2.1f. The id is added to the
// failure text because one row often checks several objects.
void expectSeen(PerceptionWorld& w, int id, double d, double theta, double phi)
{
    const VisionSense& s = seen(w, id);
    EXPECT_FLOAT_EQ(s.distance, d) << "object " << id;
    EXPECT_FLOAT_EQ(s.theta, theta) << "object " << id;
    EXPECT_FLOAT_EQ(s.phi, phi) << "object " << id;
}

// The distance doubles as the "not seen" marker, so it is compared exactly and the two angles are
// not looked at.
void expectNotSeen(PerceptionWorld& w, int id)
{
    EXPECT_EQ(seen(w, id).distance, VisionSense::NOT_SEEN) << id;
}

void expectVector(const salt::Vector3f& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x(), x);
    EXPECT_FLOAT_EQ(v.y(), y);
    EXPECT_FLOAT_EQ(v.z(), z);
}

// Object id of one body point of an opponent: five consecutive ids for a player, players numbered
// from 1. Limbs are 0 head, 1 left lower arm, 2 right lower arm, 3 left foot, 4 right foot. The
// left foot of opponent 4 is 64 + 5 * 3 + 3 = 82. The numbers repeat the layout of VisionObject,
// so a change of that enumeration must be followed here.
int opponentPoint(int unum, int limb)
{
    return 64 + 5 * (unum - 1) + limb;
}
// Same layout with the teammates' block starting at 9. Player 11, limb 4 gives 9 + 50 + 4 = 63,
// the id just below the first opponent point at 64.
int teammatePoint(int unum, int limb)
{
    return 9 + 5 * (unum - 1) + limb;
}

// One row of the table. The fields are filled by position, so a new field must be added to each
// row or go last with a usable default.
struct ParserCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters and digits.
    const char* name;
    int unum;                        // as the command line gave it; 0 without "-u"
    std::vector<std::string> before; // parsed first by the same parser, their log not checked
    std::string message;
    // Expected return value of parseAll. In the table false goes with an unknown top-level list
    // such as XYZ; missing values or unknown names inside a known list still give true.
    bool result;
    // Runs after the tested message was parsed and before the log is compared, so it sees the
    // combined effect of the earlier messages and this one.
    std::function<void(PerceptionWorld&)> check;
    std::vector<std::string> log; // exact "ParserLog" lines of the message; empty: not compared
};

const ParserCase CASES[] = {
    {"EmptyMessage", 0, {}, "", true, [](PerceptionWorld&) {}, {BEGIN, END}},
    {"TimeTwoHundredths",
     0,
     {},
     "(time (now 0.02))",
     true,
     [](PerceptionWorld& w)
     {
         EXPECT_FLOAT_EQ(w.world().getMySimTime(), 0.02f);
         // The cycle number in MainLog counts hundredths of a second. As a float 0.02 is slightly
         // less than 0.02, so cutting off 100 times its exact value would give 1; the expected
         // cycle is 2.
         EXPECT_EQ(w.mainLogCycles(), std::vector<long>{2});
     },
     {BEGIN, "parse time", "", "[000000][cycle interval= ]", "0.02", END}},
    {"TimeToCycle",
     0,
     {},
     "(time (now 12.34))",
     true,
     [](PerceptionWorld& w)
     {
         EXPECT_FLOAT_EQ(w.world().getMySimTime(), 12.34f);
         // 12.34 s is cycle 1234, so the fraction of a second has to survive the conversion.
         EXPECT_EQ(w.mainLogCycles(), std::vector<long>{1234});
     },
     {}},
    {"GameStateWithoutUnum",
     0,
     {},
     "(GS (unum 3) (team right) (t 0.00) (pm BeforeKickOff))",
     true,
     [](PerceptionWorld& w)
     {
         FieldInfo& f = w.world().getFieldInfo();
         EXPECT_EQ(w.world().getSelf().GetUnum(), 3);
         EXPECT_EQ(f.teamIndex, TI_RIGHT);
         EXPECT_EQ(f.gameTime, 0.0f);
         EXPECT_EQ(f.playMode, PM_BeforeKickOff);
         // Landmark positions are in the team's own frame, with its goal at -x, so F1L is at x =
         // -15 although this team plays on the right. The test field is 30 by 20 m, hence the
         // halves 15 and 10; the goal post below has y = -2.1 / 2 = -1.05.
         expectVector(seen(w, VO_F1L).globalPos, -15, 10, 0);
         expectVector(seen(w, VO_G2R).globalPos, 15, -1.05f, 0.8f);
     },
     {BEGIN, "parse GS", "3", "right", "Our GoalCenter: (-15, 0, 0)", "0.00", "BeforeKickOff", END}},
    // The number asked for on the command line may be taken; the server's is the one that plays.
    {"GameStateUnumReplacesTheAskedOne",
     7,
     {},
     "(GS (unum 3) (team left) (t 4.5) (pm PlayOn))",
     true,
     [](PerceptionWorld& w)
     {
         EXPECT_EQ(w.world().getSelf().GetUnum(), 3);
         // The replacement is reported in MainLog, and the text names both numbers, the assigned
         // one first.
         EXPECT_NE(
             w.mainLogText().find("Parser::parseGameState-->the server assigned uniform number 3 in place "
                                  "of 7"),
             std::string::npos);
         EXPECT_EQ(w.world().getFieldInfo().teamIndex, TI_LEFT);
         EXPECT_FLOAT_EQ(w.world().getFieldInfo().gameTime, 4.5f);
         EXPECT_EQ(w.world().getFieldInfo().playMode, PM_PlayOn);
     },
     {}},
    {"SecondTeamItemChangesNothing",
     0,
     {"(GS (team right))", "(See (B (pol 1 2 3)))"},
     "(GS (team left))",
     true,
     [](PerceptionWorld& w)
     {
         // The first side received stays in force. The expected log shows "left" being read but no
         // second "Our GoalCenter" line, which a newly set side would write.
         EXPECT_EQ(w.world().getFieldInfo().teamIndex, TI_RIGHT);
         // The landmark table was not rebuilt: the ball record survives.
         expectSeen(w, VO_BALL, 1, 2, 3);
     },
     {BEGIN, "parse GS", "left", END}},
    {"UnknownSideStaysOpen",
     0,
     {},
     "(GS (team blue))",
     true,
     [](PerceptionWorld& w) { EXPECT_EQ(w.world().getFieldInfo().teamIndex, TI_NONE); },
     {BEGIN, "parse GS", "blue", "(WorldModel) received TeamIndex TI_NONE", "Our GoalCenter: (-15, 0, 0)",
      END}},
    {"UnknownPlayModeKeepsTheLast",
     0,
     {"(GS (pm PlayOn))"},
     "(GS (pm Nonsense) (sl 1))",
     true,
     [](PerceptionWorld& w) { EXPECT_EQ(w.world().getFieldInfo().playMode, PM_PlayOn); },
     {BEGIN, "parse GS", "Nonsense", "[Parser Warning]unknown play mode: Nonsense", END}},
    {"LandmarksMirroredOnTheRight",
     0,
     {"(GS (team right))"},
     "(See (F1L (pol 5 10 -3)) (G2R (pol 6 1 2)))",
     true,
     [](PerceptionWorld& w)
     {
         // For a team on the right the digit and the side letter are both swapped: F1L becomes F2R
         // and G2R becomes G1L. The measured distance and angles are stored as received, since
         // just the name depends on the side.
         expectSeen(w, VO_F2R, 5, 10, -3);
         expectSeen(w, VO_G1L, 6, 1, 2);
         // The names as received must stay unseen, otherwise one sighting would count as two
         // landmarks.
         expectNotSeen(w, VO_F1L);
         expectNotSeen(w, VO_G2R);
     },
     {BEGIN, "parse Vision", "mVisionOn!", "F2R", "5 10 -3", "［parseVision］updated one object", "G1L",
      "6 1 2", "［parseVision］updated one object", END}},
    {"LandmarksAsReceivedOnTheLeft",
     0,
     {"(GS (team left))"},
     "(See (F1L (pol 5 10 -3)) (G2R (pol 6 1 2)))",
     true,
     [](PerceptionWorld& w)
     {
         // On the left side the names are already those of the own frame, so the same message as
         // in the row above fills the objects it names.
         expectSeen(w, VO_F1L, 5, 10, -3);
         expectSeen(w, VO_G2R, 6, 1, 2);
     },
     {}},
    {"LandmarksAsReceivedWhileSideUnknown",
     0,
     {},
     "(See (G1R (pol 7 8 9)))",
     true,
     [](PerceptionWorld& w) { expectSeen(w, VO_G1R, 7, 8, 9); },
     {}},
    {"ShortLandmarkNamesAreUnknown",
     0,
     {"(GS (team right))"},
     "(See (F1 (pol 5 10 -3)) (G (pol 1 1 1)))",
     true,
     [](PerceptionWorld& w)
     {
         // Mirroring works on the second and third character, and the right side is set so that it
         // would apply here. F1 lacks the third, G lacks both, so neither may end up in a landmark
         // record.
         for (int id = 0; id < VISION_LANDMARK_COUNT; ++id)
         {
             expectNotSeen(w, id);
         }
     },
     {BEGIN, "parse Vision", "mVisionOn!", "Unknow VisionObject", "［parseVision］error ",
      "Unknow VisionObject", "［parseVision］error ", END}},
    {"OddLandmarkLettersStayAndAreReported",
     0,
     {"(GS (team right))"},
     "(See (F3X (pol 5 10 -3)))",
     true,
     [](PerceptionWorld&) {},
     {BEGIN, "parse Vision", "mVisionOn!", "Unknow Flag or Goal(L or R)", "Unknow Flag or Goal(1 or 2)",
      "[WorldModel] unknown object name: F3X", "F3X", "5 10 -3", "［parseVision］updated one object", END}},
    {"OpponentInFullFormAndThirdTeamDropped",
     0,
     {},
     "(See (P (team X) (id 4) (head (pol 2 0 0)) (lfoot (pol 2.1 1 -5))) (P (team Y) (id 2) (head (pol 3 0 "
     "0))))",
     true,
     [](PerceptionWorld& w)
     {
         // The first foreign team name seen is taken as the opponent's.
         EXPECT_EQ(w.world().getFieldInfo().oppTeamName, "X");
         expectSeen(w, opponentPoint(4, 0), 2, 0, 0);
         expectSeen(w, opponentPoint(4, 3), 2.1, 1, -5);
         // Team Y is neither the own team nor the recorded opponent X. Its head is still read, as
         // the log shows, but the name stays a bare HEAD without team and number, which matches no
         // object.
         expectNotSeen(w, opponentPoint(2, 0));
     },
     {BEGIN, "parse Vision", "mVisionOn!", "X", "id: 4", "OPPONENT4HEAD", "2 0 0", "OPPONENT4LEFTFOOT",
      "2.1 1 -5", "［parseVision］updated one object", "id: 2", "HEAD", "3 0 0",
      "[WorldModel] unknown object name: HEAD", "［parseVision］updated one object", END}},
    {"PlayerAsOnePointIsItsHead",
     0,
     {},
     "(See (P (team X) (id 4) (pol 2 0 0)))",
     true,
     [](PerceptionWorld& w) { expectSeen(w, opponentPoint(4, 0), 2, 0, 0); },
     {BEGIN, "parse Vision", "mVisionOn!", "X", "id: 4", "OPPONENT4HEAD", "2 0 0",
      "［parseVision］updated one object", END}},
    {"TeammateLimbs",
     0,
     {},
     "(See (P (team Kestro3D) (id 11) (rlowerarm (pol 1 2 3)) (llowerarm (pol 1.5 2 3)) (rfoot (pol 4 5 6)) "
     "(lfoot (pol 7 8 9)) (head (pol 10 11 12))))",
     true,
     [](PerceptionWorld& w)
     {
         // The team name in the message is the agent's own, so no opponent name may be taken from
         // it.
         EXPECT_EQ(w.world().getFieldInfo().oppTeamName, "");
         // The message lists the limbs in another order than the ids: right before left and the
         // head last. The distances differ for each limb, so a mix-up of sides or of arm and foot
         // shows.
         expectSeen(w, teammatePoint(11, 0), 10, 11, 12);
         expectSeen(w, teammatePoint(11, 1), 1.5, 2, 3);
         expectSeen(w, teammatePoint(11, 2), 1, 2, 3);
         expectSeen(w, teammatePoint(11, 3), 7, 8, 9);
         expectSeen(w, teammatePoint(11, 4), 4, 5, 6);
     },
     {}},
    {"UnknownLimbsDropped",
     0,
     {},
     "(See (P (team X) (id 4) (lhand (pol 1 1 1)) (zz (pol 1 1 1)) (head (pol 2 0 0))))",
     true,
     [](PerceptionWorld& w)
     {
         // The head follows the two unknown limbs in the message, so this also shows that a
         // dropped limb does not end the reading of the player.
         expectSeen(w, opponentPoint(4, 0), 2, 0, 0);
         // The log tells the two unknown limbs apart: lhand has its values read but yields the
         // incomplete name OPPONENT4, while zz is turned down by its letter. Neither may land in
         // one of the four other points of the player.
         for (int limb = 1; limb < 5; ++limb)
         {
             expectNotSeen(w, opponentPoint(4, limb));
         }
     },
     {BEGIN, "parse Vision", "mVisionOn!", "X", "id: 4", "1 1 1",
      "[WorldModel] unknown object name: OPPONENT4", "[Parser Warning]received unknown Limb: z",
      "OPPONENT4HEAD", "2 0 0", "［parseVision］updated one object", END}},
    {"FootPressureLeftAndRight",
     0,
     {},
     "(FRP (n lf) (c 0.01 0.02 -0.01) (f 0.1 0.2 22.5))(FRP (n rf) (c 1 2 3) (f 4 5 6))",
     true,
     [](PerceptionWorld& w)
     {
         Self& self = w.world().getSelf();
         // The c triple is the centre of pressure and the f triple the force. The name in n
         // selects the foot, and the two feet get different numbers so that a swap would fail.
         expectVector(self.lfCenter, 0.01f, 0.02f, -0.01f);
         expectVector(self.lfForce, 0.1f, 0.2f, 22.5f);
         expectVector(self.rfCenter, 1, 2, 3);
         expectVector(self.rfForce, 4, 5, 6);
     },
     {}},
    {"ToeSensorsAreNotFeet",
     0,
     {},
     "(FRP (n lf1) (c 9 9 9) (f 9 9 9))(FRP (n rf1) (c 8 8 8) (f 8 8 8))",
     true,
     [](PerceptionWorld& w)
     {
         Self& self = w.world().getSelf();
         // lf1 and rf1 begin with the names of the foot sensors, so the name must be compared as a
         // whole. A comparison of the first two letters would put the 9s and 8s into the foot
         // fields, which are still zero from the start.
         expectVector(self.lfCenter, 0, 0, 0);
         expectVector(self.lfForce, 0, 0, 0);
         expectVector(self.rfCenter, 0, 0, 0);
         expectVector(self.rfForce, 0, 0, 0);
     },
     {}},
    {"GyroAndAccelerometer",
     0,
     {},
     "(GYR (n torso) (rt 1.5 -2 3))(ACC (n torso) (a 0 0 9.81))",
     true,
     [](PerceptionWorld& w)
     {
         // The values are stored in the order of the message, without change of sign or axis.
         expectVector(w.world().getSelf().gyroAngularVel, 1.5f, -2, 3);
         expectVector(w.world().getSelf().acceleration, 0, 0, 9.81f);
     },
     {BEGIN, "parse GYR", "torso", "1.5", "-2", "3", "parse Accelerometer", "torso", "0", "0", "9.81", END}},
    {"HingeJointAngle",
     0,
     {},
     "(HJ (n hj2) (ax 12.5))(HJ (n llj7) (ax 3))",
     true,
     [](PerceptionWorld&)
     {
         Nao* nao = StaticModule<Nao>::getInstancePtr();
         // The parser runs alone here, without the world's Update, so the link table is brought up
         // to date by hand before the angle is read from it.
         nao->UpdateLink(salt::Matrix());
         // The server sends degrees and the link table holds radians: 12.5 degrees are about 0.218
         // rad.
         EXPECT_FLOAT_EQ(nao->GetLink()[nao->checkJointIDMap("hj2")].q, salt::gDegToRad(12.5f));
     },
     {BEGIN, "parse HJ", "hj2", "parse HJ", "llj7", "[Robot] unknown joint id: llj7", END}},
    {"HearSelfUnlabelled",
     0,
     {},
     "(hear 12.3 self lA1Bxxxxxxxxxxxxxxxxx)",
     true,
     [](PerceptionWorld&) {},
     {BEGIN, "parse Hear Information: ", "Hear: 12.3 self -1000 lA1Bxxxxxxxxxxxxxxxxx", END}},
    {"HearOthersUnlabelled",
     0,
     {},
     "(hear 12.3 -45.5 abc)",
     true,
     [](PerceptionWorld&) {},
     {BEGIN, "parse Hear Information: ", "Hear: 12.3 others -45.5 abc", END}},
    {"HearOthersLabelled",
     0,
     {},
     "(hear ProbeA 0.00 -45.61 a0010:reWjzRU0x5PKEk)",
     true,
     [](PerceptionWorld&) {},
     {BEGIN, "parse Hear Information: ", "Hear: 0 others -45.61 a0010:reWjzRU0x5PKEk", END}},
    {"HearSelfLabelled",
     0,
     {},
     "(hear ProbeA 2.5 self abc)",
     true,
     [](PerceptionWorld&) {},
     {BEGIN, "parse Hear Information: ", "Hear: 2.5 self -1000 abc", END}},
    // The server lets no bracket through a say; should one come anyway, nothing after it is lost.
    {"BracketsInHeardTextKeepTheListsAfterIt",
     0,
     {},
     "(hear ProbeA 1.5 -45 ab)cd)(GYR (n torso) (rt 1 2 3))(hear 2 self x(y)(ACC (n torso) (a 4 5 6))",
     true,
     [](PerceptionWorld& w)
     {
         // The first heard text holds a lone closing bracket and the second a lone opening one.
         // The gyro list stands behind the first and the accelerometer list behind the second, so
         // these values prove that both were found.
         expectVector(w.world().getSelf().gyroAngularVel, 1, 2, 3);
         expectVector(w.world().getSelf().acceleration, 4, 5, 6);
     },
     {BEGIN, "parse Hear Information: ", "Hear: 1.5 others -45 ab)cd", "parse GYR", "torso", "1", "2", "3",
      "parse Hear Information: ", "Hear: 2 self -1000 x(y", "parse Accelerometer", "torso", "4", "5", "6",
      END}},
    {"BracketPairInHeardTextEndsTheTextThere",
     0,
     {},
     "(hear ProbeA 1.5 -45 a)(b)(GYR (n torso) (rt 1 2 3))",
     false,
     [](PerceptionWorld& w) { expectVector(w.world().getSelf().gyroAngularVel, 1, 2, 3); },
     {BEGIN, "parse Hear Information: ", "Hear: 1.5 others -45 a", "[Parser Warning]received unknown data: b",
      "parse GYR", "torso", "1", "2", "3", END}},
    {"UnknownTopLevelListIsSkipped",
     0,
     {},
     "(time (now 1.5))(XYZ 1)(time (now 2.5))",
     false,
     [](PerceptionWorld& w) { EXPECT_FLOAT_EQ(w.world().getMySimTime(), 2.5f); },
     {BEGIN, "parse time", "", "[000000][cycle interval= ]", "1.5",
      "[Parser Warning]received unknown data: XYZ", "parse time", "", "[000000][cycle interval= ]", "2.5",
      END}},
    {"SameUnumAskedAndAssignedIsNotReported",
     5,
     {},
     "(GS (unum 5))",
     true,
     [](PerceptionWorld& w)
     {
         EXPECT_EQ(w.world().getSelf().GetUnum(), 5);
         // The search text is part of the message written when the numbers differ, as in
         // GameStateUnumReplacesTheAskedOne; rewording that message must be followed here too.
         EXPECT_EQ(w.mainLogText().find("assigned uniform number"), std::string::npos);
     },
     {}},
    {"OtherGListsAndAtomsPassedOver",
     0,
     {},
     "(GX 1) atom ((nested)) (time (now 3))",
     true,
     [](PerceptionWorld& w) { EXPECT_FLOAT_EQ(w.world().getMySimTime(), 3.0f); },
     {}},
    {"MissingValuesSkippedWithWarning",
     0,
     {},
     "(time (now))(GYR (rt 1 2))(See (B (pol 1)) (P (team)))(hear 1.0)(HJ (n hj1) (ax))(GS (pm))",
     true,
     [](PerceptionWorld& w)
     {
         EXPECT_FLOAT_EQ(w.world().getMySimTime(), 0.0f);
         // A vector is stored whole or not at all: rt brings two of its three values, and x and y
         // stay 0 as well.
         expectVector(w.world().getSelf().gyroAngularVel, 0, 0, 0);
         // A pol with one value of three leaves the ball unseen, although the log still says that
         // an object was updated.
         expectNotSeen(w, VO_BALL);
     },
     {BEGIN,
      "parse time",
      "[Parser Warning]missing value in item: now",
      "parse GYR",
      "[Parser Warning]missing value in item: rt",
      "parse Vision",
      "mVisionOn!",
      "B",
      "[Parser Warning]missing value in item: pol",
      "［parseVision］updated one object",
      "[Parser Warning]missing value in item: team",
      "［parseVision］updated one object",
      "parse Hear Information: ",
      "[Parser Warning]missing value in item: hear",
      "parse HJ",
      "hj1",
      "[Parser Warning]missing value in item: ax",
      "parse GS",
      "[Parser Warning]missing value in item: pm",
      END}},
    {"TextThatIsNoNumberReadsAsZero",
     0,
     {},
     "(GYR (rt abc nan 1e99))(See (P (team X) (id 99999999999) (head (pol 2 0 0))))",
     true,
     [](PerceptionWorld& w)
     {
         // None of the three gives a finite float: abc has no digits, nan is not a number and 1e99
         // exceeds the float range. Each component becomes 0, so no infinity or NaN gets into
         // later calculations.
         expectVector(w.world().getSelf().gyroAngularVel, 0, 0, 0);
         const std::vector<std::string> lines = w.parserLines();
         // An integer too large for int is limited to the largest int instead of wrapping around
         // to some other player number.
         EXPECT_NE(std::find(lines.begin(), lines.end(), "id: 2147483647"), lines.end());
     },
     {}},
    // Numbers outside the team would make the agent look up formation keys that do not exist and end.
    {"GameStateUnumOutsideTheTeamIsSkipped",
     0,
     {"(GS (unum 0))", "(GS (unum -3))", "(GS (unum 99999999999))"},
     "(GS (unum 12) (team left))",
     true,
     [](PerceptionWorld& w)
     {
         // Of the four numbers sent, 0, -3, 99999999999 and 12, none lies within 1 to 11, so the
         // number stays at its initial 0.
         EXPECT_EQ(w.world().getSelf().GetUnum(), 0);
         // The rejected number does not stop the list; the team item behind it is still read.
         EXPECT_EQ(w.world().getFieldInfo().teamIndex, TI_LEFT);
     },
     {BEGIN, "parse GS", "12", "[Parser Warning]uniform number out of range: 12", "left",
      "Our GoalCenter: (-15, 0, 0)", END}},
    {"GameStateLastUnumOfTheTeam",
     0,
     {},
     "(GS (unum 11))",
     true,
     [](PerceptionWorld& w) { EXPECT_EQ(w.world().getSelf().GetUnum(), 11); },
     {}},
};

// GoogleTest finds this function through the namespace of ParserCase, so it must stay in the same
// one. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const ParserCase& c, std::ostream* os)
{
    *os << c.name;
}

// Holds no state of its own; the test body builds the world, because its constructor needs the
// player number of the row.
class ParserCases : public ::testing::TestWithParam<ParserCase>
{
};

TEST_P(ParserCases, WritesTheWorldAndLogs)
{
    const ParserCase& c = GetParam();
    // Must come before any parsing: its constructor sets up the logger, robot model and world
    // model that the parser reports to.
    PerceptionWorld w(c.unum);
    Parser parser;
    // The same parser object reads these messages, so anything it keeps between calls is carried
    // over as in a running agent. Their results are not checked.
    for (const std::string& m : c.before)
    {
        parser.parseAll(m);
    }
    // Empties MainLog as well, so that mainLogCycles and mainLogText in the checks cover the
    // tested message alone.
    w.clearLogs();
    EXPECT_EQ(parser.parseAll(c.message), c.result);
    c.check(w);
    if (!c.log.empty())
    {
        EXPECT_EQ(w.parserLines(), c.log);
    }
}

INSTANTIATE_TEST_SUITE_P(Perception, ParserCases, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<ParserCase>& row) { return row.param.name; });

TEST(ParserWayPoints, LogsTheFourValuesOfEachWayPoint)
{
    PerceptionWorld w;
    Parser parser;
    // Of the five inner lists just the incomplete (w 1) leaves a line in ParserLog. The two full
    // way points, the unknown x and the w inside Other add nothing there, and the result is still
    // true.
    EXPECT_TRUE(parser.parserWayPoints("(WayPoints (w 1 2 3 4) (x 9) (w 5 6 7 8) (w 1))(Other (w 0 0 0 0))"));
    EXPECT_EQ(w.parserText(), "[Parser Warning]missing value in item: w\n");
}

TEST(ParserValues, AtomsConvertListsDoNot)
{
    PerceptionWorld w;
    const std::string text = "(a 12 3.5 (x))";
    pcont_t* cc = init_continuation(text.c_str());
    sexp_t* sx = iparse_sexp(text.c_str(), text.size(), cc);
    ASSERT_NE(sx, nullptr);
    // The outer list's first child. The elements are chained through next: a, 12, 3.5 and then the
    // nested list (x).
    const elt* head = sx->list;
    std::string s;
    int i = 0;
    float f = 0;
    EXPECT_TRUE(Parser::parseValue(head, s));
    EXPECT_EQ(s, "a");
    EXPECT_TRUE(Parser::parseValue(head->next, i));
    EXPECT_EQ(i, 12);
    EXPECT_TRUE(Parser::parseValue(head->next->next, f));
    EXPECT_FLOAT_EQ(f, 3.5f);
    // A recognisable value, to show below that a failed conversion leaves the output variable
    // alone.
    i = 7;
    EXPECT_FALSE(Parser::parseValue(head->next->next->next, i));
    EXPECT_EQ(i, 7);
    // Null is what next gives at the end of a list, so callers can pass it on without checking
    // first.
    EXPECT_FALSE(Parser::parseValue(nullptr, s));
    destroy_sexp(sx);
    destroy_continuation(cc);
}

// Numbers read exactly as the C library reads them, whatever the text: what the simulator sends and what
// it never should.
TEST(ParserValues, NumbersReadAsTheCLibraryReadsThem)
{
    const float kZero = 0.0f; // what a number that is not finite reads as
    // Chosen edge cases: signs, hexadecimal, trailing letters, missing digits, values too small or
    // too large. 3.4028236e38 fits a double but rounds to infinity as a float, so it must read as
    // zero.
    std::vector<std::string> texts = {
        "0",      "-0",  "12",  "-45.61",     "+1.5",        "0x10",         "1e-40",    "1e400",
        "-1e400", "nan", "inf", "-inf",       "12abc",       ".5",           "5.",       "1e5",
        "007",    "-",   "abc", "2147483648", "-9999999999", "3.4028236e38", "0.000001", "1e-320"};
    // The fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> value(-400.0, 400.0);
    char text[64];
    for (int k = 0; k < 20000; ++k)
    {
        // Cycles through two decimals, three decimals and nine significant digits. 123.456789
        // would be written as 123.46, 123.457 or 123.456789, depending on k.
        std::snprintf(text, sizeof text, k % 3 == 0 ? "%.2f" : (k % 3 == 1 ? "%.3f" : "%.9g"), value(random));
        texts.push_back(text);
    }
    for (const std::string& number : texts)
    {
        const std::string list = "(" + number + ")";
        pcont_t* cc = init_continuation(list.c_str());
        sexp_t* sx = iparse_sexp(list.c_str(), list.size(), cc);
        ASSERT_NE(sx, nullptr);
        // Start values other than zero, so that a conversion that returns true without writing
        // would not pass for the texts that read as zero.
        float f = -1.0f;
        int i = -1;
        ASSERT_TRUE(Parser::parseValue(sx->list, f));
        ASSERT_TRUE(Parser::parseValue(sx->list, i));
        // Goes through double and then narrows, instead of using strtof: rounding twice can differ
        // in the last bit, and the comparison below is exact.
        const float expectedFloat = static_cast<float>(std::strtod(number.c_str(), nullptr));
        const long expectedLong = std::strtol(number.c_str(), nullptr, 10);
        // Compares the bits, because == would treat -0 and 0 as equal. For "-0" the sign must be
        // kept, while an infinite or NaN result must read as plain positive zero.
        EXPECT_EQ(std::memcmp(&f, std::isfinite(expectedFloat) ? &expectedFloat : &kZero, sizeof f), 0)
            << number << " read as " << f;
        // Base 10 stops at the first character that is no digit: 0x10 gives 0 and 1e5 gives 1,
        // though as floats they are 16 and 100000. With a 64-bit long, 2147483648 is limited to
        // 2147483647.
        EXPECT_EQ(i, static_cast<int>(std::clamp<long>(expectedLong, INT_MIN, INT_MAX))) << number;
        destroy_sexp(sx);
        destroy_continuation(cc);
    }
}

} // namespace
