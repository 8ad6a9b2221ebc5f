/*
 * Starts a key frame with no time limits and no driven joint, and logs the zeroed values.
 */
#include "Trainer_Client/state.h"

#include "Utilities/LogStream.h"

state::state() : min_time(-1.0), max_time(-1.0), angle{}, gain{}, precision{}, important{}
{
    for (int i = 0; i < kTrainerJointCount; ++i)
    {
        trainerLog() << angle[i] << " " << gain[i] << " " << precision[i] << " " << important[i] << std::endl;
    }
}
