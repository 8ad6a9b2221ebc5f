#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "BehaviorControl/SetPlay/KickOffBeam.h"
#include "BehaviorControl/SetPlay/SetPlay.h"

namespace
{

// What the taker knows of the ball in one cycle.
struct Ball
{
    bool seen;
    salt::Vector2f local; // m, agent frame
};

Ball seenAt(float x, float y)
{
    return Ball{true, salt::Vector2f(x, y)};
}

Ball const kUnseen{false, salt::Vector2f(0.0f, 0.0f)};

bool update(KickOffBeam& beam, Ball const& ball)
{
    return beam.Update(ball.seen, ball.local);
}

// The cycles, counted from 1, on which the taker beams while it sees the same ball every cycle.
std::vector<int> beamCycles(KickOffBeam& beam, Ball const& ball, int cycles)
{
    std::vector<int> beamed;
    for (int cycle = 1; cycle <= cycles; ++cycle)
    {
        if (update(beam, ball))
        {
            beamed.push_back(cycle);
        }
    }
    return beamed;
}

constexpr int kSettle = KickOffBeam::kSettleCycles;

} // namespace

TEST(KickOffBeamTest, BeamsFirstThenHoldsAPlaceWithTheBallClearAhead)
{
    KickOffBeam beam;
    EXPECT_EQ(beamCycles(beam, seenAt(0.2f, 0.045f), 200), std::vector<int>{1});
}

// Judged only once the taker has stood a while after its beam: the sighting before shows the old place.
TEST(KickOffBeamTest, SightingsBeforeTheBeamSettlesAreNotJudged)
{
    KickOffBeam beam;
    ASSERT_TRUE(update(beam, kUnseen));
    for (int cycle = 0; cycle < kSettle; ++cycle)
    {
        EXPECT_FALSE(update(beam, seenAt(0.1f, 0.0f))) << cycle;
    }
    EXPECT_TRUE(update(beam, seenAt(0.1f, 0.0f)));
}

struct Sighting
{
    char const* name;
    float x;    // m, agent frame
    float y;    // m
    bool beams; // the taker beams again on seeing it
};

class KickOffBeamSighting : public testing::TestWithParam<Sighting>
{
};

TEST_P(KickOffBeamSighting, BeamsAgainWhileTheBallLiesOffThePassSpot)
{
    Sighting const sighting = GetParam();
    KickOffBeam beam;
    ASSERT_TRUE(update(beam, seenAt(0.2f, 0.045f)));
    for (int cycle = 0; cycle < kSettle; ++cycle)
    {
        update(beam, seenAt(0.2f, 0.045f));
    }
    EXPECT_EQ(update(beam, seenAt(sighting.x, sighting.y)), sighting.beams);
}

INSTANTIATE_TEST_SUITE_P(Places, KickOffBeamSighting,
                         testing::Values(Sighting{"AtThePlace", 0.2f, 0.045f, false},
                                         Sighting{"WithinThePassTolerance", 0.205f, 0.06f, false},
                                         Sighting{"FarCornerOfTheScatter", 0.25f, -0.1f, true},
                                         Sighting{"BesideThePassSpot", 0.2f, 0.0f, true},
                                         Sighting{"AtTheLimit", 0.18f, 0.045f, false},
                                         Sighting{"JustShortOfTheLimit", 0.175f, 0.045f, true},
                                         Sighting{"LeftToeAgainstTheBall", 0.159f, 0.085f, true},
                                         Sighting{"RightToeAgainstTheBall", 0.15f, -0.05f, true},
                                         Sighting{"BesideTheFeet", 0.0f, 0.25f, true},
                                         Sighting{"NotTheBallOnTheSpot", 0.6f, 0.0f, true}),
                         [](testing::TestParamInfo<Sighting> const& tested)
                         { return std::string(tested.param.name); });

TEST(KickOffBeamTest, BeamsAgainAfterEachSettlingWhileTheBallIsOutOfSight)
{
    KickOffBeam beam;
    std::vector<int> const expected{1, kSettle + 2, 2 * kSettle + 3};
    EXPECT_EQ(beamCycles(beam, kUnseen, 2 * kSettle + 3), expected);
}

TEST(KickOffBeamTest, AHeldPlaceIsLeftWhenTheBallIsSeenNearOrLost)
{
    KickOffBeam beam;
    beamCycles(beam, seenAt(0.2f, 0.045f), 50);
    EXPECT_TRUE(update(beam, seenAt(0.12f, 0.0f)));

    beamCycles(beam, seenAt(0.2f, 0.045f), 50);
    EXPECT_EQ(beamCycles(beam, kUnseen, kSettle + 1), std::vector<int>{kSettle + 1});
}

TEST(KickOffBeamTest, ResetBeamsAtTheNextUpdate)
{
    KickOffBeam beam;
    beamCycles(beam, seenAt(0.2f, 0.045f), 50);
    beam.Reset();
    EXPECT_TRUE(update(beam, seenAt(0.2f, 0.045f)));
}

constexpr float kLocalisation = 0.1f; // m, the error of the taker's field pose beside the centre spot

// The server moves a beam by up to 0.05 m along each axis. Wherever the shipped kick-off place lands within
// that, the taker still knows itself at the kick-off place, with the error of its field pose: one that saw
// itself elsewhere played on and never kicked off.
TEST(KickOffBeamTest, ShippedKickOffPlaceIsTheKickOffPlaceWhereverTheBeamLands)
{
    std::ifstream in(std::string(KESTRO_TEST_DATA) + "/../../Configs/configure.xml");
    std::stringstream text;
    text << in.rdbuf();
    std::string const config = text.str();
    std::smatch formation;
    ASSERT_TRUE(std::regex_search(config, formation, std::regex(R"(<TmmStart>([\s\S]*?)</TmmStart>)")));
    std::string const places = formation[1].str();
    std::regex const place(R"(<Player(\d+)>\s*(\S+)\s+(\S+)\s+(\S+)\s*</Player)");
    int takers = 0;
    for (std::sregex_iterator it(places.begin(), places.end(), place), end; it != end; ++it)
    {
        float const x = std::stof((*it)[2].str()); // m
        float const y = std::stof((*it)[3].str()); // m
        if (!SetPlay::IsKickOffPlace(x, y))
        {
            continue;
        }
        ++takers;
        for (float dx : {-0.05f, 0.0f, 0.05f})
        {
            for (float dy : {-0.05f, 0.0f, 0.05f})
            {
                // Seen up to kLocalisation farther off, it still takes the kick-off from there.
                salt::Vector2f const landed(x + dx, y + dy);
                salt::Vector2f const seen = landed * ((landed.Length() + kLocalisation) / landed.Length());
                EXPECT_TRUE(SetPlay::IsKickOffPlace(seen.x(), seen.y()))
                    << "landed at " << landed.x() << " " << landed.y();
            }
        }
    }
    EXPECT_EQ(takers, 1);
}
