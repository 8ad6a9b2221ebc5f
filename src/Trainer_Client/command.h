// The joint speeds that the trainer's player sends for one cycle.
#pragma once

#include "Trainer_Client/trainer_common.h"

class command
{
  public:
    command() : power{} {}

    float power[kTrainerJointCount]; // rad/s, per trainer joint
};
