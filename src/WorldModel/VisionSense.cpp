/*
 * A new record starts as not seen, in distance and angles.
 */
#include "WorldModel/VisionSense.h"

VisionSense::VisionSense() : distance(NOT_SEEN), theta(NOT_SEEN), phi(NOT_SEEN)
{
}
