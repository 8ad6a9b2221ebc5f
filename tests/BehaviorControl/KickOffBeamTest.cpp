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
    return beam.Update(ball.seen, ball.local, false);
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

// Wherever else the beam left it, the taker stays: the kick-off's step and pass take the ball from there.
TEST_P(KickOffBeamSighting, BeamsAgainOnlyWhileTheBallLiesAgainstTheToes)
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
                                         Sighting{"FarCornerOfTheScatter", 0.33f, -0.05f, false},
                                         Sighting{"BesideThePassSpot", 0.2f, 0.0f, false},
                                         Sighting{"AtTheLimit", 0.18f, 0.045f, false},
                                         Sighting{"JustShortOfTheLimit", 0.175f, 0.045f, true},
                                         Sighting{"LeftToeAgainstTheBall", 0.159f, 0.085f, true},
                                         Sighting{"RightToeAgainstTheBall", 0.15f, -0.05f, true},
                                         Sighting{"BesideTheFeet", 0.0f, 0.25f, false},
                                         Sighting{"NotYetOnTheCentreSpot", 0.6f, 0.0f, false}),
                         [](testing::TestParamInfo<Sighting> const& tested)
                         { return std::string(tested.param.name); });

// After a goal the ball lies in the goal until the kick-off: a taker that beamed again after each settling
// was still landing when the kick-off came, and touched the ball in its first cycles.
TEST(KickOffBeamTest, OutOfSightTheTakerBeamsOnce)
{
    KickOffBeam beam;
    EXPECT_EQ(beamCycles(beam, kUnseen, 300), std::vector<int>{1});
}

TEST(KickOffBeamTest, BeamsAtMostTwice)
{
    KickOffBeam beam;
    beamCycles(beam, seenAt(0.2f, 0.045f), 50);
    EXPECT_TRUE(update(beam, seenAt(0.12f, 0.0f)));
    EXPECT_EQ(beamCycles(beam, seenAt(0.12f, 0.0f), 300), std::vector<int>{});
}

// Beamed as it walked, a taker walked on from where it landed, onto the ball.
TEST(KickOffBeamTest, AWalkingTakerBeamsOnceItsWalkHasComeToAStand)
{
    KickOffBeam beam;
    for (int cycle = 0; cycle < 19; ++cycle)
    {
        ASSERT_FALSE(beam.Update(false, salt::Vector2f(), cycle < 10)) << cycle;
    }
    EXPECT_TRUE(beam.Update(false, salt::Vector2f(), false)) << "stood for the closing step";

    // One that never stands beams in the end, long before the kick-off.
    beam.Reset();
    int cycles = 1;
    for (; !beam.Update(false, salt::Vector2f(), true); ++cycles)
    {
        ASSERT_LT(cycles, 200);
    }
    EXPECT_EQ(cycles, KickOffBeam::kMaxStandWait + 1);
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
