// Start-up check of the configured values that go into commands or physics, so that a bad one ends the
// agent before it plays rather than in the middle of a match.
#pragma once

#include <string>

#include "Module/SolutionRequest.h"

class ConfigurationCheck
{
  public:
    // Both formations for every uniform number (the server may assign another one than asked for), the
    // field sizes, the walking values of the goalkeeper and of the field players and those of our own walk
    // for every robot type, and the seven module solutions. The first bad value is named with its key on
    // standard error and ends the process with status 1; a missing key ends it as every lookup does.
    static void checkStartup();

    // Three finite decimal numbers "x y rotation" between blanks, and nothing else.
    static bool isFormationPlace(std::string const& text);
    // One finite decimal number above 0, between blanks.
    static bool isPositiveNumber(std::string const& text);
    // One integer between blanks that is -1 or names a solution of the module kind.
    static bool isKnownSolution(SolutionRequest::ModuleID id, std::string const& text);
};
