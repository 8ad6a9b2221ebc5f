#include <gtest/gtest.h>

#include "BehaviorControl/WaitingPlace.h"

namespace
{

constexpr float kCycle = 0.02f; // s

// An agent that stands on whatever place it is given, cycle by cycle from 100 s of game time on.
struct Waiter
{
    WaitingPlace waiting;
    salt::Vector2f where;
    int cycles = 0;

    explicit Waiter(salt::Vector2f const& start) : where(start) {}

    // Stands for the seconds given; returns the last place.
    salt::Vector2f standThere(salt::Vector2f const& rolePlace, float seconds, bool inPlay = true)
    {
        for (int end = cycles + static_cast<int>(seconds / kCycle + 0.5f); cycles < end; ++cycles)
        {
            where = waiting.Place(rolePlace, where, inPlay, 100.0f + cycles * kCycle);
        }
        return where;
    }
};

} // namespace

TEST(WaitingPlaceTest, AfterALongWaitThePlaceMovesAsideAndBack)
{
    salt::Vector2f const rolePlace(-6.0f, 3.0f);
    Waiter waiter(rolePlace);
    EXPECT_EQ(waiter.standThere(rolePlace, 9.9f), rolePlace);
    salt::Vector2f const aside = waiter.standThere(rolePlace, 0.2f);
    EXPECT_FLOAT_EQ(aside.x(), -6.0f);
    EXPECT_FLOAT_EQ(aside.y(), 3.0f - WaitingPlace::kAside) << "toward the field's long axis";
    EXPECT_EQ(waiter.standThere(rolePlace, 9.7f), aside);
    EXPECT_EQ(waiter.standThere(rolePlace, 0.4f), rolePlace);
}

TEST(WaitingPlaceTest, OnlyStandingInPlayCounts)
{
    salt::Vector2f const rolePlace(-6.0f, -2.0f);
    struct Case
    {
        const char* name;
        float speed; // m/s along x
        bool inPlay;
    } const cases[] = {
        {"walking at 0.1 m/s", 0.1f, true},
        {"standing outside play on", 0.0f, false},
    };
    for (const Case& c : cases)
    {
        WaitingPlace waiting;
        salt::Vector2f place = rolePlace;
        for (int cycle = 0; cycle < 1500; ++cycle)
        {
            salt::Vector2f const self(-12.0f + c.speed * cycle * kCycle, -2.0f);
            place = waiting.Place(rolePlace, self, c.inPlay, 100.0f + cycle * kCycle);
        }
        EXPECT_EQ(place, rolePlace) << c.name;
    }
}

// The walk may end off the place given, kept clear of a robot or out of the own penalty area: standing there
// long counts as well.
TEST(WaitingPlaceTest, StandingLongOffThePlaceCountsToo)
{
    salt::Vector2f const rolePlace(-13.0f, 1.0f);
    salt::Vector2f const stood(-12.2f, 1.9f);
    WaitingPlace waiting;
    salt::Vector2f place = rolePlace;
    for (int cycle = 0; cycle <= 505; ++cycle)
    {
        place = waiting.Place(rolePlace, stood, true, 100.0f + cycle * kCycle);
    }
    EXPECT_EQ(place, salt::Vector2f(-13.0f, 1.0f - WaitingPlace::kAside));
}

TEST(WaitingPlaceTest, PlayStoppingPutsThePlaceBack)
{
    salt::Vector2f const rolePlace(-6.0f, -2.0f);
    Waiter waiter(rolePlace);
    salt::Vector2f const aside = waiter.standThere(rolePlace, 10.1f);
    ASSERT_FLOAT_EQ(aside.y(), -2.0f + WaitingPlace::kAside);
    EXPECT_EQ(waiter.standThere(rolePlace, 0.02f, false), rolePlace);
    EXPECT_EQ(waiter.standThere(rolePlace, 9.0f), rolePlace) << "the wait starts afresh";
}
