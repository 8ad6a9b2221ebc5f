/*
 * Reads the cycle counter afresh from the world model's Self.
 */
#include "Action/MotionCycle.h"

#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"

int CurrentMotionCycle()
{
    return StaticModule<WorldModel>::getInstance().getSelf().CurrentCycle;
}
