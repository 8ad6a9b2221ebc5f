// Test world of the perception tests: own configuration, captured logs, robot model and world model.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <cmath>
#include <cstdio>

#include "Recording.h"
#include "RobotModel/Nao.h"
#include "TempFolder.h"
#include "TestConfig.h"
#include "Utilities/LogStream.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"
#include "WorldModel/WorldModel.h"

namespace perception_test
{

// Field of the test configuration, that of the fixture server: 30 x 20 m, goals 2.1 m wide and 0.8 m high.
constexpr float FIELD_LENGTH = 30.0f;
constexpr float FIELD_WIDTH = 20.0f;
constexpr float GOAL_WIDTH = 2.1f;
constexpr float GOAL_HEIGHT = 0.8f;

// The messages of one fixture file, one per line.
inline std::vector<std::string> fixtureMessages(const std::string& file)
{
    std::vector<std::string> messages = kestro::test::recordedMessages(file);
    EXPECT_FALSE(messages.empty()) << file;
    return messages;
}

inline std::vector<std::string> fixtureFiles()
{
    return {"single-type0-beforekickoff.txt", "match-labelled-type0.txt", "match-labelled-type4.txt",
            "match-unlabelled-type1.txt"};
}

inline std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

// Field position of a landmark in the agent's own field frame (own goal at -x).
inline salt::Vector3f landmarkGlobal(VisionObject id)
{
    const float x = FIELD_LENGTH / 2;
    const float y = FIELD_WIDTH / 2;
    const float post = GOAL_WIDTH / 2;
    switch (id)
    {
    case VO_F1L:
        return salt::Vector3f(-x, y, 0);
    case VO_F1R:
        return salt::Vector3f(x, y, 0);
    case VO_F2L:
        return salt::Vector3f(-x, -y, 0);
    case VO_F2R:
        return salt::Vector3f(x, -y, 0);
    case VO_G1L:
        return salt::Vector3f(-x, post, GOAL_HEIGHT);
    case VO_G1R:
        return salt::Vector3f(x, post, GOAL_HEIGHT);
    case VO_G2L:
        return salt::Vector3f(-x, -post, GOAL_HEIGHT);
    default:
        return salt::Vector3f(x, -post, GOAL_HEIGHT);
    }
}

// The name under which the simulator reports a landmark to a team on the given side.
inline std::string serverLandmarkName(VisionObject id, bool rightSide)
{
    std::string name = VisionObjectName(id);
    if (rightSide)
    {
        name[1] = name[1] == '1' ? '2' : '1';
        name[2] = name[2] == 'L' ? 'R' : 'L';
    }
    return name;
}

// One sighting as the simulator reports it.
struct Polar
{
    double distance; // m, from the camera
    double theta;    // degrees, horizontal
    double phi;      // degrees, vertical
};

// A field point as the camera (head pose in the agent frame) of an agent at pose (agent frame to field
// frame) sees it.
inline Polar polarOf(const salt::Matrix& pose, const salt::Vector3f& global, const salt::Matrix& camera)
{
    const salt::Vector3f local = pose.InvertRotationMatrix().Transform(global);
    const salt::Vector3f c = camera.InvertRotationMatrix().Transform(local);
    return Polar{c.Length(), std::atan2(c.y(), c.x()) * 180.0 / M_PI,
                 std::atan2(c.z(), std::hypot(c.x(), c.y())) * 180.0 / M_PI};
}

// Polar text "(pol d theta phi)" of a sighting.
inline std::string polarText(const Polar& p)
{
    char text[96];
    std::snprintf(text, sizeof(text), "(pol %.6f %.6f %.6f)", p.distance, p.theta, p.phi);
    return text;
}

inline std::string polarText(const salt::Matrix& pose, const salt::Vector3f& global,
                             const salt::Matrix& camera)
{
    return polarText(polarOf(pose, global, camera));
}

// The head pose of the robot model at the angles it last perceived.
inline salt::Matrix cameraMatrix()
{
    return StaticModule<Nao>::getInstancePtr()->GetRobotCameraMatrix(2);
}

// Agent pose in the field frame: upright torso turned by yaw degrees, optionally pitched forward.
inline salt::Matrix agentPose(float x, float y, float z, float yawDeg, float pitchDeg = 0)
{
    salt::Matrix pose;
    pose.RotationZ(static_cast<float>(yawDeg * M_PI / 180.0));
    pose.RotateY(static_cast<float>(pitchDeg * M_PI / 180.0));
    pose.SetPos(salt::Vector3f(x, y, z));
    return pose;
}

// A "See" list of the given landmarks as the agent at pose sees them.
inline std::string seeLandmarks(const salt::Matrix& pose, const std::vector<VisionObject>& landmarks,
                                bool rightSide, const std::string& extra = "")
{
    std::string text = "(See";
    for (VisionObject id : landmarks)
    {
        text += " (" + serverLandmarkName(id, rightSide) + " " +
                polarText(pose, landmarkGlobal(id), cameraMatrix()) + ")";
    }
    return text + extra + ")";
}

inline std::string timeText(double seconds)
{
    char text[48];
    std::snprintf(text, sizeof(text), "(time (now %.2f))", seconds);
    return text;
}

// Creates the singletons once per test process, in a fresh folder holding its own configuration.
// "ParserLog" and "ActionLog" carry no time prefix; "MainLog" keeps its clock, so its cycle markers count.
class PerceptionWorld
{
  public:
    // Logs left out stay silent, as in a match: much faster for long replays.
    enum Captured
    {
        ALL_LOGS,
        PARSER_LOG_ONLY,
        NO_LOGS
    };

