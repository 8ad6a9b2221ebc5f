// Text of one joint velocity in the joint command, as the standard stream would write it.
#pragma once

#include <string>

// Appends value in the stream's default notation (six significant digits, trailing zeros dropped).
// Values of at most three decimals below 1000 in magnitude, which are nearly all, are written without a
// stream; every other value goes through the C library's own "%g".
void AppendVelocityText(std::string& out, float value);
