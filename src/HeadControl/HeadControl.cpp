/*
 * Passes the references to the shared records on to the interfaces base.
 */
#include "HeadControl/HeadControl.h"

HeadControl::HeadControl(HeadControlInterfaces const& interfaces) : HeadControlInterfaces(interfaces)
{
}

HeadControl::~HeadControl() = default;
