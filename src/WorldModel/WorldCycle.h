// The length of one world update: the server perceives and steps 50 times a second.
#pragma once

namespace WorldCycle
{
constexpr float kSeconds = 0.02f; // s
} // namespace WorldCycle
