/*
 * Tests one cycle's values and keeps no state; taker 0 gives false.
 */
#include "BehaviorControl/SetPlay/SetPlayReceiver.h"

bool SetPlayReceiver::Receives(Cycle const& cycle)
{
    return cycle.playOn && cycle.taker != 0 && cycle.taker != cycle.self && cycle.ourNearest == cycle.taker &&
           cycle.ourSecond == cycle.self;
}
