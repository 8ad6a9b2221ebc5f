/*
 * Hands the interfaces to a member that derived behaviours write through.
 */
#include "BehaviorControl/BehaviorControl.h"

BehaviorControl::BehaviorControl(BehaviorControlInterfaces const& interfaces)
    : Module(), mInterfaces(interfaces)
{
}

BehaviorControl::~BehaviorControl() = default;
