// One key frame of a trainer motion: per-joint targets, limits and tolerances, and how long it lasts.
#pragma once

#include "Trainer_Client/trainer_common.h"

class state
{
  public:
    state();

    double min_time;                     // s the state lasts at least once reached; negative: no minimum
    double max_time;                     // s after which the state ends regardless; 0 or negative: none
    float angle[kTrainerJointCount];     // degrees, target per trainer joint
    float gain[kTrainerJointCount];      // degrees, per-cycle limit of the velocity rule
    float precision[kTrainerJointCount]; // rad/s, a joint counts as reached below this commanded speed
    bool important[kTrainerJointCount];  // only these joints are driven and tested
};
