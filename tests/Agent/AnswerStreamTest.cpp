// The agent's answers to whole recordings stay byte for byte those kept in tests/data/answers.
// A change that is meant to alter answers regenerates them: KESTRO_REGENERATE_ANSWERS=1 ctest -R AnswerStream
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "ThinkReplay.h"

using kestro::test::ThinkReplay;

namespace
{

// Each parameter pairs a recording with the player whose answers are replayed from it.
class AnswerStream : public ::testing::TestWithParam<ThinkReplay::Player>
{
};

} // namespace

namespace kestro
{
namespace test
{
// Has to stand in the namespace of ThinkReplay, where GoogleTest finds it by argument-dependent
// lookup.
void PrintTo(ThinkReplay::Player const& player, std::ostream* out)
{
    *out << player.file << " as player " << player.unum << " of " << player.team;
}
} // namespace test
} // namespace kestro

namespace
{

// GoogleTest accepts only letters, digits and underscores here, and no duplicates. The name stops
// at the first dot, so "a-b.log" becomes "a_b"; recordings need names that still differ after
// this.
std::string caseName(::testing::TestParamInfo<ThinkReplay::Player> const& info)
{
    std::string name;
    for (char const* c = info.param.file; *c != '\0' && *c != '.'; ++c)
    {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

TEST_P(AnswerStream, MatchesTheKeptAnswers)
{
    ThinkReplay replay(GetParam());
    ASSERT_FALSE(replay.messages().empty()) << "recording missing";
    std::vector<std::string> answers;
    for (std::size_t k = 0; k < replay.messages().size(); ++k)
    {
        answers.push_back(ThinkReplay::asLine(replay.think(k)));
    }
    // The variable only has to exist, whatever its value. The skip keeps a regenerating run from
    // counting as a passed comparison.
    if (std::getenv("KESTRO_REGENERATE_ANSWERS") != nullptr)
    {
        ThinkReplay::storeLines(GetParam(), answers);
        GTEST_SKIP() << "answers regenerated in " << ThinkReplay::answersPath(GetParam());
    }
    std::vector<std::string> const kept = ThinkReplay::storedLines(GetParam());
    // The loop below indexes both lists with the same k, so unequal sizes must end the test first.
    ASSERT_EQ(kept.size(), answers.size()) << "kept answers in " << ThinkReplay::answersPath(GetParam());
    std::size_t differing = 0;
    for (std::size_t k = 0; k < answers.size(); ++k)
    {
        // Every difference is counted but only the first three are printed: with ten, three are
        // shown and the final check reports 10.
        if (answers[k] != kept[k] && ++differing <= 3)
        {
            ADD_FAILURE() << "answer to message " << k << "\n  now:  " << answers[k]
                          << "\n  kept: " << kept[k];
        }
    }
    EXPECT_EQ(differing, 0u) << "answers differ from the kept ones";
}

INSTANTIATE_TEST_SUITE_P(Recordings, AnswerStream, ::testing::ValuesIn(ThinkReplay::recordings()), caseName);

} // namespace
