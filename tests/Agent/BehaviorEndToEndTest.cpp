// The match behaviour in the running agent: scripted perceptions from the fake simulator, the requests it
// writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "Action/ActionRequest.h"
#include "Agent/BaseAgent.h"
#include "Agent/Startup.h"
#include "FakeSimulator.h"
#include "HeadControl/HeadMotionRequest.h"
#include "Net/NetManager.h"
#include "RobotModel/Nao.h"
#include "TempFolder.h"
#include "TestConfig.h"
#include "Utilities/StaticModule.h"
#include "salt/Matrix.h"
#include "salt/gmath.h"

using kestro::test::FakeSimulator;
using kestro::test::TempFolder;
using kestro::test::TestConfig;

namespace
{
constexpr float kTorsoHeight = 0.35f; // m above the ground
constexpr float kBallRadius = 0.042f; // m
// The scene and eight init commands; the answer to the last one's message is the first of the script.
constexpr std::size_t kRegistration = 9;
constexpr std::size_t kLastInit = 8;

struct Pose
{
    float x, y, yawDeg;
};

// One play cycle of the script: where the agent stands, the ball, and an opponent (none when oppX is NaN);
// with fewLandmarks it sees one corner flag alone, too few to localise by.
struct Cycle
{
    Pose agent;
    float ballX, ballY;
    float oppX, oppY;
    bool fewLandmarks = false;
};

// What the agent had requested when its answer to a play cycle arrived.
struct Seen
{
    ActionRequest::ActionID action;
    float stepX; // walk translation x
    SpecialActionRequest::SpecialActionID special;
    int head;    // HeadMotionRequest::HeadMotionType
    double turn; // walk rotation, deg, to the left
};

// Polar coordinates, as the camera reports them, of a field point seen by an agent at the pose.
std::string pol(salt::Vector3f const& field, Pose const& pose)
{
    float const h = salt::gDegToRad(pose.yawDeg);
    float const dx = field.x() - pose.x;
    float const dy = field.y() - pose.y;
    salt::Vector3f const local(std::cos(h) * dx + std::sin(h) * dy, -std::sin(h) * dx + std::cos(h) * dy,
                               field.z() - kTorsoHeight);
    salt::Matrix const camera = StaticModule<Nao>::getInstancePtr()->GetRobotCameraMatrix(2);
    salt::Vector3f const c = camera.InvertRotationMatrix().Transform(local);
    float const d = c.Length();
    float const theta = salt::gRadToDeg(std::atan2(c.y(), c.x()));
    float const phi = salt::gRadToDeg(std::atan2(c.z(), std::sqrt(c.x() * c.x() + c.y() * c.y())));
    char text[96];
    std::snprintf(text, sizeof text, "(pol %.4f %.4f %.4f)", d, theta, phi);
    return text;
}

class BehaviorEndToEnd : public testing::Test
{
  protected:
    void TearDown() override { delete mAgent; }

    void start(int unum, float fieldLength, float fieldWidth, std::vector<Cycle> script)
    {
        mScript = std::move(script);
        mLength = fieldLength;
        mWidth = fieldWidth;
        mUnum = unum;
        TestConfig config;
        config.set("/Kestro/server/port", std::to_string(mSimulator.port()));
        config.set("/Kestro/WorldModel/FieldInfo/FieldSize/FieldLength", std::to_string(fieldLength));
        config.set("/Kestro/WorldModel/FieldInfo/FieldSize/FieldWidth", std::to_string(fieldWidth));
        mFolder.writeConfig(config.xml());
        mFolder.enter();
        std::string unumOption = "-u=" + std::to_string(unum);
        char program[] = "kestro3d";
        char* argv[] = {program, unumOption.data(), nullptr};
        initStaticModules(2, argv);
        mAgent = new BaseAgent;

        mSimulator.setReplier([this](std::size_t index, std::string const&) { return reply(index); });
        mSimulator.closeAfterFrames(kRegistration + mScript.size());
        Net& link = StaticModule<NetManager>::getInstance().selectNetwork("Main");
        ASSERT_TRUE(link.Init());
        while (!mAgent->IsConnectionClosed() && mAgent->GetCycle() < 100000)
        {
            mAgent->run();
        }
        link.Done();
    }

