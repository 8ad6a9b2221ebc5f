/*
 * Starts a message with time and direction at zero.
 */
#include "WorldModel/HearInfo.h"

HearInfo::HearInfo() : time(0.0f), direction(0.0f)
{
}

HearInfo::~HearInfo() = default;
