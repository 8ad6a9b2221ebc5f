/*
 * Checks the leg inverse kinematics against the forward kinematics: a leg is posed with known
 * joint angles, the foot pose that results goes to a solver, and the solver must give those angles
 * back. Poses live in the model's links and solved angles in the table behind GetIKJointAngle,
 * both indexed by link id, so the calls within a test share state and their order matters. Foot
 * poses are taken at the foot's centre of mass, while the solver on explicit lengths works on the
 * ankle joint; AnklePose converts. Further tests cover unreachable targets, longer legs, mirroring
 * and joint speeds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "RobotModelTestSupport.h"
#include "salt/gmath.h"

namespace
{

// Hip to knee on the standard leg. The knee joint lies 0.12 below the hip and 0.005 ahead of it,
// so the distance is sqrt(0.12 * 0.12 + 0.005 * 0.005) = 0.1201041.
const float kA = 0.1201041f;
const float kB = 0.1f;
// From the foot's centre of mass back to the ankle joint, in the foot's frame: the negative of the
// ankle-roll link's offset c, (0, 0.03, -0.03).
const salt::Vector3f kE(0.0f, -0.03f, 0.03f);
// Left hip point in the torso frame; the right one differs only in the sign of x.
const salt::Vector3f kDl(-0.055f, -0.01f, -0.115f);

// Left leg links have even ids and right leg links odd ones, so joints 0 to 5 become 12, 14 up to
// 22, or 13, 15 up to 23. The right knee, joint 3, is 13 + 2 * 3 = 19.
int LegLink(bool left, int joint)
{
    return (left ? 12 : 13) + 2 * joint;
}

// Mirror in x: S M S with S = diag(-1, 1, 1).
salt::Matrix MirrorX(salt::Matrix const& m)
{
    salt::Matrix r = m;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            // Elements with exactly one index in the x row or column change sign, the x
            // translation (0, 3) among them. Element (0, 0) is negated twice and stays, so the
            // result is still a proper rotation.
            const bool flip = (i == 0) != (j == 0);
            r(i, j) = flip ? -m(i, j) : m(i, j);
        }
    }
    return r;
}

class LegIKTest : public NaoTest
{
  protected:
    // Poses the leg by forward kinematics; returns the foot pose (centre of mass of the ankle-roll link).
    salt::Matrix PoseLeg(salt::Matrix const& torso, bool left, const float angles[6])
    {
        // The pass below starts from the torso link, so its pose has to be in place first. Only
        // this leg's angles are set; the other joints keep what earlier calls left. The links stay
        // posed afterwards, and some tests read them directly.
        link(1).R = torso;
        link(1).p = torso.Pos();
        for (int j = 0; j < 6; ++j)
        {
            link(LegLink(left, j)).q = angles[j];
        }
        nao.ForwardKinematics(1);
        const Robot::Link& foot = link(LegLink(left, 5));
        salt::Matrix pose = foot.R;
        // p is the joint's origin; adding c, turned into the world frame, moves the pose to the
        // centre of mass.
        pose.SetPos(foot.p + foot.R.Rotate(foot.c));
        return pose;
    }

    // Random bent-knee leg angles (hip yaw-pitch, hip roll, hip pitch, knee, ankle pitch, ankle roll).
    void RandomAngles(std::mt19937& rng, float angles[6])
    {
        // The knee stays between -1.6 and -0.15, never straight and never bent the other way. The
        // opposite bend could reach the same foot pose, and the comparison joint by joint would
        // then have no single answer.
        std::uniform_real_distribution<float> yaw(-0.6f, 0.3f), roll(-0.35f, 0.35f), pitch(-0.9f, 0.4f),
            knee(-1.6f, -0.15f), anklePitch(-0.6f, 0.6f), ankleRoll(-0.35f, 0.35f);
        angles[0] = yaw(rng);
        angles[1] = roll(rng);
        angles[2] = pitch(rng);
        angles[3] = knee(rng);
        angles[4] = anklePitch(rng);
        angles[5] = ankleRoll(rng);
    }

    salt::Matrix RandomTorso(std::mt19937& rng)
    {
        std::uniform_real_distribution<float> tilt(-0.3f, 0.3f), pos(-1.0f, 1.0f);
        salt::Matrix torso = salt::Matrix::GetRotationZ(3 * tilt(rng)) *
                             salt::Matrix::GetRotationY(tilt(rng)) * salt::Matrix::GetRotationX(tilt(rng));
        torso.SetPos(salt::Vector3f(pos(rng), pos(rng), 0.3f + 0.1f * pos(rng)));
        return torso;
    }

    struct RandomLeg
    {
        float angles[6];
        salt::Matrix torso;
        salt::Matrix foot;
    };

    RandomLeg PoseRandomLeg(std::mt19937& rng, bool left)
    {
        RandomLeg leg;
        RandomAngles(rng, leg.angles);
        leg.torso = RandomTorso(rng);
        leg.foot = PoseLeg(leg.torso, left, leg.angles);
        return leg;
    }

    // Random legs posed by forward kinematics and solved back in closed form on the given lengths (m), and
    // with `refined` also by the refined solution; legs alternate, left first.
    void ExpectRandomLegsSolvedBack(unsigned seed, int trials, float thigh, float shank, bool refined)
    {
        std::mt19937 rng(seed);
        for (int trial = 0; trial < trials; ++trial)
        {
            const bool left = trial % 2 == 0;
            SCOPED_TRACE(std::string(left ? "left" : "right") + " trial " + std::to_string(trial));
            const RandomLeg leg = PoseRandomLeg(rng, left);
            // The hip offset comes from the model's own link, not from kDl, so this works for the
            // right leg and for robot types with other hips.
            const salt::Matrix hip = HipPose(leg.torso, link(LegLink(left, 0)).b);
            // A failed ASSERT leaves this helper and skips the remaining trials, because the table
            // would then hold no solution to compare.
            ASSERT_TRUE(nao.IK_leg(hip, thigh, shank, AnklePose(leg.foot), left));
            ExpectLegAngles(left, leg.angles, 1e-4f);
            if (refined)
            {
                ASSERT_TRUE(nao.IK_leg(leg.torso, leg.foot, left));
                ExpectLegAngles(left, leg.angles, 1e-3f);
            }
        }
    }

    static salt::Matrix HipPose(salt::Matrix const& torso, salt::Vector3f const& hipOffset)
    {
        salt::Matrix hip = torso;
        hip.SetPos(torso.Transform(hipOffset));
        return hip;
    }

    static salt::Matrix AnklePose(salt::Matrix const& foot)
    {
        salt::Matrix ankle = foot;
        ankle.SetPos(foot.Transform(kE));
        return ankle;
    }

    void ExpectLegAngles(bool left, const float expected[6], float tol)
    {
        // Slots are link ids, so the other leg's entries are not looked at. A tolerance of 0
        // demands the exact stored values, which is how tests show that a failed solve left them
        // alone.
        const boost::shared_array<float> solution = nao.GetIKJointAngle();
        for (int j = 0; j < 6; ++j)
        {
            EXPECT_NEAR(solution[LegLink(left, j)], expected[j], tol) << "joint " << j;
        }
    }

    float PoseError(int id, salt::Matrix const& target)
    {
        // The current pose is taken at the joint's origin, so a target must be given there too,
        // not at the centre of mass. The result is the length of the six-component error vector
        // and is zero only if every component is.
        salt::Matrix current = link(id).R;
        current.SetPos(link(id).p);
        float err[6];
        nao.CalcVWerr(err, target, current);
        float sum = 0.0f;
        for (float e : err)
        {
            sum += e * e;
        }
        return std::sqrt(sum);
    }
};

} // namespace

TEST_F(LegIKTest, ClosedFormInvertsForwardKinematicsForBothLegs)
{
    ExpectRandomLegsSolvedBack(20130, 40, kA, kB, false);
}

// The leg solve poses only the leg; its poses must be exactly those of the whole-body pass.
TEST_F(LegIKTest, RoutePassGivesTheWholeBodyPosesOfItsLinksAndNoOthers)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> angle(-1.0f, 1.0f);
    for (int trial = 0; trial < 10; ++trial)
    {
        const bool left = trial % 2 == 0;
        SCOPED_TRACE(trial);
        salt::Matrix torso;
        torso.RotateZ(angle(rng));
        torso.RotateX(angle(rng) * 0.3f);
        torso.SetPos(salt::Vector3f(angle(rng), angle(rng), 0.4f));
        link(1).R = torso;
        link(1).p = torso.Pos();
        for (int id = 2; id <= 23; ++id)
        {
            link(id).q = angle(rng);
        }
        nao.ForwardKinematics(1);
        // Copies are needed because the route pass below writes into the same links.
        std::vector<Robot::Link> wholeBody;
        for (int id = 1; id <= 23; ++id)
        {
            wholeBody.push_back(link(id));
        }
        const Robot::TIndex route = nao.FindRoute(LegLink(left, 5));
        for (int id = 2; id <= 23; ++id)
        {
            // A marker no pass can produce here, as the torso stays within about a metre of the
            // origin. Link 1 keeps its pose: the route starts at the torso's child and builds on
            // the torso.
            link(id).p = salt::Vector3f(9, 9, 9);
        }
        nao.ForwardKinematicsAlong(route);
        for (int id = 2; id <= 23; ++id)
        {
            const bool onRoute = std::find(route.begin(), route.end(), id) != route.end();
            const Robot::Link& expected = wholeBody[static_cast<std::size_t>(id - 1)];
            if (!onRoute)
            {
                EXPECT_EQ(link(id).p, salt::Vector3f(9, 9, 9)) << id;
                continue;
            }
            // Compared without tolerance, so both passes must agree to the last bit.
            EXPECT_EQ(link(id).p, expected.p) << id;
            for (int i = 0; i < 4; ++i)
            {
                for (int j = 0; j < 4; ++j)
                {
                    EXPECT_EQ(link(id).R(i, j), expected.R(i, j)) << id << " (" << i << ", " << j << ")";
                }
            }
        }
    }
}

TEST_F(LegIKTest, RefinedSolutionReturnsTheAnglesAndReachesTheAnkle)
{
    std::mt19937 rng(7);
    for (int trial = 0; trial < 20; ++trial)
    {
        const bool left = trial % 2 == 1;
        SCOPED_TRACE(std::string(left ? "left" : "right") + " trial " + std::to_string(trial));
        const RandomLeg leg = PoseRandomLeg(rng, left);
        for (int j = 0; j < 6; ++j)
        {
            // PoseRandomLeg leaves the links at the very answer being sought. Zeroing the angles
            // keeps the solve from starting on it.
            link(LegLink(left, j)).q = 0.0f;
        }
        ASSERT_TRUE(nao.IK_leg(leg.torso, leg.foot, left));
        ExpectLegAngles(left, leg.angles, 1e-3f);
        // The solve also leaves the links posed at its solution. The target is the ankle pose
        // because PoseError compares joint origins.
        EXPECT_LT(PoseError(LegLink(left, 5), AnklePose(leg.foot)), 0.001f);
    }
}

TEST_F(LegIKTest, TheLongerLegsOfRobotTypeOneAreSolvedOnTheirOwnLengths)
{
    // SetUp has already initialised the model with its default type, so Init must run again for
    // the new type to reach the link table.
    nao.SetRobotType(1);
    ASSERT_TRUE(nao.Init());
    ExpectRandomLegsSolvedBack(11, 20, std::hypot(0.13832f, 0.005f), 0.11832f, true);
}

TEST_F(LegIKTest, KickPosesKeepTheirStandardJointAnglesOnLongerLegs)
{
    // A kick's crouch, torso frame (m): feet under the hips, one ahead and raised.
    salt::Matrix leftFoot;
    leftFoot.SetPos(salt::Vector3f(-0.055f, 0.06f, -0.33f));
    salt::Matrix rightFoot;
    rightFoot.SetPos(salt::Vector3f(0.055f, -0.01f, -0.36f));
    const salt::Matrix torso;
    // The call with two feet solves on the standard lengths whatever the robot type, which is why
    // both models are expected to give the same angles.
    nao.IK_leg(torso, leftFoot, rightFoot);
    const boost::shared_array<float> solution = nao.GetIKJointAngle();
    // Entries 12 to 23 cover both legs, so link id sits at index id - 12 below. The angle of the
    // thigh offset is atan(0.005 / 0.12) = 0.0416 on the standard leg and atan(0.005 / 0.13832) =
    // 0.0361 on the longer one; the gap of 0.0055 rad fits the 0.01 allowed.
    const std::vector<float> standard(solution.get() + 12, solution.get() + 24);

    NaoProbe longer;
    longer.SetRobotType(1);
    ASSERT_TRUE(longer.Init());
    longer.IK_leg(torso, leftFoot, rightFoot);
    for (int id = 12; id < 24; ++id)
    {
        // Up to the knee joint's own offset, which differs by 0.3 degrees.
        EXPECT_NEAR(longer.GetIKJointAngle()[id], standard[id - 12], 0.01f) << "link " << id;
    }
}

// Solved on the standard legs, the same swing would put the longer type's feet a centimetre and more from
// where they were asked to be, the support foot out from under the torso: the poses are the type's own.
TEST_F(LegIKTest, OwnLegsPutTheFeetOfALongerTypeWhereAsked)
{
    nao.SetRobotType(3);
    ASSERT_TRUE(nao.Init());
    // A kick's swing (m): the support foot at the origin, the torso over it, the kicking foot ahead, raised.
    salt::Matrix torso;
    torso.SetPos(salt::Vector3f(-0.007f, -0.02f, 0.4f));
    salt::Matrix leftFoot;
    leftFoot.SetPos(salt::Vector3f(-0.12f, 0.1f, 0.05f));
    const salt::Matrix rightFoot;
    for (const bool own : {true, false})
    {
        SCOPED_TRACE(own ? "own legs" : "standard legs");
        if (own)
        {
            nao.IK_ownLegs(torso, leftFoot, rightFoot);
        }
        else
        {
            nao.IK_leg(torso, leftFoot, rightFoot);
        }
        const boost::shared_array<float> solution = nao.GetIKJointAngle();
        // Both solutions are copied out before PoseLeg poses the model with them. The miss is then
        // measured on this type's real link lengths, at the centre of mass, the point at which the
        // targets are given.
        const std::vector<float> angles(solution.get(), solution.get() + 24);
        float left[6];
        float right[6];
        for (int j = 0; j < 6; ++j)
        {
            left[j] = angles[LegLink(true, j)];
            right[j] = angles[LegLink(false, j)];
        }
        const float leftMiss = (PoseLeg(torso, true, left).Pos() - leftFoot.Pos()).Length();
        const float rightMiss = (PoseLeg(torso, false, right).Pos() - rightFoot.Pos()).Length();
        if (own)
        {
            EXPECT_LT(leftMiss, 1e-4f);
            EXPECT_LT(rightMiss, 1e-4f);
        }
        else
        {
            EXPECT_GT(leftMiss, 0.01f);
            EXPECT_GT(rightMiss, 0.01f);
        }
    }
}

TEST_F(LegIKTest, NumericalSolveConvergesFromTheZeroPose)
{
    const float angles[6] = {-0.2f, 0.1f, -0.5f, -0.9f, 0.4f, -0.1f};
    const salt::Matrix torso;
    PoseLeg(torso, true, angles);
    // The numerical solver aims the link's own origin, so the target is read straight from the
    // link, without the shift to the centre of mass.
    salt::Matrix target = link(22).R;
    target.SetPos(link(22).p);

    const float zero[6] = {0, 0, 0, 0, 0, 0};
    PoseLeg(torso, true, zero);
    // The start has to be clearly off the target, or the check after the solve would prove
    // nothing.
    ASSERT_GT(PoseError(22, target), 0.1f);
    EXPECT_TRUE(nao.InverseKinematics(22, target));
    EXPECT_LT(PoseError(22, target), 0.001f);
}

TEST_F(LegIKTest, StretchedBeyondReachGivesTheStraightKneeSolution)
{
    // Ankle point 0.01 below the reach of the straight left leg, right under the hip.
    const salt::Matrix torso;
    const float C = kA + kB + 0.01f;
    salt::Matrix foot;
    // With no rotation, AnklePose adds kE back, so the ankle ends up exactly C = 0.2301041 below
    // the hip.
    foot.SetPos(kDl - salt::Vector3f(0, 0, C) - kE);

    ASSERT_TRUE(nao.IK_leg(HipPose(torso, kDl), kA, kB, AnklePose(foot), true));
    const boost::shared_array<float> q = nao.GetIKJointAngle();
    EXPECT_NEAR(q[18], 0.0356f, 2e-4f);
    EXPECT_NEAR(q[20], 0.0033f, 2e-4f);
    // Hip pitch, knee and ankle pitch all turn about x, so they must sum to zero for the foot to
    // stay parallel to the torso: -0.0389 + 0.0356 + 0.0033 = 0.
    EXPECT_NEAR(q[16], -(q[18] + q[20]), 1e-5f);
    EXPECT_NEAR(q[16], -0.0389f, 3e-4f);
    EXPECT_NEAR(q[12], 0.0f, 1e-5f);
    EXPECT_NEAR(q[14], 0.0f, 1e-5f);
    EXPECT_NEAR(q[22], 0.0f, 1e-5f);
}

TEST_F(LegIKTest, UnconvergedRefinementFailsAndKeepsTheClosedFormAngles)
{
    // Out of reach: the closed form straightens the leg, the refinement cannot close the last 0.01.
    const salt::Matrix torso;
    salt::Matrix foot;
    foot.SetPos(kDl - salt::Vector3f(0, 0, kA + kB + 0.01f) - kE);
    // Fetches the closed-form angles for comparison, since this call does no refinement. The same
    // foot serves for both legs because only the left result is read. It runs before the capture
    // so that its own output cannot mix in.
    nao.IK_leg(torso, foot, foot);
    float closedForm[6];
    for (int j = 0; j < 6; ++j)
    {
        closedForm[j] = nao.GetIKJointAngle()[LegLink(true, j)];
    }

    testing::internal::CaptureStderr();
    EXPECT_FALSE(nao.IK_leg(torso, foot, true));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "numerical method failed: leg -- 1\n");
    ExpectLegAngles(true, closedForm, 0.0f);
}

TEST_F(LegIKTest, AnkleTooCloseToTheHipFails)
{
    const float sentinel[6] = {0.11f, 0.12f, 0.13f, 0.14f, 0.15f, 0.16f};
    for (int j = 0; j < 6; ++j)
    {
        // Writing through the returned array changes the model's own table, so a solver that
        // stored anything before failing would overwrite these values.
        nao.GetIKJointAngle()[LegLink(false, j)] = sentinel[j];
    }
    const salt::Vector3f hipPoint(0.055f, -0.01f, -0.115f);
    // The ankle cannot come nearer to the hip than kA - kB = 0.0201. At 0.01 the cosine of the
    // knee bend would be (0.0001 - 0.014425 - 0.01) / (2 * 0.01201) = -1.013, and at 0 it would be
    // -1.017, so no angle exists.
    for (float distance : {0.0f, 0.01f})
    {
        salt::Matrix hip;
        hip.SetPos(hipPoint);
        salt::Matrix ankle;
        ankle.SetPos(hipPoint - salt::Vector3f(0, 0, distance));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(nao.IK_leg(hip, kA, kB, ankle, false));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "cosKneePitch <= -1.0\n");
        ExpectLegAngles(false, sentinel, 0.0f);
    }
    salt::Matrix foot;
    foot.SetPos(hipPoint - kE);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(nao.IK_leg(salt::Matrix(), foot, false));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cosKneePitch <= -1.0\nanalytic method failed: leg -- 0\n");
}

TEST_F(LegIKTest, MirroredPoseGivesMirroredRightLegSolution)
{
    std::mt19937 rng(99);
    for (int trial = 0; trial < 10; ++trial)
    {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const RandomLeg leg = PoseRandomLeg(rng, true);
        const salt::Matrix hip = HipPose(leg.torso, kDl);
        const salt::Matrix ankle = AnklePose(leg.foot);

        ASSERT_TRUE(nao.IK_leg(hip, kA, kB, ankle, true));
        ASSERT_TRUE(nao.IK_leg(MirrorX(hip), kA, kB, MirrorX(ankle), false));
        const boost::shared_array<float> q = nao.GetIKJointAngle();
        // Mirroring in x reverses a turn about y, so both rolls change sign. Turns about x keep
        // theirs, and so does the hip yaw-pitch, whose axis is itself mirrored between the legs.
        const float sign[6] = {1, -1, 1, 1, 1, -1};
        for (int j = 0; j < 6; ++j)
        {
            EXPECT_NEAR(q[LegLink(false, j)], sign[j] * q[LegLink(true, j)], 1e-4f) << "joint " << j;
        }
    }
}

TEST_F(LegIKTest, TwoLegCallWritesTheLegThatHasASolution)
{
    const float angles[6] = {-0.1f, 0.05f, -0.4f, -0.8f, 0.4f, -0.05f};
    const salt::Matrix torso;
    const salt::Matrix leftFoot = PoseLeg(torso, true, angles);
    for (int j = 0; j < 6; ++j)
    {
        nao.GetIKJointAngle()[LegLink(false, j)] = 0.5f;
    }
    // The right foot's ankle point on the right hip point: no knee angle serves.
    salt::Matrix rightFoot;
    rightFoot.SetPos(salt::Vector3f(0.055f, -0.01f, -0.115f) - kE);

    testing::internal::CaptureStderr();
    nao.IK_leg(torso, leftFoot, rightFoot);
    // Only the solver's own line appears, without the "analytic method failed" line that the call
    // for a single leg adds.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "cosKneePitch <= -1.0\n");
    ExpectLegAngles(true, angles, 1e-4f);
    const float kept[6] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    ExpectLegAngles(false, kept, 0.0f);
}

TEST_F(LegIKTest, LegJointSpeedsGoToTheSpeedTable)
{
    const float angles[6] = {-0.1f, 0.05f, -0.4f, -0.8f, 0.4f, -0.05f};
    PoseLeg(salt::Matrix(), false, angles);
    const boost::shared_array<float> q = nao.GetIKJointAngle();
    for (int i = 0; i <= 23; ++i)
    {
        // A known value in every angle slot exposes any speed written to the wrong table.
        q[i] = 0.25f;
    }
    const salt::Vector3f footVel(0.02f, 0.05f, 0.1f);
    const salt::Vector3f footAngVel(0.0f, 0.3f, 0.0f);
    const salt::Vector3f zero(0, 0, 0);
    nao.CalcLegJointVel(zero, zero, footVel, footAngVel, false);
    for (int i = 0; i <= 23; ++i)
    {
        EXPECT_EQ(q[i], 0.25f) << "angle entry " << i;
    }
    // Driving the joints at these speeds moves the ankle at the requested velocity.
    const boost::shared_array<float> speed = nao.GetIKJointVel();
    for (int i = 1; i <= 23; ++i)
    {
        link(i).dq = speed[i];
    }
    // ForwardVelocity passes motion on from the torso, so the torso must be at rest here, as it
    // was assumed to be when the speeds were solved.
    link(1).v = zero;
    link(1).w = zero;
    nao.ForwardVelocity(1);
    ExpectVectorNear(link(23).v, footVel, 1e-4f);
    ExpectVectorNear(link(23).w, footAngVel, 1e-4f);
    // Solving the right leg leaves the left ankle roll without speed.
    EXPECT_EQ(speed[22], 0.0f);
}
