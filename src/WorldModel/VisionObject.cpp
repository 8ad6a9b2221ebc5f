/*
 * Converts between object ids and the simulator's names for them. Player ids lie in blocks of five
 * per uniform number, which PlayerVisionObject composes and PlayerPointName takes apart again, so
 * both must keep the same layout and limb order.
 */
#include "WorldModel/VisionObject.h"

#include <cassert>

namespace
{
const char* const LANDMARK_NAMES[VISION_LANDMARK_COUNT] = {"F1L", "F1R", "F2L", "F2R",
                                                           "G1L", "G1R", "G2L", "G2R"};
const char* const LIMB_WORDS[VISION_POINTS_PER_PLAYER] = {"HEAD", "LEFTARM", "RIGHTARM", "LEFTFOOT",
                                                          "RIGHTFOOT"};

VisionObject PlayerVisionObject(int first, int unum, int limb)
{
    assert(unum >= 1 && unum <= 11 && limb >= 0 && limb < VISION_POINTS_PER_PLAYER);
    // Teammate 3's left foot: 9 + 5 * 2 + 3 = 22.
    return static_cast<VisionObject>(first + VISION_POINTS_PER_PLAYER * (unum - 1) + limb);
}

std::string PlayerPointName(const char* team, int offset)
{
    // Id 22 arrives as offset 13: 13 / 5 + 1 = 3 and 13 % 5 = 3, hence TEAMMATE3LEFTFOOT.
    return team + std::to_string(offset / VISION_POINTS_PER_PLAYER + 1) +
           LIMB_WORDS[offset % VISION_POINTS_PER_PLAYER];
}
} // namespace

VisionObject TeammateVisionObject(int unum, int limb)
{
    return PlayerVisionObject(VO_FIRST_TEAMMATE, unum, limb);
}

VisionObject OpponentVisionObject(int unum, int limb)
{
    return PlayerVisionObject(VO_FIRST_OPPONENT, unum, limb);
}

std::string VisionObjectName(VisionObject id)
{
    // VO_UNKNOWN, 119, ends here too and gets an empty name.
    if (id < VO_F1L || id >= VISION_OBJECT_COUNT)
    {
        return std::string();
    }
    if (id < VISION_LANDMARK_COUNT)
    {
        return LANDMARK_NAMES[id];
    }
    if (id == VO_BALL)
    {
        return "B";
    }
    if (id < VO_FIRST_OPPONENT)
    {
        return PlayerPointName("TEAMMATE", id - VO_FIRST_TEAMMATE);
    }
    return PlayerPointName("OPPONENT", id - VO_FIRST_OPPONENT);
}
