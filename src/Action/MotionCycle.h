// The clock by which the motion engines time their phases: the agent's processed perception count.
#pragma once

int CurrentMotionCycle();
