// The real simulator messages recorded in tests/data/simspark, one per line.
#pragma once

#include <string>
#include <vector>

namespace kestro
{
namespace test
{

// Every message of the named recording ("match-labelled-type0.txt"), in order; empty when it cannot be read.
std::vector<std::string> recordedMessages(std::string const& file);

} // namespace test
} // namespace kestro
