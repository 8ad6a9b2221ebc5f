/*
 * Checks the body model: its table of 23 links, the poses computed from it, and the lookups by
 * joint name, part id and route. The pose tests share one path: perceived angles in degrees are
 * stored per joint, UpdateLink turns them into link angles and poses, and part, camera and
 * centre-of-mass results are read back. Angles must therefore be stored before UpdateLink runs.
 * Expected positions can be worked out by adding up the table's offsets. The last tests cover a
 * model without Init and the body sizes of the robot types.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RobotModelTestSupport.h"
#include "salt/gmath.h"

namespace
{

struct ExpectedLink
{
    int id;
    const char* name;
    const char* effectorName;
    // The tree is stored as first child and next sister, with 0 for none. The torso's children are
    // found from child 12 by following sisters: 12, 13, 3, 4, 5.
    int mother, child, sister;
    // a is the joint axis, b the joint's origin in the mother's frame, and c the centre of mass in
    // the link's own frame.
    salt::Vector3f a, b, c;
    float m;
};

// The Nao link table as documented for the simulated robot.
const std::vector<ExpectedLink> kNaoTable = {
    {1, "j0", "e0", 0, 12, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1.2171f},
    {2, "hj2", "he2", 3, 0, 0, {1, 0, 0}, {0, 0, 0.06f}, {0, 0, 0.005f}, 0.35f},
    {3, "hj1", "he1", 1, 2, 4, {0, 0, 1}, {0, 0, 0.09f}, {0, 0, 0}, 0.05f},
    {4, "laj1", "lae1", 1, 6, 5, {1, 0, 0}, {-0.098f, 0, 0.075f}, {0, 0, 0}, 0.07f},
    {5, "raj1", "rae1", 1, 7, 0, {1, 0, 0}, {0.098f, 0, 0.075f}, {0, 0, 0}, 0.07f},
    {6, "laj2", "lae2", 4, 8, 0, {0, 0, 1}, {0, 0, 0}, {-0.01f, 0.02f, 0}, 0.15f},
    {7, "raj2", "rae2", 5, 9, 0, {0, 0, 1}, {0, 0, 0}, {0.01f, 0.02f, 0}, 0.15f},
    {8, "laj3", "lae3", 6, 10, 0, {0, 1, 0}, {0, 0.09f, 0.009f}, {0, 0, 0}, 0.035f},
    {9, "raj3", "rae3", 7, 11, 0, {0, 1, 0}, {0, 0.09f, 0.009f}, {0, 0, 0}, 0.035f},
    {10, "laj4", "lae4", 8, 0, 0, {0, 0, 1}, {0, 0, 0}, {0, 0.05f, 0}, 0.2f},
    {11, "raj4", "rae4", 9, 0, 0, {0, 0, 1}, {0, 0, 0}, {0, 0.05f, 0}, 0.2f},
    {12, "llj1", "lle1", 1, 14, 13, {-0.7071f, 0, -0.7071f}, {-0.055f, -0.01f, -0.115f}, {0, 0, 0}, 0.09f},
    {13, "rlj1", "rle1", 1, 15, 3, {-0.7071f, 0, 0.7071f}, {0.055f, -0.01f, -0.115f}, {0, 0, 0}, 0.09f},
    {14, "llj2", "lle2", 12, 16, 0, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, 0.125f},
    {15, "rlj2", "rle2", 13, 17, 0, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, 0.125f},
    {16, "llj3", "lle3", 14, 18, 0, {1, 0, 0}, {0, 0, 0}, {0, 0.01f, -0.04f}, 0.275f},
    {17, "rlj3", "rle3", 15, 19, 0, {1, 0, 0}, {0, 0, 0}, {0, 0.01f, -0.04f}, 0.275f},
    {18, "llj4", "lle4", 16, 20, 0, {1, 0, 0}, {0, 0.005f, -0.12f}, {0, 0.01f, -0.045f}, 0.225f},
    {19, "rlj4", "rle4", 17, 21, 0, {1, 0, 0}, {0, 0.005f, -0.12f}, {0, 0.01f, -0.045f}, 0.225f},
    {20, "llj5", "lle5", 18, 22, 0, {1, 0, 0}, {0, 0, -0.1f}, {0, 0, 0}, 0.125f},
    {21, "rlj5", "rle5", 19, 23, 0, {1, 0, 0}, {0, 0, -0.1f}, {0, 0, 0}, 0.125f},
    {22, "llj6", "lle6", 20, 0, 0, {0, 1, 0}, {0, 0, 0}, {0, 0.03f, -0.03f}, 0.2f},
    {23, "rlj6", "rle6", 21, 0, 0, {0, 1, 0}, {0, 0, 0}, {0, 0.03f, -0.03f}, 0.2f},
};

const float kTol = 1e-6f;

} // namespace

TEST_F(NaoTest, LinkTableMatchesTheNao)
{
    // Both ends of the ranges are inclusive, and slot 0 is no link, which lets 0 stand for "none"
    // in the tree.
    ASSERT_EQ(nao.GetJointMin(), 1);
    ASSERT_EQ(nao.GetJointMax(), 23);
    ASSERT_EQ(nao.GetRobotPartMin(), 1);
    ASSERT_EQ(nao.GetRobotPartMax(), 23);
    for (const ExpectedLink& e : kNaoTable)
    {
        SCOPED_TRACE("link " + std::to_string(e.id));
        const Robot::Link& l = link(e.id);
        EXPECT_EQ(l.name, e.name);
        EXPECT_EQ(l.effectorName, e.effectorName);
        EXPECT_EQ(l.mother, e.mother);
        EXPECT_EQ(l.child, e.child);
        EXPECT_EQ(l.sister, e.sister);
        EXPECT_EQ(l.universalJointPartner, 0);
        ExpectVectorNear(l.a, e.a, kTol);
        ExpectVectorNear(l.b, e.b, kTol);
        ExpectVectorNear(l.c, e.c, kTol);
        EXPECT_NEAR(l.m, e.m, kTol);
        EXPECT_EQ(l.q, 0.0f);
    }
}

TEST_F(NaoTest, ZeroPoseMassAndCentreOfMass)
{
    EXPECT_NEAR(nao.totalMass, 4.6071f, 1e-5f);
    EXPECT_NEAR(nao.TotalMass(1), 4.6071f, 1e-5f);
    ExpectVectorNear(nao.GetRobotCoM(), salt::Vector3f(0.0f, 0.016279f, 0.307029f), 1e-5f);
    // Init places the torso at height 0.385. The ankle height follows down the leg: 0.385 - 0.115
    // - 0.12 - 0.1 = 0.05, and y is -0.01 + 0.005 = -0.005. Adding the foot's c of (0, 0.03,
    // -0.03) gives the part position below, y = 0.025 and z = 0.02.
    ExpectVectorNear(link(1).p, salt::Vector3f(0, 0, 0.385f), kTol);
    ExpectVectorNear(link(22).p, salt::Vector3f(-0.055f, -0.005f, 0.05f), 1e-6f);
    ExpectVectorNear(link(23).p, salt::Vector3f(0.055f, -0.005f, 0.05f), 1e-6f);
    // Part poses sit at the links' centres of mass.
    ExpectVectorNear(nao.GetRobotPartPos(22), salt::Vector3f(-0.055f, 0.025f, 0.02f), 1e-6f);
    EXPECT_EQ(nao.GetRobotPartInfo()[1].name, "torso");
}

TEST_F(NaoTest, JointNamesMapToLinkIds)
{
    // The size check rules out extra names, which the loop over the table would not notice.
    EXPECT_EQ(nao.jointIDMap.size(), 23u);
    for (const ExpectedLink& e : kNaoTable)
    {
        EXPECT_EQ(nao.checkJointIDMap(e.name), e.id) << e.name;
    }
}

TEST_F(NaoTest, UnknownJointNameIsLoggedAndChangesNoLink)
{
    testing::internal::CaptureStdout();
    const int id = nao.checkJointIDMap("lae7");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(id, 0);
    EXPECT_NE(out.find("[Robot] unknown joint id: lae7"), std::string::npos) << out;

    HingeJointSense sense;
    sense.angle = 45.0f;
    // Ids 0 and 24 lie just outside the valid range 1 to 23. Storing a sense under either must not
    // reach any link, so the 0 returned for an unknown name can be passed on without harm.
    nao.setHingeJointSenseMap(id, sense);
    nao.setHingeJointSenseMap(24, sense);
    nao.UpdateLink(salt::Matrix());
    for (int i = 1; i <= 23; ++i)
    {
        EXPECT_EQ(link(i).q, 0.0f) << "link " << i;
    }
}

TEST_F(NaoTest, UpdateLinkTakesPerceivedDegrees)
{
    HingeJointSense knee;
    knee.angle = -30.0f;
    nao.setHingeJointSenseMap(nao.checkJointIDMap("rlj4"), knee);
    HingeJointSense shoulder;
    shoulder.angle = 90.0f;
    nao.setHingeJointSenseMap(nao.checkJointIDMap("laj1"), shoulder);
    nao.UpdateLink(salt::Matrix());
    // Senses arrive in degrees while link angles are in radians. The left knee, 18, had no sense
    // stored and must stay at zero.
    EXPECT_NEAR(link(19).q, salt::gDegToRad(-30.0f), 1e-6f);
    EXPECT_NEAR(link(4).q, salt::gPI / 2, 1e-6f);
    EXPECT_EQ(link(18).q, 0.0f);
    // The shoulder turned a quarter about x: the lower arm, forward at rest, now points up.
    const salt::Vector3f elbowToHand = nao.GetRobotPartInfo()[10].relPos - link(8).p;
    ExpectVectorNear(elbowToHand, salt::Vector3f(0, 0, 0.05f), 1e-6f);
}

TEST_F(NaoTest, WorldPassFollowsTheTorsoWhileTheRelativePassDoesNot)
{
    // Two bent joints, a knee and a shoulder, give some parts a rotation of their own, so a wrong
    // order in torso * relMatrix would show.
    HingeJointSense sense;
    sense.angle = -40.0f;
    nao.setHingeJointSenseMap(18, sense);
    sense.angle = 25.0f;
    nao.setHingeJointSenseMap(6, sense);

    nao.UpdateLink(salt::Matrix());
    const boost::shared_array<Robot::RobotPartInfo> parts = nao.GetRobotPartInfo();
    // The second UpdateLink refreshes the array behind parts in place, so the relative positions
    // of the first pass have to be copied out now.
    std::vector<salt::Vector3f> relAtOrigin;
    for (int i = 1; i <= 23; ++i)
    {
        relAtOrigin.push_back(parts[i].relPos);
    }
    ExpectVectorNear(parts[1].relPos, salt::Vector3f(0, 0, 0), 0.0f);
    const salt::Vector3f comAtOrigin = nao.GetRobotCoM();

    salt::Matrix torso = salt::Matrix::GetRotationZ(0.7f) * salt::Matrix::GetRotationX(-0.3f);
    torso.SetPos(salt::Vector3f(1.5f, -2.0f, 0.4f));
    nao.UpdateLink(torso);
    for (int i = 1; i <= 23; ++i)
    {
        SCOPED_TRACE("part " + std::to_string(i));
        ExpectVectorNear(parts[i].relPos, relAtOrigin[i - 1], 1e-6f);
        ExpectVectorNear(parts[i].pos, torso.Transform(parts[i].relPos), 1e-5f);
        ExpectVectorNear(parts[i].matrix.Pos(), parts[i].pos, 0.0f);
        ExpectRotationNear(parts[i].matrix, torso * parts[i].relMatrix, 1e-5f);
    }
    ExpectVectorNear(nao.GetRobotCoM(), torso.Transform(comAtOrigin), 1e-5f);
    ExpectRotationNear(nao.GetRobotPartMatrix(18), parts[18].matrix, 0.0f);
}

TEST_F(NaoTest, HeadPitchTurnsBodyAboutXAndHeadChainAboutY)
{
    HingeJointSense pitch;
    pitch.angle = 10.0f;
    nao.setHingeJointSenseMap(2, pitch);
    nao.UpdateLink(salt::Matrix());
    const float q = salt::gDegToRad(10.0f);

    ExpectRotationNear(link(2).R, salt::Matrix::GetRotationX(q), 1e-6f);
    // The head pitch is kept twice: in the body link about x, and in the camera chain about y with
    // the opposite sign, because the head frame has x forward where the body has y. At 10 degrees
    // the camera's forward axis rises by sin(10) = 0.174.
    EXPECT_NEAR(nao.cameraLinks[2].q, -q, 1e-6f);

    const salt::Matrix camera = nao.GetRobotCameraMatrix(2);
    ExpectRotationNear(camera, salt::Matrix::GetRotationY(-q), 1e-6f);
    // Neck 0.09 and head 0.06 above the torso, plus the head's centre of mass turned with the head.
    ExpectVectorNear(camera.Pos(), salt::Vector3f(-0.005f * std::sin(q), 0, 0.15f + 0.005f * std::cos(q)),
                     1e-6f);
    // Looking up: the camera's forward axis rises.
    EXPECT_GT(camera.Right().z(), 0.17f);
    // Part 1 is the torso, where the camera chain starts, so it stays at the origin however the
    // head turns.
    ExpectVectorNear(nao.GetRobotCameraMatrix(1).Pos(), salt::Vector3f(0, 0, 0), 0.0f);
}

TEST_F(NaoTest, NeckYawTurnsTheHeadChainAboutZ)
{
    HingeJointSense yaw;
    yaw.angle = 90.0f;
    // Only the neck is turned, yet the camera is read at the head, link 2, so the yaw must be
    // handed down the chain.
    nao.setHingeJointSenseMap(3, yaw);
    nao.UpdateLink(salt::Matrix());
    // A point ahead of the camera (x forward in the head frame) lies to the agent's left.
    const salt::Vector3f ahead = nao.GetRobotCameraMatrix(2).Rotate(salt::Vector3f(1, 0, 0));
    ExpectVectorNear(ahead, salt::Vector3f(0, 1, 0), 1e-6f);
}

TEST_F(NaoTest, BadPartIdsReportAndReturnDefaults)
{
    struct Case
    {
        int part;
        bool camera;
    };
    // The camera chain knows only parts 1 to 3, so 4 fails there although it is a valid body part.
    // For body parts the first bad ids are 0 and 24. Both matrix getters report the same text.
    const Case cases[] = {{0, true}, {4, true}, {24, true}, {0, false}, {24, false}};
    for (const Case& c : cases)
    {
        testing::internal::CaptureStderr();
        const salt::Matrix m = c.camera ? nao.GetRobotCameraMatrix(c.part) : nao.GetRobotPartMatrix(c.part);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "(Robot) ERROR: (GetRobotPartMatrix) part unknown\n")
            << c.part;
        EXPECT_TRUE(m.IsIdentity());
    }
    testing::internal::CaptureStderr();
    ExpectVectorNear(nao.GetRobotPartPos(-1), salt::Vector3f(0, 0, 0), 0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "(Robot) ERROR: (GetRobotPartPos) part unknown\n");
}

TEST_F(NaoTest, RoutesRunFromTheTorsoChildDown)
{
    // A route leaves out the torso and lists the links from its child to the target, which is the
    // order a forward pass needs: each mother is posed before its child. The head route {3, 2}
    // shows that ids need not rise along it.
    EXPECT_EQ(nao.FindRoute(23), (Robot::TIndex{13, 15, 17, 19, 21, 23}));
    EXPECT_EQ(nao.FindRoute(22), (Robot::TIndex{12, 14, 16, 18, 20, 22}));
    EXPECT_EQ(nao.FindRoute(2), (Robot::TIndex{3, 2}));
    // The torso has no mother, so there is no route to it and the call aborts. EXPECT_DEATH runs
    // it in a child process and looks for "mother" in the error output.
    EXPECT_DEATH(nao.FindRoute(1), "mother");
}

TEST(NaoUninitialisedTest, PerceptionBeforeInitIsHarmless)
{
    // Built without the fixture, whose SetUp would call Init. With no tables set up, UpdateLink
    // must simply return and the camera lookup must report an error and give the identity.
    Nao nao;
    nao.UpdateLink(salt::Matrix());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(nao.GetRobotCameraMatrix(2).IsIdentity());
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

// The simulator's robot types, in m: hip to knee joint, knee to ankle joint, half the hip width, and the
// elbow's offset from the upper arm's centre of mass (0.02 m of it is that centre's own offset).
struct BodyCase
{
    int type;
    float thigh;
    float shank;
    float halfHipWidth;
    float elbowOffset;
};

TEST(NaoRobotTypeTest, TheLinkTableTakesTheBodyOfTheRobotType)
{
    // The knee's offset b has a forward part of 0.005 besides the drop, so its length is slightly
    // more than 0.12. The longer types keep that 0.005 and change only the drop.
    const float standardThigh = std::hypot(0.12f, 0.005f);
    const std::vector<BodyCase> cases = {
        {0, standardThigh, 0.1f, 0.055f, 0.09f},
        {1, std::hypot(0.13832f, 0.005f), 0.11832f, 0.055f, 0.12664f},
        {2, standardThigh, 0.1f, 0.055f, 0.09f},
        {3, std::hypot(0.147868424f, 0.005f), 0.127868424f, 0.072954143f, 0.145736848f},
        {4, standardThigh, 0.1f, 0.055f, 0.09f},
        {5, standardThigh, 0.1f, 0.055f, 0.09f},
        {-1, standardThigh, 0.1f, 0.055f, 0.09f},
    };
    for (const BodyCase& c : cases)
    {
        SCOPED_TRACE("type " + std::to_string(c.type));
        // A new model for each case keeps one type's sizes from carrying over, and the type is set
        // before Init, which builds the table. Types 2, 4 and 5 and the unknown -1 all get the
        // standard body.
        NaoProbe nao;
        nao.SetRobotType(c.type);
        ASSERT_TRUE(nao.Init());
        for (int side = 0; side < 2; ++side)
        {
            // Side 0 is the left leg or arm and side 1 the right, as their ids are neighbours. The
            // hip offset is compared by magnitude because x is negative on the left.
            EXPECT_NEAR(nao.GetLink()[18 + side].b.Length(), c.thigh, 1e-6f);
            EXPECT_NEAR(nao.GetLink()[20 + side].b.Length(), c.shank, 1e-6f);
            EXPECT_NEAR(std::fabs(nao.GetLink()[12 + side].b.x()), c.halfHipWidth, 1e-6f);
            EXPECT_NEAR(nao.GetLink()[8 + side].b.y(), c.elbowOffset, 1e-6f);
        }
        // Longer limbs do not change the masses: the total is that of the standard body for every
        // type.
        EXPECT_NEAR(nao.totalMass, 4.6071f, 1e-5f);
    }
}