    // The registration answers carry no vision but the last, which is the script's first cycle: the agent
    // answers it as in play.
    std::vector<std::string> reply(std::size_t index)
    {
        if (index == 0)
        {
            return {};
        }
        if (index < kLastInit)
        {
            return {"(time (now 0.02))(GS (unum " + std::to_string(mUnum) +
                    ") (team left) (t 0.00) (pm PlayOn))"};
        }
        if (index >= kRegistration)
        {
            std::lock_guard<std::mutex> lock(mMutex);
            ActionRequest const& r = mAgent->GetActionRequest();
            mSeen.push_back({r.actionID, r.walkRequest.translation.x(),
                             r.specialActionRequest.specialActionID,
                             mAgent->GetHeadMotionRequest().headMotionType, r.walkRequest.rotation});
        }
        std::size_t const next = index - kLastInit;
        if (next < mScript.size())
        {
            return {perception(next)};
        }
        return {};
    }

    std::string perception(std::size_t k)
    {
        Cycle const& c = mScript[k];
        float const x = mLength / 2;
        float const y = mWidth / 2;
        char time[64];
        std::snprintf(time, sizeof time, "(time (now %.2f))", 1.0 + 0.02 * static_cast<double>(k));
        std::string text = time;
        text +=
            "(GS (t 10.00) (pm PlayOn))(GYR (n torso) (rt 0.00 0.00 0.00))(ACC (n torso) (a 0.00 0.00 9.81))";
        text += "(See (F1L " + pol(salt::Vector3f(-x, y, 0), c.agent) + ")";
        if (!c.fewLandmarks)
        {
            text += " (F1R " + pol(salt::Vector3f(x, y, 0), c.agent) + ")";
            text += " (F2L " + pol(salt::Vector3f(-x, -y, 0), c.agent) + ")";
            text += " (G1R " + pol(salt::Vector3f(x, 1.05f, 0.8f), c.agent) + ")";
            text += " (G2R " + pol(salt::Vector3f(x, -1.05f, 0.8f), c.agent) + ")";
        }
        text += " (B " + pol(salt::Vector3f(c.ballX, c.ballY, kBallRadius), c.agent) + ")";
        if (!std::isnan(c.oppX))
        {
            text +=
                " (P (team Rivals) (id 9) (head " + pol(salt::Vector3f(c.oppX, c.oppY, 0.5f), c.agent) + "))";
        }
        for (Mate const& mate : mMates)
        {
            text += " (P (team Kestro3D) (id " + std::to_string(mate.unum) + ") (head " +
                    pol(salt::Vector3f(mate.x, mate.y, 0.5f), c.agent) + "))";
        }
        text += ")";
        return text;
    }

    // The answer to the last cycle closes the link and is not looked at.
    std::vector<Seen> seen()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mSeen;
    }

    // Teammates standing where they are seen in every cycle.
    struct Mate
    {
        int unum;
        float x, y;
    };
    std::vector<Mate> mMates;

    FakeSimulator mSimulator;
    TempFolder mFolder;
    BaseAgent* mAgent = nullptr;
    std::vector<Cycle> mScript;
    float mLength = 0;
    float mWidth = 0;
    int mUnum = 0;
    std::mutex mMutex;
    std::vector<Seen> mSeen;
};

// A lone forward 3 m behind a ball in the shooting zone steps up to it and kicks.
TEST_F(BehaviorEndToEnd, ForwardWalksToTheBallAndKicks)
{
    std::vector<Cycle> script;
    for (int k = 0; k < 40; ++k)
    {
        float const x = std::min(2.0f + 0.1f * static_cast<float>(k), 4.8f);
        script.push_back({{x, 0, 0}, 5.0f, 0, std::nanf(""), 0});
    }
    start(5, 18, 12, script);
    std::vector<Seen> const s = seen();
    ASSERT_GE(s.size() + 1, script.size());
    EXPECT_EQ(s[0].action, ActionRequest::walk) << "the fall filter starts from the first, upright reading";
    EXPECT_GT(s[0].stepX, 0.0f) << "toward the ball";
    std::size_t firstKick = s.size();
    for (std::size_t k = 0; k < s.size(); ++k)
    {
        if (s[k].action == ActionRequest::kick)
        {
            firstKick = k;
            break;
        }
    }
    ASSERT_LT(firstKick, s.size()) << "no kick requested";
    for (std::size_t k = 0; k < firstKick; ++k)
    {
        EXPECT_EQ(s[k].action, ActionRequest::walk) << k;
    }
    EXPECT_GE(script[firstKick].agent.x, 4.76f) << "kicks only with the ball at most 0.19 m before the foot";
}

