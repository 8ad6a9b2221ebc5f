#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BehaviorControl/SetPlay/SetPlayTaker.h"

namespace
{

// The agent stands at the field origin facing +x: the ball as seen is the ball on the field.
SetPlayTaker::Cycle frame(salt::Vector2f const& field, salt::Vector2f const& local)
{
    SetPlayTaker::Cycle cycle{};
    cycle.playOn = true;
    cycle.vision = true;
    cycle.ballSeen = true;
    cycle.ball = field;
    cycle.ballLocal = local;
    return cycle;
}

SetPlayTaker::Cycle frame(salt::Vector2f const& ball)
{
    return frame(ball, ball);
}

// The agent took the kick-off with the ball at its feet, and play went on.
SetPlayTaker tookTheSetPlay()
{
    SetPlayTaker taker;
    SetPlayTaker::Cycle touch{};
    touch.ownSetPlay = true;
    touch.selfTouches = true;
    taker.Update(touch);
    taker.Update(frame(salt::Vector2f(0.2f, 0.0f)));
    return taker;
}

// The pass rolls to 3 m and lies there.
void passRollsAndRests(SetPlayTaker& taker)
{
    for (float x = 0.4f; x < 3.0f; x += 0.3f)
    {
        taker.Update(frame(salt::Vector2f(x, 0.0f)));
    }
    for (int i = 0; i < SetPlayTaker::kStillFrames; ++i)
    {
        taker.Update(frame(salt::Vector2f(3.0f, 0.0f)));
    }
}

struct Afterwards
{
    char const* name;
    // Vision frames after the ball came to rest at (3, 0): the ball on the field and as seen.
    std::vector<SetPlayTaker::Cycle> frames;
    bool keepsOff; // at the end
};

class SetPlayTakerRelease : public testing::TestWithParam<Afterwards>
{
};

SetPlayTaker::Cycle const kBlind{false, true, false, false, false, false, {}, {}};

std::vector<SetPlayTaker::Cycle> repeated(SetPlayTaker::Cycle const& cycle, int frames)
{
    return std::vector<SetPlayTaker::Cycle>(frames, cycle);
}

std::vector<SetPlayTaker::Cycle> const kDribbledOn = {
    frame(salt::Vector2f(3.6f, 0.0f)), frame(salt::Vector2f(3.7f, 0.0f)), frame(salt::Vector2f(3.8f, 0.1f)),
    frame(salt::Vector2f(3.9f, 0.1f))};

} // namespace

TEST_P(SetPlayTakerRelease, BallThatLayStillAndMovesOnReleasesTheTaker)
{
    SetPlayTaker taker = tookTheSetPlay();
    ASSERT_TRUE(taker.KeepsOffBall());
    passRollsAndRests(taker);
    ASSERT_TRUE(taker.KeepsOffBall());
    for (SetPlayTaker::Cycle const& cycle : GetParam().frames)
    {
        taker.Update(cycle);
    }
    EXPECT_EQ(taker.KeepsOffBall(), GetParam().keepsOff);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, SetPlayTakerRelease,
    testing::Values(
        Afterwards{"DribbledOnByAnother", kDribbledOn, false},
        Afterwards{
            "DribbledOnWithBlindCyclesBetween",
            {kDribbledOn[0], kBlind, kBlind, kDribbledOn[1], kBlind, kDribbledOn[2], kBlind, kDribbledOn[3]},
            false},
        Afterwards{"MovedForFewerFrames",
                   {kDribbledOn[0], kDribbledOn[1], kDribbledOn[2], frame(salt::Vector2f(3.1f, 0.0f))},
                   true},
        Afterwards{"JitterOfTheSighting", repeated(frame(salt::Vector2f(3.3f, 0.2f)), 20), true},
        // The field pose jumps, the ball as seen stays where it lay.
        Afterwards{"FieldPoseJumped",
                   repeated(frame(salt::Vector2f(3.0f, 1.0f), salt::Vector2f(3.0f, 0.0f)), 20), true},
        // The taker walks 1 m toward the ball: it comes nearer in view and stays on the field.
        Afterwards{"TakerWalkedTowardIt",
                   repeated(frame(salt::Vector2f(3.0f, 0.0f), salt::Vector2f(2.0f, 0.0f)), 20), true}),
    [](testing::TestParamInfo<Afterwards> const& tested) { return std::string(tested.param.name); });

// Until the pass has come to rest, its roll is no touch by another.
TEST(SetPlayTakerTest, PassStillRollingReleasesNobody)
{
    SetPlayTaker taker = tookTheSetPlay();
    for (float x = 0.4f; x < 12.0f; x += 0.1f)
    {
        taker.Update(frame(salt::Vector2f(x, 0.0f)));
    }
    EXPECT_TRUE(taker.KeepsOffBall());
}

// The next set play starts afresh: a ball that lay still in the last one is forgotten.
TEST(SetPlayTakerTest, RestFromAnEarlierSetPlayIsForgotten)
{
    SetPlayTaker taker = tookTheSetPlay();
    passRollsAndRests(taker);
    SetPlayTaker::Cycle other{};
    other.vision = true;
    taker.Update(other); // the other side's set play
    ASSERT_FALSE(taker.KeepsOffBall());
    SetPlayTaker::Cycle touch{};
    touch.ownSetPlay = true;
    touch.selfTouches = true;
    taker.Update(touch);
    taker.Update(frame(salt::Vector2f(5.0f, 0.0f)));
    ASSERT_TRUE(taker.KeepsOffBall());
    for (float x = 5.0f; x < 6.0f; x += 0.3f)
    {
        taker.Update(frame(salt::Vector2f(x, 0.0f)));
    }
    EXPECT_TRUE(taker.KeepsOffBall());
}

// A ball still against the taker's feet tells nothing: what moves it from there is the taker.
TEST(SetPlayTakerTest, BallLyingAtTheTakersFeetIsNoRest)
{
    SetPlayTaker taker = tookTheSetPlay();
    for (int i = 0; i < 3 * SetPlayTaker::kStillFrames; ++i)
    {
        taker.Update(frame(salt::Vector2f(0.2f, 0.0f)));
    }
    for (int i = 0; i < SetPlayTaker::kOtherTouchFrames; ++i)
    {
        taker.Update(frame(salt::Vector2f(1.5f, 0.0f)));
    }
    EXPECT_TRUE(taker.KeepsOffBall());
}
