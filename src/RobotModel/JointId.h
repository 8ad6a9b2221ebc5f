// The program-wide joint index: the link ids of the Nao body model, with the perceptor name of each joint.
#pragma once

namespace JointId
{
// From LeftShoulder on, even ids are on the left and the right twin of a joint is the next id.
enum : int
{
    Torso = 1,             // j0, no joint
    HeadPitch = 2,         // hj2
    NeckYaw = 3,           // hj1
    LeftShoulder = 4,      // laj1, about x
    RightShoulder = 5,     // raj1
    LeftUpperArm = 6,      // laj2, about z
    RightUpperArm = 7,     // raj2
    LeftElbow = 8,         // laj3, about y
    RightElbow = 9,        // raj3
    LeftLowerArm = 10,     // laj4, about z
    RightLowerArm = 11,    // raj4
    LeftHipYawPitch = 12,  // llj1
    RightHipYawPitch = 13, // rlj1
    LeftHipRoll = 14,      // llj2
    RightHipRoll = 15,     // rlj2
    LeftHipPitch = 16,     // llj3
    RightHipPitch = 17,    // rlj3
    LeftKnee = 18,         // llj4
    RightKnee = 19,        // rlj4
    LeftAnklePitch = 20,   // llj5
    RightAnklePitch = 21,  // rlj5
    LeftAnkleRoll = 22,    // llj6
    RightAnkleRoll = 23,   // rlj6

    First = Torso,
    FirstArm = LeftShoulder,
    FirstLeg = LeftHipYawPitch,
    Last = RightAnkleRoll
};

// The joints of the arms and legs, which the key-frame tables drive row by row from FirstArm on.
constexpr int kLimbJoints = Last - FirstArm + 1;
constexpr int kArmJoints = FirstLeg - FirstArm;
constexpr int kLegJoints = 6;
// Each leg from the hip down to the ankle roll.
constexpr int kLeftLeg[kLegJoints] = {LeftHipYawPitch, LeftHipRoll,    LeftHipPitch,
                                      LeftKnee,        LeftAnklePitch, LeftAnkleRoll};
constexpr int kRightLeg[kLegJoints] = {RightHipYawPitch, RightHipRoll,    RightHipPitch,
                                       RightKnee,        RightAnklePitch, RightAnkleRoll};
} // namespace JointId
