/*
 * Provides the instantiation that the header's extern declaration leaves to one place.
 */
#include "HeadControl/Range.h"

template class Range<float>;
