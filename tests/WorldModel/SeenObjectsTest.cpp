/*
 * Checks how sightings travel through WorldModel: a simulator name becomes an object id, the id
 * selects a record holding distance and two angles, and CalculateVisionObjectLocalPos turns that
 * record into a camera position and an agent-relative one. UpdateFieldInfo then copies the goal
 * posts into FieldInfo, so it has to run after the conversion. The fixture sets up the WorldModel
 * and Nao singletons before each test and gives the robot a turned neck. A distance of NOT_SEEN
 * marks a record without a current sighting, and several tests write it by hand to imitate a new
 * vision cycle.
 */
#include <cmath>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "RobotModel/Nao.h"
#include "WorldModel/WorldModel.h"
#include "WorldTestEnvironment.h"

namespace
{
// The tolerance is absolute and applies to each axis separately. The checks are non-fatal, so a
// wrong vector reports all of its bad components at once.
void ExpectNear(const salt::Vector3f& expected, const salt::Vector3f& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x(), actual.x(), tolerance);
    EXPECT_NEAR(expected.y(), actual.y(), tolerance);
    EXPECT_NEAR(expected.z(), actual.z(), tolerance);
}

class SeenObjects : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        StaticModule<WorldModel>::init();
        StaticModule<Nao>::init();
        ASSERT_TRUE(StaticModule<Nao>::getInstance().Init());
        // A turned neck, so that the camera pose is no plain offset.
        HingeJointSense neck;
        neck.angle = 30.0f;
        // The joint angle must be stored before UpdateLink, which works out the link poses from
        // it. In the other order the camera matrix would not contain the 30 degree turn.
        StaticModule<Nao>::getInstance().setHingeJointSenseMap(3, neck);
        StaticModule<Nao>::getInstance().UpdateLink(salt::Matrix());
    }

    static WorldModel& world() { return StaticModule<WorldModel>::getInstance(); }
    static salt::Matrix camera() { return StaticModule<Nao>::getInstance().GetRobotCameraMatrix(2); }

    // As a fixture member it is constructed before SetUp runs and destroyed only after the test
    // body has finished.
    WorldTestEnvironment environment;
};
} // namespace

TEST_F(SeenObjects, EveryIdHasItsSimulatorName)
{
    // Ids 0 to 7 are landmarks and 8 is the ball. Players follow in blocks of five limbs,
    // teammates from 9 and opponents from 64. TEAMMATE11LEFTFOOT is 9 + 10 * 5 + 3 = 62, and
    // OPPONENT8LEFTARM is 64 + 7 * 5 + 1 = 100.
    const std::pair<int, const char*> samples[] = {
        {0, "F1L"},
        {3, "F2R"},
        {7, "G2R"},
        {8, "B"},
        {9, "TEAMMATE1HEAD"},
        {13, "TEAMMATE1RIGHTFOOT"},
        {14, "TEAMMATE2HEAD"},
        {62, "TEAMMATE11LEFTFOOT"},
        {64, "OPPONENT1HEAD"},
        {82, "OPPONENT4LEFTFOOT"},
        {100, "OPPONENT8LEFTARM"},
        {118, "OPPONENT11RIGHTFOOT"},
    };
    for (const auto& sample : samples)
    {
        EXPECT_EQ(sample.second, VisionObjectName(static_cast<VisionObject>(sample.first)));
    }
    std::set<std::string> names;
    // The round trip from id to name and back catches a name that parses to the wrong id. The set
    // catches duplicates, since two ids sharing a name would leave fewer than 119 entries.
    for (int id = 0; id < VISION_OBJECT_COUNT; ++id)
    {
        const VisionObject object = static_cast<VisionObject>(id);
        names.insert(VisionObjectName(object));
        EXPECT_EQ(object, world().setVisionObjectMap(VisionObjectName(object))) << id;
    }
    EXPECT_EQ(119u, names.size());
    EXPECT_EQ(TeammateVisionObject(11, LIMB_RIGHT_FOOT), static_cast<VisionObject>(63));
    EXPECT_EQ(OpponentVisionObject(1, LIMB_HEAD), VO_FIRST_OPPONENT);
}

