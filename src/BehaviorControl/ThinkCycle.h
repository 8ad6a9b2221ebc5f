// The length of one think cycle of the match behaviour: the server perceives and steps 50 times a second.
#pragma once

namespace ThinkCycle
{
constexpr float kSeconds = 0.02f; // s
} // namespace ThinkCycle
