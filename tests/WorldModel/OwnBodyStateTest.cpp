/*
 * Drives a Self by hand and checks what it derives about its own body: torso angles, lying state,
 * balance and the scene file of its robot. The fixture tests write sensor fields directly and then
 * call the update that reads them, so no robot or simulator data is needed. The last two tests
 * first set up a WorldTestEnvironment and the Nao module, because Init needs the body model. That
 * module is shared by the Self objects of a test, while the fixture gives each test a fresh Self.
 */
#include <string>

#include <gtest/gtest.h>

#include "RobotModel/Nao.h"
#include "WorldModel/Self.h"
#include "WorldTestEnvironment.h"
#include "salt/gmath.h"

namespace
{
float Rad(float degrees)
{
    return salt::gDegToRad(degrees);
}

// Yaw about z, then pitch about the turned y, then roll about the turned x.
salt::Matrix Pose(float yaw, float pitch, float roll)
{
    salt::Matrix pose = salt::Matrix::GetRotationZ(Rad(yaw));
    pose.RotateY(Rad(pitch));
    pose.RotateX(Rad(roll));
    return pose;
}

class OwnBodyState : public ::testing::Test
{
  protected:
    // The member self is constructed before SetUp runs, so Self's constructor cannot count on this
    // call having been made.
    void SetUp() override { StaticModule<Logger>::init(); }
    Self self;
};
} // namespace

TEST_F(OwnBodyState, StartValues)
{
    EXPECT_EQ(0, self.CurrentCycle);
    EXPECT_EQ(-1, self.roleinteam);
    EXPECT_EQ(0.0f, self.heardYaw);
    EXPECT_EQ(0.0f, self.torsoYaw);
    EXPECT_EQ(0, self.robotKind);
    EXPECT_EQ(0, self.GetUnum());
    // The same vector as the upright reading in the gravity table below.
    EXPECT_EQ(salt::Vector3f(0, 0, 9.8f), self.GetAcceleration());
    EXPECT_EQ(PS_UNSEEN, self.GetState());
    EXPECT_FALSE(self.onMyback() || self.onMyBelly() || self.onMySide());
}

TEST_F(OwnBodyState, TorsoAnglesAndFallTests)
{
    struct Case
    {
        float yaw, pitch, roll; // degrees
        bool back, belly, side;
    };
    // Positive pitch tips the robot onto its belly, negative onto its back; roll to either hand
    // puts it on its side. The rolls of -61 and 59 bracket the limit, and the rows with large yaw
    // show that heading plays no part.
    const Case cases[] = {
        {0, 0, 0, false, false, false},      {90, 0, 0, false, false, false},
        {0, 70, 0, false, true, false},      {0, -61, 0, true, false, false},
        {0, 0, -61, false, false, true},     {0, 0, 59, false, false, false},
        {-135, 30, 20, false, false, false}, {45, 65, 0, false, true, false},
        {170, -20, 75, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.yaw << " " << c.pitch << " " << c.roll);
        self.UpdateRobotTorsoInfo(Pose(c.yaw, c.pitch, c.roll));
        EXPECT_NEAR(c.yaw, self.GetTorsoYawAngle(), 1e-3f);
        EXPECT_NEAR(c.pitch, self.GetTorsoPitchAngle(), 1e-3f);
        EXPECT_NEAR(c.roll, self.GetTorsoRollAngle(), 1e-3f);
        EXPECT_EQ(c.back, self.onMyback());
        EXPECT_EQ(c.belly, self.onMyBelly());
        EXPECT_EQ(c.side, self.onMySide());
    }
}

