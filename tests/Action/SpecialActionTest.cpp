#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <boost/shared_array.hpp>

#include "Action/ActionInfo.h"
#include "Action/ActionRequest.h"
#include "Action/NaoSpecialAction.h"
#include "Action/SpecialActionInterfaces.h"
#include "EngineFixture.h"
#include "RobotModel/Nao.h"
#include "WorldModel/Self.h"
#include "salt/gmath.h"

namespace
{

class SpecialActionTest : public OneEngineFixture<NaoSpecialAction, SpecialActionInterfaces>
{
  protected:
    void SetUp() override
    {
        lastAction = ActionRequest::specialAction;
        OneEngineFixture::SetUp();
        request.actionID = ActionRequest::specialAction;
    }

    // One cycle with the given special action; true while busy.
    bool Cycle(SpecialActionRequest::SpecialActionID id)
    {
        request.specialActionRequest.specialActionID = id;
        return Call();
    }

    // Runs a whole motion; the busy answers of every call.
    std::vector<bool> RunToEnd(SpecialActionRequest::SpecialActionID id)
    {
        std::vector<bool> busy;
        do
        {
            busy.push_back(Cycle(id));
        } while (busy.back() && busy.size() < 500);
        return busy;
    }
};

TEST_F(SpecialActionTest, InitPostureRunsTenCyclesAndIsDoneInTheEleventh)
{
    angles[16] = salt::gDegToRad(20.0f);
    const std::vector<bool> busy = RunToEnd(SpecialActionRequest::init);
    std::vector<bool> expected(10, true);
    expected.push_back(false);
    EXPECT_EQ(busy, expected);
    // The call that reports done drives nothing.
    for (float v : Velocities())
    {
        EXPECT_EQ(v, 0.0f);
    }

    // A new request in the next cycle starts the posture again.
    EXPECT_TRUE(Cycle(SpecialActionRequest::init));
    EXPECT_NEAR(velocities[4], -6.9813170f, 1e-5f); // shoulders toward -90 at limit 40
    EXPECT_NEAR(velocities[5], -6.9813170f, 1e-5f);
    EXPECT_NEAR(velocities[16], -3.4906585f, 1e-5f); // hip pitch from 20 toward 0
    EXPECT_EQ(velocities[17], 0.0f);
    EXPECT_EQ(velocities[2], 0.0f);
    EXPECT_EQ(velocities[3], 0.0f);
}

TEST_F(SpecialActionTest, DivingSaveRunsItsThreePhases)
{
    std::vector<int> phases;
    std::vector<bool> busy;
    do
    {
        busy.push_back(Cycle(SpecialActionRequest::divingSaveLeft));
        phases.push_back(engine->GetDivePhase());
    } while (busy.back() && busy.size() < 500);

    std::vector<int> expected(6, 0);
    expected.insert(expected.end(), 71, 1);
    expected.insert(expected.end(), 17, 2);
    EXPECT_EQ(phases, expected);
    EXPECT_EQ(busy.size(), 94u);
    EXPECT_EQ(Count(actionLog(), "NaoAction ERROR\n"), 94);
    EXPECT_EQ(Count(actionLog(), "DivingSave: "), 94);
    EXPECT_NE(actionLog().find("DivingSave: 7  1\n"), std::string::npos) << "phase 1 begins in cycle 7";
}

TEST_F(SpecialActionTest, DiveDirectionsDifferOnlyInTheFirstPhase)
{
    // Phase 0 of both sides, then the same key frames from the same joint angles.
    std::vector<std::vector<float>> left;
    std::vector<std::vector<float>> right;
    for (SpecialActionRequest::SpecialActionID id :
         {SpecialActionRequest::divingSaveLeft, SpecialActionRequest::divingSaveRight})
    {
        std::vector<std::vector<float>>& record = id == SpecialActionRequest::divingSaveLeft ? left : right;
        bool busy = true;
        while (busy)
        {
            busy = Cycle(id);
            record.push_back(Velocities());
        }
    }
    ASSERT_EQ(left.size(), 94u);
    ASSERT_EQ(right.size(), 94u);
    EXPECT_NE(left[0], right[0]);
    for (std::size_t call = 6; call < 94; ++call)
    {
        EXPECT_EQ(left[call], right[call]) << "call " << call;
    }
    // The first key frame of phase 1: shoulders toward 0 at limit 40, elbows toward -20.
    EXPECT_EQ(left[6][4], 0.0f);
    EXPECT_NEAR(left[6][8], -3.4906585f, 1e-5f);
    EXPECT_NEAR(left[6][12], -6.9813170f * 45.0f / 40.0f, 1e-5f);
}

TEST_F(SpecialActionTest, FirstDivePhaseDrivesTheLegsToTheirSolution)
{
    angles[18] = 0.3f;
    EXPECT_TRUE(Cycle(SpecialActionRequest::divingSaveRight));
    boost::shared_array<float> solution = nao().GetIKJointAngle();
    for (int joint = 12; joint <= 23; ++joint)
    {
        EXPECT_NEAR(velocities[joint], (solution[joint] - angles[joint]) / 0.05f, 1e-4f) << joint;
    }
    for (int joint = 2; joint <= 11; ++joint)
    {
        EXPECT_EQ(velocities[joint], 0.0f) << joint;
    }
}

// The drills' falls bend hips and ankles one way on straight knees, and end once the robot has lain still
// for five cycles, or after sixty when it never does.
TEST_F(SpecialActionTest, FallsTipTheBodyOverAndEndOnceTheRobotLiesStill)
{
    struct Case
    {
        SpecialActionRequest::SpecialActionID id;
        float pitchSign;  // of the hip and ankle pitch velocities from straight joints; 0 none
        float rollSign;   // of the ankle roll velocities, the hip roll ones the other way; 0 none
        float lyingY;     // m/s^2 of the accelerometer's y from call 20 on; 0 stands
        float rollRate;   // deg/s of the gyro meanwhile
        std::size_t busy; // calls that report busy
    };
    auto const sign = [](float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; };
    for (Case const& c : {Case{SpecialActionRequest::fallForward, 1.0f, 0.0f, 0.0f, 0.0f, 60},
                          Case{SpecialActionRequest::fallBackward, -1.0f, 0.0f, 0.0f, 0.0f, 60},
                          Case{SpecialActionRequest::fallLeft, 0.0f, 1.0f, 0.0f, 0.0f, 60},
                          Case{SpecialActionRequest::fallRight, 0.0f, -1.0f, 0.0f, 0.0f, 60},
                          Case{SpecialActionRequest::fallForward, 1.0f, 0.0f, -9.8f, 0.0f, 23},
                          Case{SpecialActionRequest::fallBackward, -1.0f, 0.0f, 9.8f, 0.0f, 23},
                          Case{SpecialActionRequest::fallBackward, -1.0f, 0.0f, 9.8f, 30.0f, 60}})
    {
        SCOPED_TRACE(testing::Message() << c.id << " lying " << c.lyingY << " rolling " << c.rollRate);
        NewEngine();
        self().acceleration = salt::Vector3f(0.0f, 0.0f, 9.8f);
        self().gyroAngularVel = salt::Vector3f(0.0f, 0.0f, 0.0f);
        self().UpdateBodyState();
        angles[18] = salt::gDegToRad(-30.0f);
        std::vector<bool> busy;
        do
        {
            if (busy.size() == 19 && c.lyingY != 0.0f)
            {
                self().acceleration = salt::Vector3f(0.0f, c.lyingY, 0.0f);
                self().gyroAngularVel = salt::Vector3f(c.rollRate, 0.0f, 0.0f);
                self().UpdateBodyState();
            }
            busy.push_back(Cycle(c.id));
            if (busy.size() == 1)
            {
                for (int joint : {16, 17, 20, 21})
                {
                    EXPECT_EQ(sign(velocities[joint]), c.pitchSign) << joint;
                }
                for (int joint : {14, 15, 22, 23})
                {
                    EXPECT_EQ(sign(velocities[joint]), joint < 22 ? -c.rollSign : c.rollSign) << joint;
                }
                EXPECT_GT(velocities[18], 0.0f) << "the knees straighten";
                EXPECT_EQ(velocities[4], 0.0f) << "the arms stay";
            }
        } while (busy.back() && busy.size() < 500);
        std::vector<bool> expected(c.busy, true);
        expected.push_back(false);
        EXPECT_EQ(busy, expected);
    }
}

TEST_F(SpecialActionTest, ActionsWithoutAPostureAreDoneAtOnce)
{
    for (SpecialActionRequest::SpecialActionID id :
         {SpecialActionRequest::kickWithLeft, SpecialActionRequest::kickWithRight,
          SpecialActionRequest::getUp, SpecialActionRequest::getUpFromBack,
          SpecialActionRequest::numOfSpecialAction})
    {
        angles[9] = 1.0f;
        EXPECT_FALSE(Cycle(id)) << id;
        for (float v : Velocities())
        {
            EXPECT_EQ(v, 0.0f) << id;
        }
    }
    // Nothing is left over: an init afterwards starts its posture from the beginning.
    const std::vector<bool> busy = RunToEnd(SpecialActionRequest::init);
    EXPECT_EQ(busy.size(), 11u);
}

} // namespace
