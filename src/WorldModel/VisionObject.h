// Identities of the 119 objects the camera can report: landmarks, the ball and five points per player.
#pragma once

#include <string>

enum VisionObject
{
    VO_F1L = 0, // corner flag (-L/2, +W/2)
    VO_F1R = 1, // corner flag (+L/2, +W/2)
    VO_F2L = 2, // corner flag (-L/2, -W/2)
    VO_F2R = 3, // corner flag (+L/2, -W/2)
    VO_G1L = 4, // own goal post, y = +G/2
    VO_G1R = 5, // opponent goal post, y = +G/2
    VO_G2L = 6, // own goal post, y = -G/2
    VO_G2R = 7, // opponent goal post, y = -G/2
    VO_BALL = 8,
    VO_FIRST_TEAMMATE = 9,  // 9 + 5 (unum - 1) + body point
    VO_FIRST_OPPONENT = 64, // 64 + 5 (unum - 1) + body point
    VO_UNKNOWN = 119        // no object: a name outside the table
};

// Number of real objects, ids 0..118.
constexpr int VISION_OBJECT_COUNT = 119;
// Number of landmarks, ids 0..7.
constexpr int VISION_LANDMARK_COUNT = 8;
// Body points per player: head, left arm, right arm, left foot, right foot.
constexpr int VISION_POINTS_PER_PLAYER = 5;

// Id of body point `limb` (0..4) of the teammate or opponent with uniform number `unum` (1..11).
VisionObject TeammateVisionObject(int unum, int limb);
VisionObject OpponentVisionObject(int unum, int limb);

// The name under which the simulator reports the object ("F1L", "B", "TEAMMATE3LEFTFOOT", ...).
std::string VisionObjectName(VisionObject id);