// Gravity tells how the robot lies; the pose's pitch and roll, renewed only while it localises, only where
// the reading is unclear.
TEST_F(OwnBodyState, GravityThenThePoseTellHowTheRobotLies)
{
    struct Case
    {
        char const* name;
        // At rest the reading points up, against gravity: on the back the forward axis points up
        // and y reads +9.8, on the left side the right axis does and x reads +9.8.
        salt::Vector3f acceleration; // m/s^2, torso frame (x right, y forward, z up)
        float pitch, roll;           // degrees, of the last pose
        Self::BodyState state;
    };
    const salt::Vector3f none(0, 0, 0); // in the air, or a reading lost
    // The first five rows have reading and pose agree, the next three let a clear reading overrule
    // an old pose, and the rest fall back on the pose. (0, -6.9, 6.9) lies 45 degrees between
    // upright and belly, so the pitch of 65 decides. Neighbouring rows expect different states, so
    // one left over from the row before fails; keep that when adding rows.
    const Case cases[] = {
        {"upright", {0, 0, 9.8f}, 0, 0, Self::Upright},
        {"on the back", {0, 9.8f, 0}, -70, 0, Self::OnBack},
        {"on the belly", {0, -9.8f, 0}, 70, 0, Self::OnBelly},
        {"on the left side", {9.8f, 0, 0}, 0, -75, Self::OnLeftSide},
        {"on the right side", {-9.8f, 0, 0}, 0, 75, Self::OnRightSide},
        {"rolled onto the belly, the pose still on the back", {0, -9.8f, 0}, -70, 0, Self::OnBelly},
        {"got up, the pose still on the back", {0, 0, 9.8f}, -70, 0, Self::Upright},
        {"rolled onto a side, the pose still on the belly", {-9.8f, 0, 0}, 70, 0, Self::OnRightSide},
        {"no reading, the pose on the back", none, -70, 0, Self::OnBack},
        {"half tilted, the pose on the belly", {0, -6.9f, 6.9f}, 65, 0, Self::OnBelly},
        {"no reading, the pose on the left side", none, 0, -75, Self::OnLeftSide},
        {"no reading, the pose on the right side", none, 0, 75, Self::OnRightSide},
        {"no reading, the pose upright", none, 10, 20, Self::Upright},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        self.UpdateRobotTorsoInfo(Pose(0, c.pitch, c.roll));
        self.acceleration = c.acceleration;
        // Reads both the torso angles and the acceleration, so it has to follow the two lines
        // above.
        self.UpdateBodyState();
        EXPECT_EQ(c.state, self.GetBodyState());
    }
}

TEST_F(OwnBodyState, GyroPitchIsIntegratedOverCycles)
{
    self.setGyroAngularVel(0, 50.0f);
    self.UpdateRobotTorsoInfo(salt::Matrix());
    self.UpdateRobotTorsoInfo(salt::Matrix());
    // Each update adds one 0.02 s cycle with the sign turned: 50 deg/s * 0.02 s = 1 degree, so two
    // updates give -2.
    EXPECT_NEAR(-2.0f, self.GetTorsoPitchAngleByGyro(), 1e-4f);
}

TEST_F(OwnBodyState, BalanceOverTheLoadedFeet)
{
    struct Case
    {
        const char* stance;
        bool leftLoaded, rightLoaded;
        salt::Vector3f com; // left foot centre at (0, 0.05), right at (0, -0.05)
        bool stable;
    };
    // On one foot the distance counts from that foot's centre: (0.06, 0.11) is (0.06, 0.06) from
    // the left one, about 0.085 m. On both it counts from the midpoint (0, 0), but not as a plain
    // radius: 0.05 m along x is stable, 0.05 m along y is not. In the air nothing is stable, even
    // with the centre of mass between the feet.
    const Case cases[] = {
        {"in the air", false, false, salt::Vector3f(0, 0, 0), false},
        {"left, 0.085 m off", true, false, salt::Vector3f(0.06f, 0.11f, 0), true},
        {"left, 0.12 m aside", true, false, salt::Vector3f(0, 0.17f, 0), false},
        {"right, 0.085 m off", false, true, salt::Vector3f(-0.06f, -0.11f, 0), true},
        {"right, 0.12 m aside", false, true, salt::Vector3f(0, -0.17f, 0), false},
        {"both, 0.05 m beside the midpoint", true, true, salt::Vector3f(0.05f, 0, 0), true},
        {"both, 0.1 m beside the midpoint", true, true, salt::Vector3f(0.1f, 0, 0), false},
        {"both, over the left foot", true, true, salt::Vector3f(0, 0.05f, 0), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stance);
        Self body;
        body.lfCenter = salt::Vector3f(0, 0.05f, 0);
        body.rfCenter = salt::Vector3f(0, -0.05f, 0);
        body.lfForce = c.leftLoaded ? salt::Vector3f(0, 0, 20) : salt::Vector3f();
        body.rfForce = c.rightLoaded ? salt::Vector3f(0, 0, 20) : salt::Vector3f();
        body.com = c.com;
        EXPECT_EQ(c.stable, body.mCoMIsStable());
        // Needs load on both feet, so a stable stance on one foot still gives false.
        EXPECT_EQ(c.leftLoaded && c.rightLoaded, body.onMyfeet());
    }
}

