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

TEST(WaitingPlaceTest, OnlyTheTimeAtThePlaceInPlayCounts)
{
    salt::Vector2f const rolePlace(-6.0f, -2.0f);
    struct Case
    {
        const char* name;
        salt::Vector2f self; // m, held
        bool inPlay;
    } const cases[] = {
        {"walking there, 0.6 m off", salt::Vector2f(-6.6f, -2.0f), true},
        {"at the place outside play on", rolePlace, false},
    };
    for (const Case& c : cases)
    {
        WaitingPlace waiting;
        salt::Vector2f place = rolePlace;
        for (int cycle = 0; cycle < 1500; ++cycle)
        {
            place = waiting.Place(rolePlace, c.self, c.inPlay, 100.0f + cycle * kCycle);
        }
        EXPECT_EQ(place, rolePlace) << c.name;
    }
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
