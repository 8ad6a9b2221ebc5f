/*
 * Starts in AutoMode with zero targets and no hold.
 */
#include "HeadControl/HeadMotionRequest.h"

HeadMotionRequest::HeadMotionRequest()
    : pitch(0.0f), yaw(0.0f), headMotionType(AutoMode), hold(false), holdPitch(0.0f), holdYaw(0.0f)
{
}