// Uniform number 1, an opponent that has held the ball and then shoots toward the goal's left half.
TEST_F(BehaviorEndToEnd, GoalkeeperDivesTowardTheShot)
{
    Pose const keeper{-8.4f, -0.5f, 0};
    std::vector<Cycle> script;
    for (int k = 0; k < 16; ++k)
    {
        script.push_back({keeper, -5.2f, 4.3f, -5.0f, 4.5f});
    }
    for (int k = 0; k < 3; ++k)
    {
        script.push_back({keeper, -7.6f, 2.0f, -5.0f, 4.5f});
    }
    start(1, 18, 12, script);
    std::vector<Seen> const s = seen();
    ASSERT_GE(s.size() + 1, script.size());
    for (std::size_t k = 0; k < 16; ++k)
    {
        EXPECT_NE(s[k].action, ActionRequest::specialAction) << "no dive before the shot, cycle " << k;
    }
    EXPECT_EQ(s[16].action, ActionRequest::specialAction);
    EXPECT_EQ(s[16].special, SpecialActionRequest::divingSaveLeft);
}
// Its eyes on a ball beside its goal, the goalkeeper saw too few landmarks to localise by and never found its
// pose again: its last walk carried it blind off the field behind its goal, and after a fall there the get-up
// left it standing in the goal until the play mode changed.
TEST_F(BehaviorEndToEnd, GoalkeeperWithoutAPoseTurnsOnTheSpotAndLooksForLandmarks)
{
    // Facing its place on the goal line, 1.3 m ahead.
    Cycle const seeing{{-8.4f, -0.5f, 90}, -6.0f, 4.0f, -4.0f, 4.5f};
    Cycle lost = seeing;
    lost.fewLandmarks = true;
    std::vector<Cycle> script(20, seeing);
    script.insert(script.end(), 60, lost);
    script.insert(script.end(), 20, seeing);
    start(1, 18, 12, script);
    std::vector<Seen> const s = seen();
    ASSERT_GE(s.size() + 1, script.size());
    EXPECT_EQ(s[19].action, ActionRequest::walk);
    EXPECT_GT(s[19].stepX, 0.0f) << "to its place on the goal line";
    for (std::size_t k = 20; k < 40; ++k)
    {
        EXPECT_GT(s[k].stepX, 0.0f) << "a short gap leaves the walk in force, cycle " << k;
        EXPECT_EQ(s[k].head, HeadMotionRequest::LookAtBall) << k;
    }
    for (std::size_t k = 50; k < 80; ++k)
    {
        EXPECT_EQ(s[k].action, ActionRequest::walk) << k;
        EXPECT_EQ(s[k].stepX, 0.0f) << "no blind walk, cycle " << k;
        EXPECT_LT(s[k].turn, 0.0f) << "toward the field, the shorter way from its last heading, cycle " << k;
        EXPECT_EQ(s[k].head, HeadMotionRequest::AutoMode) << "looks about for landmarks, cycle " << k;
    }
    for (std::size_t k = 85; k < s.size(); ++k)
    {
        EXPECT_GT(s[k].stepX, 0.0f) << "plays on with its pose, cycle " << k;
        EXPECT_EQ(s[k].head, HeadMotionRequest::LookAtBall) << k;
    }
}
// The server puts a player that fouled beside the touch line. With every counted teammate nearer to the ball
// it is the last of the row (guard6), which stood where it was: off the field, for minutes.
TEST_F(BehaviorEndToEnd, PlayerPutOffTheFieldWalksBackIntoPlay)
{
    mMates = {{2, 3, 1}, {3, 2, -2}, {4, 1, 2}, {5, 4, -1}, {7, 0, 0}, {10, 2, 3}};
    Pose const offField{-2, 6.5f, -90};
    std::vector<Cycle> script(60, Cycle{offField, 5.0f, 0, std::nanf(""), 0});
    start(6, 18, 12, script);
    std::vector<Seen> const s = seen();
    ASSERT_GE(s.size() + 1, script.size());
    for (std::size_t k = 0; k < s.size(); ++k)
    {
        EXPECT_EQ(s[k].action, ActionRequest::walk) << k;
        EXPECT_GT(s[k].stepX, 0.0f) << "toward its place on the field, cycle " << k;
    }
}
} // namespace