    explicit PerceptionWorld(int unum = 0, Captured captured = ALL_LOGS)
        : mFolder(), mParserLog(captured != NO_LOGS ? new std::ostringstream : nullptr),
          mActionLog(captured == ALL_LOGS ? new std::ostringstream : nullptr),
          mMainLog(captured == ALL_LOGS ? new std::ostringstream : nullptr)
    {
        mFolder.writeConfig(kestro::test::TestConfig().xml());
        mFolder.enter();
        StaticModule<XMLParser>::init();
        StaticModule<Logger>::init();
        addLog("ParserLog", mParserLog, false);
        addLog("ActionLog", mActionLog, false);
        addLog("MainLog", mMainLog, true);
        StaticModule<Nao>::init();
        StaticModule<WorldModel>::init();
        if (unum != 0)
        {
            world().getSelf().setUnum(unum);
        }
        EXPECT_TRUE(world().getSelf().Init());
        clearLogs();
    }

    WorldModel& world() { return StaticModule<WorldModel>::getInstance(); }

    void clearLogs()
    {
        for (std::ostringstream* log : {mParserLog, mActionLog, mMainLog})
        {
            if (log != nullptr)
            {
                log->str("");
            }
        }
    }

    std::string parserText() const { return textOf(mParserLog); }
    std::string actionText() const { return textOf(mActionLog); }
    std::string mainLogText() const { return textOf(mMainLog); }
    std::vector<std::string> parserLines() const { return splitLines(parserText()); }

    // Cycle numbers of the markers written into "MainLog" since the last clearing.
    std::vector<long> mainLogCycles() const
    {
        std::vector<long> cycles;
        const std::string text = textOf(mMainLog);
        const std::regex marker("\\[(\\d{6,})\\]\\[cycle interval=");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), marker); it != std::sregex_iterator();
             ++it)
        {
            cycles.push_back(std::stol((*it)[1]));
        }
        return cycles;
    }

  private:
    static void addLog(const char* name, std::ostringstream* out, bool timeStamps)
    {
        if (out != nullptr)
        {
            StaticModule<Logger>::getInstance().add(name, new LogStream(out, timeStamps));
        }
    }

    static std::string textOf(const std::ostringstream* log)
    {
        return log != nullptr ? log->str() : std::string();
    }

    kestro::test::TempFolder mFolder;
    // The logger is never destroyed, so neither are the streams it writes to.
    std::ostringstream* mParserLog;
    std::ostringstream* mActionLog; // each null while its log stays silent
    std::ostringstream* mMainLog;
};

} // namespace perception_test
