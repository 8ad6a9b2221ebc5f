/*
 * Maps trainer joint indices to effector names, perceptor names and link ids, and hands out the
 * trainer's log. Both name tables share one index order, so reordering one means reordering the
 * other.
 */
#include "Trainer_Client/trainer_common.h"

#include <iostream>

#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"

char const* const joint_number_to_name[kTrainerNameCount] = {
    "rae1", "lae1", "rae2", "lae2", "rae3", "lae3", "rae4", "lae4", "rle1", "lle1", "rle2",
    "lle2", "rle3", "lle3", "rle4", "lle4", "rle5", "lle5", "rle6", "lle6", "he1",  "he2"};

namespace
{
char const* const kPerceptorNames[kTrainerNameCount] = {
    "raj1", "laj1", "raj2", "laj2", "raj3", "laj3", "raj4", "laj4", "rlj1", "llj1", "rlj2",
    "llj2", "rlj3", "llj3", "rlj4", "llj4", "rlj5", "llj5", "rlj6", "llj6", "hj1",  "hj2"};
} // namespace

// Swaps the sides within each pair: 0 gives link 5, 1 gives 4, 18 gives 23 and 19 gives 22.
int transJointAngle(int i)
{
    // Link ids pair left (even) before right (odd) from 4 on; the trainer pairs right before left.
    return i % 2 != 0 ? i + 3 : i + 5;
}

void joint_name_to_number(std::string const& name, int& number)
{
    for (int i = 0; i < kTrainerNameCount; ++i)
    {
        if (name == kPerceptorNames[i])
        {
            number = i;
            return;
        }
    }
    std::cerr << "joint_name_to_number" << std::endl;
}

LogStream& trainerLog()
{
    return StaticModule<Logger>::getInstance()["TrainerLog"];
}
