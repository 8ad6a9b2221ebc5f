/*
 * Gives the base class a null output, so whatever is inserted is dropped.
 */
#include "Utilities/LogNull.h"

LogNull::LogNull() : LogStream(nullptr, true)
{
}

LogNull::~LogNull() = default;