TEST_F(OwnBodyState, SceneFileByUniformNumber)
{
    // Set by hand in place of Init, which leaves the same value; with the starting 0 no file name
    // is given, as the end of this test shows.
    self.robotKind = 1;
    const char* const names[] = {
        "rsg/agent/nao/nao_hetero.rsg 0", // 0: unknown, still a robot the simulator can place
        "rsg/agent/nao/nao_hetero.rsg 0", "rsg/agent/nao/nao_hetero.rsg 1", "rsg/agent/nao/nao_hetero.rsg 0",
        "rsg/agent/nao/nao_hetero.rsg 4", "rsg/agent/nao/nao_hetero.rsg 4", "rsg/agent/nao/nao_hetero.rsg 1",
        "rsg/agent/nao/nao_hetero.rsg 1", "rsg/agent/nao/nao_hetero.rsg 1", "rsg/agent/nao/nao_hetero.rsg 1",
        "rsg/agent/nao/nao_hetero.rsg 1", "rsg/agent/nao/nao_hetero.rsg 1",
        "rsg/agent/nao/nao_hetero.rsg 0", // 12: unknown
    };
    // Runs one past each end of the valid numbers 1 to 11; 0 and 12 still get a file name, but
    // with the message on stderr.
    for (int unum = 0; unum <= 12; ++unum)
    {
        SCOPED_TRACE(unum);
        self.setUnum(unum);
        // Only one stderr capture can be open at a time, so each is fetched before the next
        // begins.
        testing::internal::CaptureStderr();
        EXPECT_EQ(names[unum], self.GetModelFileName());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(unum >= 1 && unum <= 11 ? "" : "(OnLink) Robot model unknown\n", err);
    }
    // A valid number does not help while robotKind is still 0: the name stays empty.
    Self beforeInit;
    beforeInit.setUnum(3);
    testing::internal::CaptureStderr();
    EXPECT_EQ("", beforeInit.GetModelFileName());
    EXPECT_EQ("(OnLink) Robot model unknown\n", testing::internal::GetCapturedStderr());
}

TEST(OwnBodyStateWithRobot, EachUpdateCountsACycleAndTakesThePose)
{
    WorldTestEnvironment environment;
    StaticModule<Nao>::init();
    Self self;
    // No number has been set, so this also shows that Init succeeds with number 0.
    ASSERT_TRUE(self.Init());
    EXPECT_EQ(1, self.robotKind);
    salt::Matrix pose = Pose(90, 0, 0);
    pose.SetPos(salt::Vector3f(-3, 2, 0.35f));
    self.UpdateRobotMatrix(pose);
    // The same pose again still counts as a cycle: the counter follows calls, not changes.
    self.UpdateRobotMatrix(pose);
    EXPECT_EQ(2, self.CurrentCycle);
    EXPECT_EQ(salt::Vector3f(-3, 2, 0.35f), self.pos);
    // Each update renews the body state, whatever the pose.
    self.acceleration = salt::Vector3f(0, -9.8f, 0);
    self.UpdateRobotMatrix(pose);
    // The pose only has yaw and is upright, so this state can come only from the acceleration,
    // renewed within UpdateRobotMatrix.
    EXPECT_EQ(Self::OnBelly, self.GetBodyState());
    EXPECT_NEAR(90.0f, self.GetTorsoYawAngle(), 1e-3f);
    // The centre of mass comes back from the robot frame into the agent frame.
    const salt::Vector3f robotCoM = StaticModule<Nao>::getInstance().GetRobotCoM();
    const salt::Vector3f com = self.GetRobotCoM();
    // The inverse of the 90 degree yaw takes (x, y) to (y, -x), so (0.01, 0.02) would become
    // (0.02, -0.01). Applying the pose forwards would give (-y, x). The position (-3, 2, 0.35)
    // does not enter.
    EXPECT_NEAR(robotCoM.y(), com.x(), 1e-5f);
    EXPECT_NEAR(-robotCoM.x(), com.y(), 1e-5f);
    EXPECT_NEAR(robotCoM.z(), com.z(), 1e-5f);
}

TEST(OwnBodyStateWithRobot, TheBodyModelHasTheLegsOfTheRobotTheSceneNames)
{
    WorldTestEnvironment environment;
    // Player 3 is a standard robot, player 6 one with longer legs (m, knee to ankle joint).
    const std::vector<std::pair<int, float>> shanks = {{6, 0.11832f}, {3, 0.1f}};
    StaticModule<Nao>::init();
    // The longer legs come first, so the second pass fails if Init leaves the shared Nao with the
    // links of the robot before.
    for (const auto& [unum, shank] : shanks)
    {
        SCOPED_TRACE(unum);
        Self self;
        // The number must be set before Init, which picks the body model by it.
        self.setUnum(unum);
        ASSERT_TRUE(self.Init());
        EXPECT_NEAR(shank, StaticModule<Nao>::getInstance().GetLink()[JointId::LeftAnklePitch].b.Length(),
                    1e-6f);
    }
}
