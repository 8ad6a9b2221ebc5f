#include "HeadControl/HeadMotionRequest.h"

HeadMotionRequest::HeadMotionRequest() : pitch(0.0f), yaw(0.0f), headMotionType(AutoMode)
{
}