TEST_F(SeenObjects, UnknownNamesAreReportedEachTimeAndStoreNothing)
{
    std::ostringstream parserLog;
    StaticModule<Logger>::getInstance().add("ParserLog", new LogStream(&parserLog, false));
    // The rejected names include a player number above 11, a player number of zero, a player
    // without a limb and an unknown limb. The valid "B" comes last to show that earlier failures
    // do not disturb a later lookup.
    for (const char* name : {"OPPONENT12HEAD", "TEAMMATE0HEAD", "TEAMMATE3", "OPPONENT4LHAND", "", "B"})
    {
        const VisionObject id = world().setVisionObjectMap(name);
        if (std::string(name) == "B")
        {
            EXPECT_EQ(VO_BALL, id);
            continue;
        }
        EXPECT_EQ(VO_UNKNOWN, id) << name;
        // Storing under VO_UNKNOWN must leave the real records alone; the loop at the end of the
        // test looks through all of them for a stray distance.
        world().setVisionSenseMap(id, 2.0f, 10.0f, -5.0f);
    }
    EXPECT_EQ(VO_UNKNOWN, world().setVisionObjectMap("OPPONENT12HEAD"));
    EXPECT_NE(std::string::npos, parserLog.str().find("[WorldModel] unknown object name: OPPONENT12HEAD\n"));
    // The name was looked up once in the loop and once after it, so two log entries prove that
    // repeated failures are not suppressed. Searching on from at + 1 keeps the same match from
    // being counted twice.
    EXPECT_EQ(2u,
              [&]
              {
                  std::size_t count = 0;
                  for (std::size_t at = parserLog.str().find("OPPONENT12HEAD"); at != std::string::npos;
                       at = parserLog.str().find("OPPONENT12HEAD", at + 1))
                  {
                      ++count;
                  }
                  return count;
              }());
    EXPECT_EQ(std::string::npos, parserLog.str().find(": B"));
    for (int id = 0; id < VISION_OBJECT_COUNT; ++id)
    {
        EXPECT_EQ(VisionSense::NOT_SEEN, world().getVisionSense(static_cast<VisionObject>(id)).distance)
            << id;
    }
}

