/*
 * Borrows std::cerr as the output; constructing the log already writes the banner there.
 */
#include "Utilities/LogStdErr.h"

#include <iostream>

LogStdErr::LogStdErr() : LogStream(&std::cerr, true)
{
}

LogStdErr::~LogStdErr() = default;
