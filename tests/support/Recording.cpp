/*
 * Loads a recording from the simspark folder of the test data, turning each line into a message
 * without its newline.
 */
#include "Recording.h"

#include <fstream>

namespace kestro
{
namespace test
{

std::vector<std::string> recordedMessages(std::string const& file)
{
    std::ifstream in(std::string(KESTRO_TEST_DATA) + "/simspark/" + file);
    std::vector<std::string> messages;
    for (std::string line; std::getline(in, line);)
    {
        messages.push_back(line);
    }
    return messages;
}

} // namespace test
} // namespace kestro