TEST_F(SeenObjects, PolarToAgentRelativePosition)
{
    struct Case
    {
        VisionObject object;
        float distance, theta, phi; // m, degrees, degrees
        salt::Vector3f camera;      // m, camera frame
    };
    const float c10 = std::cos(10.0f * float(M_PI) / 180), s10 = std::sin(10.0f * float(M_PI) / 180);
    // Theta turns in the horizontal plane and phi raises the ray: x = d cos(phi) cos(theta), y = d
    // cos(phi) sin(theta), z = d sin(phi). Angles beyond a half or full turn have to work too: phi
    // = -370 acts like -10, so distance 2 gives (2 * c10, 0, -2 * s10).
    const Case cases[] = {
        {VO_F1L, 3, 0, 0, salt::Vector3f(3, 0, 0)},
        {VO_G1R, 3, 90, 0, salt::Vector3f(0, 3, 0)},
        {VO_BALL, 3, 0, 90, salt::Vector3f(0, 0, 3)},
        {TeammateVisionObject(2, LIMB_HEAD), 2, 190, 0, salt::Vector3f(-2 * c10, -2 * s10, 0)},
        {VO_F2R, 2, 0, -370, salt::Vector3f(2 * c10, 0, -2 * s10)},
        {OpponentVisionObject(11, LIMB_RIGHT_FOOT), 1, -90, 0, salt::Vector3f(0, -1, 0)},
        // Distance 0 is seen: the camera's own position.
        {VO_G2L, 0, 30, 10, salt::Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        world().setVisionSenseMap(c.object, c.distance, c.theta, c.phi);
    }
    world().CalculateVisionObjectLocalPos();
    const salt::Matrix pose = camera();
    // With an identity pose the camera and agent positions would coincide, and a missing transform
    // would go unnoticed.
    ASSERT_FALSE(pose.IsIdentity(1e-3f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(VisionObjectName(c.object));
        const VisionSense& sense = world().getVisionSense(c.object);
        ExpectNear(c.camera, sense.cameraPos);
        ExpectNear(pose.Transform(c.camera), sense.localPos);
    }
}

TEST_F(SeenObjects, NotSeenObjectsKeepTheirLastPositions)
{
    const VisionSense fresh = world().getVisionSense(VO_F1R);
    EXPECT_EQ(-1000.0, fresh.distance);
    EXPECT_EQ(-1000.0, fresh.theta);
    EXPECT_EQ(-1000.0, fresh.phi);
    ExpectNear(salt::Vector3f(), fresh.localPos);

    world().setVisionSenseMap(VO_F1R, 4, 20, -10);
    world().CalculateVisionObjectLocalPos();
    // This has to be a copy, because the record itself goes through the conversion again below.
    const salt::Vector3f seen = world().getVisionSense(VO_F1R).localPos;
    world().getVisionSense(VO_F1R).distance = VisionSense::NOT_SEEN;
    // The changed angle makes the check meaningful: if the conversion still ran for an unseen
    // object, the position would move away from the stored one.
    world().getVisionSense(VO_F1R).theta = 80;
    world().CalculateVisionObjectLocalPos();
    ExpectNear(seen, world().getVisionSense(VO_F1R).localPos);
}

// Corner flags lie at half the field size, 30 / 2 = 15 and 20 / 2 = 10, and posts at half the goal
// width, 2.1 / 2 = 1.05, at the height of the crossbar. The L landmarks keep negative x whichever
// side the team plays on.
TEST_F(SeenObjects, LandmarksStandWhereTheFieldSizesPutThemOnEitherSide)
{
    // Sizes of the test configuration: field 30 x 20, goal 2.1 wide and 0.8 high.
    const std::pair<VisionObject, salt::Vector3f> expected[] = {
        {VO_F1L, salt::Vector3f(-15, 10, 0)},        {VO_F1R, salt::Vector3f(15, 10, 0)},
        {VO_F2L, salt::Vector3f(-15, -10, 0)},       {VO_F2R, salt::Vector3f(15, -10, 0)},
        {VO_G1L, salt::Vector3f(-15, 1.05f, 0.8f)},  {VO_G1R, salt::Vector3f(15, 1.05f, 0.8f)},
        {VO_G2L, salt::Vector3f(-15, -1.05f, 0.8f)}, {VO_G2R, salt::Vector3f(15, -1.05f, 0.8f)},
    };
    for (TeamIndex side : {TI_LEFT, TI_RIGHT})
    {
        SCOPED_TRACE(side);
        world().setVisionSenseMap(VO_G1R, 5, 1, 1);
        // The side is set before the rebuild so that SetupVisionSenseMap runs with it.
        world().getFieldInfo().teamIndex = side;
        world().SetupVisionSenseMap();
        for (const auto& landmark : expected)
        {
            ExpectNear(landmark.second, world().getVisionSense(landmark.first).globalPos);
        }
        // Rebuilding empties what was seen before.
        EXPECT_EQ(-1000.0, world().getVisionSense(VO_G1R).distance);
    }
}

TEST_F(SeenObjects, GoalPostsFromOneVisionCycle)
{
    // Held by reference, so the later checks see what the second UpdateFieldInfo writes.
    FieldInfo& field = world().getFieldInfo();
    world().setVisionSenseMap(VO_G1R, 5, 10, 0);
    world().setVisionSenseMap(VO_G2R, 6, -10, 0);
    world().setVisionSenseMap(VO_G1L, 7, 170, 0);
    world().CalculateVisionObjectLocalPos();
    world().UpdateFieldInfo();
    const salt::Vector3f post2 = world().getVisionSense(VO_G2R).localPos;
    ExpectNear(world().getVisionSense(VO_G1R).localPos, field.oppGoalPost1Local);
    ExpectNear(post2, field.oppGoalPost2Local);
    EXPECT_TRUE(field.seeOppGoalPost1);
    EXPECT_TRUE(field.seeOppGoalPost2);

    // Next cycle: only G1R, now elsewhere; G2R keeps its last position for the centre.
    for (VisionObject post : {VO_G1R, VO_G2R, VO_G1L})
    {
        // The test clears the distances itself before entering the new sighting. Without this, G2R
        // would still count as seen in the second cycle.
        world().getVisionSense(post).distance = VisionSense::NOT_SEEN;
    }
    world().setVisionSenseMap(VO_G1R, 4, 20, 0);
    world().CalculateVisionObjectLocalPos();
    world().UpdateFieldInfo();
    const salt::Vector3f post1 = world().getVisionSense(VO_G1R).localPos;
    EXPECT_TRUE(field.seeOppGoalPost1);
    EXPECT_FALSE(field.seeOppGoalPost2);
    ExpectNear(post1, field.oppGoalPost1Local);
    ExpectNear(post2, field.oppGoalPost2Local);
    // The centre mixes cycles on purpose: the fresh G1R position is averaged with the remembered
    // one of G2R.
    ExpectNear((post1 + post2) * 0.5f, field.oppGoalCenterLocal);
    // The own posts follow their records whether seen or not.
    ExpectNear(world().getVisionSense(VO_G1L).localPos, field.ourGoalPost1Local);
    ExpectNear((world().getVisionSense(VO_G1L).localPos + world().getVisionSense(VO_G2L).localPos) * 0.5f,
               field.ourGoalCenterLocal);
}
