/*
 * Borrows std::cout as the output; the banner follows the infoOn announcement on that stream.
 */
#include "Utilities/LogStdOut.h"

#include <iostream>

LogStdOut::LogStdOut() : LogStream(&std::cout, true)
{
}

LogStdOut::~LogStdOut() = default;
