/*
 * Builds the body as a tree of links, poses it, and finds leg joint angles and speeds for wanted
 * torso and foot motions. SetRobotType changes a few body dimensions, SetupLinks turns them into
 * joint offsets and leg lengths, and SetupRobotPartInfo then derives the part poses from the
 * links. The leg solvers share one closed-form solution and leave their answers in IKJointAngle,
 * indexed by JointId; one overload also refines them numerically through the links. SetRobotType
 * therefore has to come before SetupLinks, and SetupLinks before any solving.
 */
#include "RobotModel/Nao.h"

#include <cmath>
#include <iostream>
#include <vector>

#include "Utilities/Logger.h"
#include "salt/gmath.h"

namespace
{

// What the simulator's robot types change of the standard body (m, in its robot-type table): longer legs
// move the thigh's centre down from the hip joint and the ankle joint down from the shank's centre.
struct BodyType
{
    float halfHipWidth;
    float hipToThighCoM;
    float shankCoMToAnkle;
    float upperArmToElbow;
};
// The row index is the type number, so the order of the rows matters. Types 2 and 4 have the
// standard dimensions because this table holds lengths only.
const BodyType kBodyTypes[] = {
    {0.055f, -0.04f, -0.055f, 0.07f},                           // 0: standard
    {0.055f, -0.05832f, -0.07332f, 0.10664f},                   // 1: longer legs and arms
    {0.055f, -0.04f, -0.055f, 0.07f},                           // 2: other ankle motors
    {0.072954143f, -0.067868424f, -0.082868424f, 0.125736848f}, // 3: longer still, wider hip
    {0.055f, -0.04f, -0.055f, 0.07f},                           // 4: toes
};
// Cosine of the 45-degree tilt of the hip yaw-pitch axis.
const float kHipAxisCos = 0.7071f;
// Kept in double, so the comparisons and half-turn shifts in WrapQuarter are computed in double
// and rounded to float once.
const double kPi = 3.14159265358979323846;

// Shoulder and hip anchors are stored for the right side, where x is positive; this gives their
// left twins.
salt::Vector3f MirrorX(salt::Vector3f const& v)
{
    return salt::Vector3f(-v.x(), v.y(), v.z());
}
// Used for the hip yaw-pitch axis. Mirroring a rotation across x keeps the axis' x and negates its
// y and z, and y is 0 here. Equal yaw-pitch angles therefore move the two legs as mirror images.
salt::Vector3f MirrorZ(salt::Vector3f const& v)
{
    return salt::Vector3f(v.x(), v.y(), -v.z());
}

// The joint argument counts from 0 at the hip yaw-pitch to 5 at the ankle roll and is not
// range-checked. LegLink(true, 3) is LeftKnee, 18.
int LegLink(bool left, int joint)
{
    return (left ? JointId::kLeftLeg : JointId::kRightLeg)[joint];
}

float SignOrZero(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

// Folds an angle beyond a quarter turn back by a half turn, once.
float WrapQuarter(float angle)
{
    // For example 100 degrees becomes -80. The result is a different rotation, so it suits only
    // angles whose half-turn ambiguity is settled elsewhere in the formulas.
    if (angle > kPi / 2)
    {
        return static_cast<float>(angle - kPi);
    }
    if (angle < -kPi / 2)
    {
        return static_cast<float>(angle + kPi);
    }
    return angle;
}

// One row of a link table; b follows from anchor and the centres of mass.
struct LinkRow
{
    int id;
    char const* name;
    char const* effectorName;
    // Mother, child and sister are link ids, with 0 for none. A link's children are its child and
    // then that child's sisters in turn.
    int mother;
    int child;
    int sister;
    salt::Vector3f a;
    // The standard left elbow has anchor (0.01, 0.07, 0.009), its own c is zero and the upper
    // arm's is (-0.01, 0.02, 0), so b is (0, 0.09, 0.009): the sideways shifts cancel.
    salt::Vector3f anchor;
    salt::Vector3f c;
    float m;
};

void FillChain(boost::shared_array<Robot::Link> const& chain, std::vector<LinkRow> const& rows)
{
    for (const LinkRow& row : rows)
    {
        Robot::Link& link = chain[row.id];
        link.name = row.name;
        // The head chain passes null here, which leaves the link's effector name as it was.
        if (row.effectorName != nullptr)
        {
            link.effectorName = row.effectorName;
        }
        link.mother = row.mother;
        link.child = row.child;
        link.sister = row.sister;
        link.a = row.a;
        link.c = row.c;
        link.q = 0.0f;
        link.m = row.m;
    }
    // The joint sits at its anchor, measured from the mother's centre of mass.
    for (const LinkRow& row : rows)
    {
        // This needs a second pass because a mother's c must already be stored, and a row may
        // precede its mother's: the head, 2, is listed before the neck, 3.
        Robot::Link& link = chain[row.id];
        const salt::Vector3f motherCoM = row.mother == 0 ? salt::Vector3f() : chain[row.mother].c;
        link.b = row.anchor - link.c + motherCoM;
    }
}

} // namespace

Nao::Nao()
    : footMass(0.2f), footCoM(0.0f, 0.03f, -0.03f), anklePitchAnchor(0.0f, -0.01f, -0.055f),
      anklePitchMass(0.125f), shankMass(0.225f), kneeAnchor(0.0f, 0.005f, -0.125f), thighMass(0.275f),
      thighCoM(0.0f, 0.01f, -0.04f), hipYawPitchAxis(-0.7071f, 0.0f, 0.7071f),
      hipAnchor(0.055f, -0.01f, -0.115f), hipRollAnchor(0.0f, 0.0f, 0.0f), hipYawPitchMass(0.09f),
      hipRollMass(0.125f), torsoMass(1.2171f), torsoStartPos(0.0f, 0.0f, 0.385f),
      neckAnchor(0.0f, 0.0f, 0.09f), neckMass(0.05f), headAnchor(0.0f, 0.0f, 0.065f), headMass(0.35f),
      shoulderAnchor(0.098f, 0.0f, 0.075f), shoulderMass(0.07f), upperArmCoM(0.01f, 0.02f, 0.0f),
      upperArmMass(0.15f), elbowAnchor(0.01f, 0.07f, 0.009f), elbowMass(0.035f),
      lowerArmCoM(0.0f, 0.05f, 0.0f), lowerArmMass(0.2f), NAO_A(0.0f), NAO_B(0.0f), NAO_A0(0.0f),
      NAO_B0(0.0f), kneeOffset(0.0f)
{
    // The range starts at the torso, which is a link and a body part but has no joint of its own.
    jointMin = JointId::First;
    jointMax = JointId::Last;
    partMin = JointId::First;
    partMax = JointId::Last;
}

Nao::~Nao() = default;

// Changes the stored dimensions only; links and leg lengths follow at the next SetupLinks. A type
// outside the table, such as -1 or 5, gets the standard body.
void Nao::SetRobotType(int type)
{
    const int count = static_cast<int>(sizeof(kBodyTypes) / sizeof(kBodyTypes[0]));
    const BodyType& body = kBodyTypes[type >= 0 && type < count ? type : 0];
    hipAnchor.x() = body.halfHipWidth;
    // This is both anchor and centre of mass of the thigh row, so the thigh's own b stays zero and
    // the change shows up in the knee's b. Type 1 moves that b's z from -0.12 to -0.13832.
    thighCoM.z() = body.hipToThighCoM;
    anklePitchAnchor.z() = body.shankCoMToAnkle;
    elbowAnchor.y() = body.upperArmToElbow;
}

void Nao::SetupLinks()
{
    const salt::Vector3f none(0.0f, 0.0f, 0.0f);
    const salt::Vector3f ax(1.0f, 0.0f, 0.0f);
    const salt::Vector3f ay(0.0f, 1.0f, 0.0f);
    const salt::Vector3f az(0.0f, 0.0f, 1.0f);
    const salt::Vector3f headCoM(0.0f, 0.0f, 0.005f);
    const salt::Vector3f shankCoM(0.0f, 0.01f, -0.045f);
    // The torso's children are chained as 12, 13, 3, 4, 5: its child is 12 and each of these names
    // the next as its sister. Changing a link means keeping mother, child and sister consistent.
    const std::vector<LinkRow> body = {
        {1, "j0", "e0", 0, 12, 0, none, none, none, torsoMass},
        {2, "hj2", "he2", 3, 0, 0, ax, headAnchor, headCoM, headMass},
        {3, "hj1", "he1", 1, 2, 4, az, neckAnchor, none, neckMass},
        {4, "laj1", "lae1", 1, 6, 5, ax, MirrorX(shoulderAnchor), none, shoulderMass},
        {5, "raj1", "rae1", 1, 7, 0, ax, shoulderAnchor, none, shoulderMass},
        {6, "laj2", "lae2", 4, 8, 0, az, MirrorX(upperArmCoM), MirrorX(upperArmCoM), upperArmMass},
        {7, "raj2", "rae2", 5, 9, 0, az, upperArmCoM, upperArmCoM, upperArmMass},
        {8, "laj3", "lae3", 6, 10, 0, ay, elbowAnchor, none, elbowMass},
        {9, "raj3", "rae3", 7, 11, 0, ay, MirrorX(elbowAnchor), none, elbowMass},
        {10, "laj4", "lae4", 8, 0, 0, az, lowerArmCoM, lowerArmCoM, lowerArmMass},
        {11, "raj4", "rae4", 9, 0, 0, az, lowerArmCoM, lowerArmCoM, lowerArmMass},
        {12, "llj1", "lle1", 1, 14, 13, MirrorZ(hipYawPitchAxis), MirrorX(hipAnchor), none, hipYawPitchMass},
        {13, "rlj1", "rle1", 1, 15, 3, hipYawPitchAxis, hipAnchor, none, hipYawPitchMass},
        {14, "llj2", "lle2", 12, 16, 0, ay, hipRollAnchor, none, hipRollMass},
        {15, "rlj2", "rle2", 13, 17, 0, ay, hipRollAnchor, none, hipRollMass},
        {16, "llj3", "lle3", 14, 18, 0, ax, thighCoM, thighCoM, thighMass},
        {17, "rlj3", "rle3", 15, 19, 0, ax, thighCoM, thighCoM, thighMass},
        {18, "llj4", "lle4", 16, 20, 0, ax, kneeAnchor, shankCoM, shankMass},
        {19, "rlj4", "rle4", 17, 21, 0, ax, kneeAnchor, shankCoM, shankMass},
        {20, "llj5", "lle5", 18, 22, 0, ax, anklePitchAnchor, none, anklePitchMass},
        {21, "rlj5", "rle5", 19, 23, 0, ax, anklePitchAnchor, none, anklePitchMass},
        {22, "llj6", "lle6", 20, 0, 0, ay, footCoM, footCoM, footMass},
        {23, "rlj6", "rle6", 21, 0, 0, ay, footCoM, footCoM, footMass},
    };
    FillChain(links, body);
    // The torso has no mother to take a pose from, so its pose must be set before the forward
    // kinematics starts there.
    links[torsoLink].p = torsoStartPos;
    links[torsoLink].R.Identity();

    ForwardKinematics(torsoLink);
    totalMass = TotalMass(torsoLink);
    ActionLog() << "TotalMass : " << totalMass << std::endl;
    TMC = CalcMC(torsoLink);
    ActionLog() << "TMC : " << TMC << std::endl;
    CalcCoM();
    ActionLog() << "CoM : " << CoM << std::endl;

    // Thigh and shank length are the distances between neighbouring joints. On the standard body
    // the knee's b is (0, 0.005, -0.12), about 0.1201 long, and the ankle's is (0, 0, -0.1).
    // Either leg would do, as both use the same rows.
    NAO_A = links[JointId::RightKnee].b.Length();
    NAO_B = links[JointId::LeftAnklePitch].b.Length();
    const BodyType& standard = kBodyTypes[0];
    salt::Vector3f standardThighCoM = thighCoM;
    standardThighCoM.z() = standard.hipToThighCoM;
    salt::Vector3f standardAnkle = anklePitchAnchor;
    standardAnkle.z() = standard.shankCoMToAnkle;
    // The same sums as FillChain makes for knee and ankle, but with the standard dimensions, so
    // these lengths stay the same for every robot type.
    NAO_A0 = (kneeAnchor - shankCoM + standardThighCoM).Length();
    NAO_B0 = (standardAnkle + shankCoM).Length();
    const salt::Vector3f thigh = links[JointId::LeftKnee].b;
    // The knee lies slightly off the thigh's z axis, so hip, knee and ankle are in line at a small
    // non-zero knee angle: atan2(0.005, 0.12), about 0.042 rad, on the standard body.
    kneeOffset = salt::gArcTan2(thigh.y(), -thigh.z());
    NAO_Dl = links[JointId::LeftHipYawPitch].b;
    NAO_Dr = links[JointId::RightHipYawPitch].b;
    // Leads from the foot's centre of mass back to the ankle joint, for use by AnklePose.
    NAO_E = -links[JointId::LeftAnkleRoll].c;
    ActionLog() << "NAO_A: " << NAO_A << std::endl;
    ActionLog() << "NAO_B: " << NAO_B << std::endl;
    ActionLog() << "NAO_Dl: " << NAO_Dl << std::endl;
    ActionLog() << "NAO_Dr: " << NAO_Dr << std::endl;
    ActionLog() << "NAO_E: " << NAO_E << std::endl;

    SetupHeadChain();
}

void Nao::SetupHeadChain()
{
    // Agent frame (x forward, y left, z up): the neck turns about z, the head about y.
    const salt::Vector3f none(0.0f, 0.0f, 0.0f);
    // A separate chain using the same ids as the body. The neck and head anchors have only a z
    // part, so they hold in this frame too; the masses are zero.
    const std::vector<LinkRow> head = {
        {1, "torso", nullptr, 0, 3, 0, none, none, none, 0.0f},
        {3, "neck", nullptr, 1, 2, 0, salt::Vector3f(0, 0, 1), neckAnchor, none, 0.0f},
        {2, "head", nullptr, 3, 0, 0, salt::Vector3f(0, 1, 0), headAnchor, salt::Vector3f(0, 0, 0.005f),
         0.0f},
    };
    FillChain(cameraLinks, head);
    // With the torso at the origin and unturned, the head pose comes out relative to the torso.
    cameraLinks[torsoLink].p.Zero();
    cameraLinks[torsoLink].R.Identity();
    ForwardKinematicsForCamera(torsoLink);
}

void Nao::SetupRobotPartInfo()
{
    parts[torsoLink].name = "torso";
    cameraParts[torsoLink].name = "torso";
    // Reads the link poses, so SetupLinks must have run first.
    PoseParts(links, parts, partMin, partMax);
    LogPose("head Matrix: ", parts[JointId::HeadPitch].matrix);
    LogPose("body Matrix: ", parts[torsoLink].matrix);
    // Only ids 1 to 3 are filled in the camera chain.
    PoseParts(cameraLinks, cameraParts, 1, 3);
    LogPose("Camera Matrix: ", cameraParts[2].matrix);
    LogPose("Body Matrix for camera: ", cameraParts[torsoLink].matrix);
}

// The hip keeps the torso's rotation, because the three hip joint angles are measured from there.
// The standard left hip is at (-0.055, -0.01, -0.115) in the torso's frame.
salt::Matrix Nao::HipPose(salt::Matrix const& torso, bool left) const
{
    salt::Matrix hip = torso;
    hip.SetPos(torso.Transform(left ? NAO_Dl : NAO_Dr));
    return hip;
}

// A foot pose is placed at the foot's centre of mass. An unturned foot at (0, 0, 0.03) has its
// ankle at (0, -0.03, 0.06).
salt::Matrix Nao::AnklePose(salt::Matrix const& foot) const
{
    salt::Matrix ankle = foot;
    ankle.SetPos(foot.Transform(NAO_E));
    return ankle;
}

bool Nao::IK_leg(salt::Matrix const& hip, float A, float B, salt::Matrix const& ankle, bool left)
{
    LogStream& log = ActionLog();
    log << "*****************************IK_leg_Test*************************" << std::endl;
    log << "hip: " << hip << std::endl;
    log << "ankle: " << ankle << std::endl;
    log << "A: " << A << " B: " << B << " left: " << left << std::endl;

    const salt::Matrix invHip = hip.InvertRotationMatrix();
    const salt::Matrix invAnkle = ankle.InvertRotationMatrix();
    log << "invHip: " << invHip << std::endl;
    log << "invAnkle: " << invAnkle << std::endl;

    // The hip joint seen from the ankle, in the foot's frame.
    const salt::Vector3f r = invAnkle.Rotate(hip.Pos() - ankle.Pos());
    float C = r.Length();
    log << "r: " << r << " C: " << C << std::endl;
    // A leg stretched beyond its length gets the straight-knee solution.
    if (C > A + B)
    {
        // The small step below A + B keeps the cosine just under 1, so that an overstretched leg
        // passes the check below instead of being rejected.
        C = A + B - 1e-6f;
    }
    log << "C: " << C << std::endl;

    // Law of cosines, with k as the bend away from a straight leg. For A = 0.12, B = 0.1 and C =
    // 0.1562 the cosine is about 0, a bend of 90 degrees.
    const float cosKnee = (C * C - A * A - B * B) / (2.0f * A * B);
    log << "cosKneePitch: " << cosKnee;
    if (cosKnee >= 1.0f)
    {
        log << std::endl;
        std::cerr << "cosKneePitch >= 1.0" << std::endl;
        return false;
    }
    // Reached when the ankle is too close to the hip for the two lengths. It also catches C = 0,
    // before the division by C below.
    if (cosKnee <= -1.0f)
    {
        log << std::endl;
        std::cerr << "cosKneePitch <= -1.0" << std::endl;
        return false;
    }
    const float k = salt::gArcCos(cosKnee);
    log << " kneePitch: " << k << " default4: " << kneeOffset << std::endl;
    const float knee = kneeOffset - k;
    log << "kneePitch: " << knee << std::endl;

    // Sine rule in the hip-knee-ankle triangle: the angle at the ankle, opposite the thigh. In the
    // 90-degree example it is asin(0.12 / 0.1562), about 50 degrees.
    const float q6a = static_cast<float>(std::asin(std::sin(kPi - k) * A / C));
    const float ankleRoll = -salt::gArcTan2(r.x(), r.z());
    const float anklePitch =
        salt::gArcTan2(r.y(), SignOrZero(r.z()) * salt::gSqrt(r.x() * r.x() + r.z() * r.z())) + q6a;
    log << "q6a: " << q6a << " ankleRoll: " << ankleRoll << " anklePitch: " << anklePitch << std::endl;

    // What is left for the three hip joints once the ankle and knee rotations are undone.
    salt::Matrix M = invHip * ankle;
    // The rotations come off in reverse order of the chain, from the foot upwards; another order
    // would leave a different matrix.
    M.RotateY(-ankleRoll);
    M.RotateX(-anklePitch);
    M.RotateX(-knee);
    log << "R: " << M << std::endl;

    // The two legs differ in the sign of the hip yaw-pitch axis' z (left negated), hence in these signs.
    const float side = left ? 1.0f : -1.0f;
    // Rows 0 and 2 are combined along the yaw-pitch axis, which a turn about that axis leaves
    // unchanged, so the yaw drops out. What stays is the sine and cosine of the pitch times a
    // common factor: cos + sin of the roll on the left, cos - sin on the right.
    float hipPitch = salt::gArcTan2(M(2, 1) + side * M(0, 1), M(2, 2) + side * M(0, 2));
    log << "hipPitch: " << hipPitch << std::endl;
    // A negative common factor puts the arctangent half a turn off, giving 150 degrees for a pitch
    // of -30. Folding restores it, and dividing by its cosine below then gives that factor its
    // right sign.
    hipPitch = WrapQuarter(hipPitch);
    log << "hipPitch: " << hipPitch << std::endl;
    const float cosHipPitch = salt::gCos(hipPitch);
    log << "cosHipPitch: " << cosHipPitch << std::endl;
    // Right leg: first sum "sub", second "add"; the left leg the other way round.
    const float first = (M(2, 2) + side * M(0, 2)) / cosHipPitch;
    const float second = M(0, 0) + side * M(2, 0);
    const float cosHipYaw = (M(0, 0) - side * M(2, 0)) / first;
    const float sinHipYaw = M(1, 0) / (first * (-side * kHipAxisCos));
    if (left)
    {
        log << "addCSHipRoll: " << first << " subCSHipRoll: " << second << std::endl;
    }
    else
    {
        log << "subCSHipRoll: " << first << " addCSHipRoll: " << second << std::endl;
    }
    const float hipYaw = WrapQuarter(salt::gArcTan2(sinHipYaw, cosHipYaw));
    log << "cosHipYaw: " << cosHipYaw << " sinHipYaw: " << sinHipYaw << std::endl;
    const float add = left ? first : second;
    const float sub = left ? second : first;
    // These are twice the cosine and sine, and the arctangent cancels the 2. A roll of 20 degrees
    // has add 1.282 and sub 0.598, hence 0.684 over 1.879.
    const float cosHipRoll = add + sub;
    const float sinHipRoll = add - sub;
    const float rawHipRoll = salt::gArcTan2(sinHipRoll, cosHipRoll);
    log << "hipYaw: " << hipYaw << " cosHipRoll: " << cosHipRoll << " sinHipRoll: " << sinHipRoll
        << " hipRoll: " << rawHipRoll << std::endl;
    const float hipRoll = WrapQuarter(rawHipRoll);
    log << "hipRoll: " << hipRoll << std::endl;

    // The order must match kLeftLeg and kRightLeg. Nothing is stored before this point, so a
    // failed solve leaves the leg's previous angles in place.
    const float solution[JointId::kLegJoints] = {hipYaw, hipRoll, hipPitch, knee, anklePitch, ankleRoll};
    for (int joint = 0; joint < JointId::kLegJoints; ++joint)
    {
        IKJointAngle[LegLink(left, joint)] = solution[joint];
    }
    log << (left ? "left: " : "right: ") << hipYaw << " " << hipRoll << " " << hipPitch << " " << knee << " "
        << anklePitch << " " << ankleRoll << std::endl;
    return true;
}

bool Nao::IK_leg(salt::Matrix const& torso, salt::Matrix const& foot, bool left)
{
    links[torsoLink].R = torso;
    links[torsoLink].p = torso.Pos();
    const salt::Matrix ankle = AnklePose(foot);
    if (!IK_leg(HipPose(torso, left), NAO_A, NAO_B, ankle, left))
    {
        std::cerr << "analytic method failed: leg -- " << (left ? 1 : 0) << std::endl;
        return false;
    }
    for (int joint = 0; joint < JointId::kLegJoints; ++joint)
    {
        const int id = LegLink(left, joint);
        // The closed-form angles are the starting point of the numerical refinement, which works
        // on the links.
        links[id].q = IKJointAngle[id];
    }
    const int end = LegLink(left, JointId::kLegJoints - 1);
    // The refinement reads only the leg's own poses.
    ForwardKinematicsAlong(Route(end));
    if (!InverseKinematics(end, ankle))
    {
        // The closed-form angles stay the answer of record.
        std::cerr << "numerical method failed: leg -- " << (left ? 1 : 0) << std::endl;
        // Here IKJointAngle already holds the new closed-form angles, whereas after an analytic
        // failure it still holds the old ones. Both cases return false.
        return false;
    }
    for (int joint = 0; joint < JointId::kLegJoints; ++joint)
    {
        const int id = LegLink(left, joint);
        IKJointAngle[id] = links[id].q;
    }
    return true;
}

// Takes the ankle joint's pose directly, so no foot offset is applied, and it leaves the links
// alone.
bool Nao::IK_ankle(salt::Matrix const& torso, salt::Matrix const& ankle, bool left)
{
    return IK_leg(HipPose(torso, left), NAO_A, NAO_B, ankle, left);
}

void Nao::IK_leg(salt::Matrix const& torso, salt::Matrix const& leftFoot, salt::Matrix const& rightFoot)
{
    // Uses the standard leg lengths for every robot type, while the hip positions are those of the
    // current body.
    SolveBothLegs(torso, leftFoot, rightFoot, NAO_A0, NAO_B0);
}

void Nao::IK_ownLegs(salt::Matrix const& torso, salt::Matrix const& leftFoot, salt::Matrix const& rightFoot)
{
    SolveBothLegs(torso, leftFoot, rightFoot, NAO_A, NAO_B);
}

void Nao::SolveBothLegs(salt::Matrix const& torso, salt::Matrix const& leftFoot,
                        salt::Matrix const& rightFoot, float A, float B)
{
    links[torsoLink].R = torso;
    links[torsoLink].p = torso.Pos();
    // The results are not passed on: a leg that cannot be solved keeps its earlier angles, and the
    // other is still solved. Only the torso link is moved, not the leg links.
    IK_leg(HipPose(torso, true), A, B, AnklePose(leftFoot), true);
    IK_leg(HipPose(torso, false), A, B, AnklePose(rightFoot), false);
}

void Nao::CalcLegJointVel(salt::Vector3f const& torsoVel, salt::Vector3f const& torsoAngVel,
                          salt::Vector3f const& footVel, salt::Vector3f const& footAngVel, bool left)
{
    const int end = LegLink(left, JointId::kLegJoints - 1);
    const TIndex route = FindRoute(end);
    // Removes the motion the foot gets from the torso. With the torso turning at 1 rad/s about z
    // and a still foot at x = -0.055 from it, the leg must supply 0.055 m/s along y. The link
    // positions must be current, since they are read here and not recomputed.
    const salt::Vector3f v = footVel - torsoVel - torsoAngVel.Cross(links[end].p - links[torsoLink].p);
    const salt::Vector3f w = footAngVel - torsoAngVel;
    const float twist[6] = {v.x(), v.y(), v.z(), w.x(), w.y(), w.z()};
    std::vector<float> speeds(route.size(), 0.0f);
    if (!SolveRouteSpeeds(route, twist, speeds.data()))
    {
        // Without a solution the previous speeds stay in IKJointVel.
        return;
    }
    for (size_t k = 0; k < route.size(); ++k)
    {
        IKJointVel[route[k]] = speeds[k];
    }
}
