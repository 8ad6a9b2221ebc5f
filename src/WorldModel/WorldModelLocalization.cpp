#include <cmath>
#include <iostream>
#include <utility>

#include "Geometry/Geometry.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"

namespace
{

LogStream& actionLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}

constexpr int LANDMARKS_NEEDED = 3;

// One landmark as the two methods use it. The distance is that of the agent-frame origin, |local|: the
// simulator measures from the camera, which sits above the torso, and mixing the two origins would bias
// the pose by the camera's offset.
struct Landmark
{
    float distance;        // m, from the agent-frame origin
    float theta;           // degrees, horizontal angle as received
    salt::Vector3f local;  // m, agent frame
    salt::Vector3f global; // m, field frame
};

Landmark landmarkOf(const VisionSense& seen)
{
    return Landmark{seen.localPos.Length(), static_cast<float>(seen.theta), seen.localPos, seen.globalPos};
}

double squared(float v)
{
    return static_cast<double>(v) * static_cast<double>(v);
}

int signOf(float v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Each method keeps its own label texts, blanks included: log readers match them exactly.
struct RecordLabels
{
    const char* record[LANDMARKS_NEEDED];
    const char* distance[LANDMARKS_NEEDED];
};

const RecordLabels TRIANGLE_LABELS = {{"vs1: ", " vs2: ", " vs3: "},
                                      {"vs1.distance: ", " vs2.distance: ", " vs3.distance: "}};
const RecordLabels LINE_LABELS = {{"vs1: ", " vs2: ", "vs3: "},
                                  {"vs1.distance: ", "vs2.distance: ", "vs3.distance: "}};

void logRecords(const char* title, const RecordLabels& labels, const Landmark (&s)[LANDMARKS_NEEDED])
{
    LogStream& log = actionLog();
    log << title << std::endl;
    for (int i = 0; i < LANDMARKS_NEEDED; ++i)
    {
        log << labels.record[i] << s[i].global << " " << s[i].local;
    }
    log << std::endl;
    for (int i = 0; i < LANDMARKS_NEEDED; ++i)
    {
        log << labels.distance[i] << s[i].distance;
    }
    log << std::endl;
}

// Rotation rows and position as a pose; false when garbled sightings made any of it non-finite.
bool poseFromRows(const salt::Vector3f (&rows)[3], const salt::Vector3f& position, salt::Matrix& pose)
{
    salt::Matrix candidate;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            candidate(r, c) = rows[r][c];
        }
    }
    candidate.SetPos(position);
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            if (!std::isfinite(candidate(r, c)))
            {
                return false;
            }
        }
    }
    pose = candidate;
    return true;
}

} // namespace

bool WorldModel::Localize()
{
    LogStream& log = actionLog();
    VisionObject taken[LANDMARKS_NEEDED];
    int count = 0;
    for (int id = 0; id < VISION_LANDMARK_COUNT && count < LANDMARKS_NEEDED; ++id)
    {
        const VisionSense& seen = getVisionSense(static_cast<VisionObject>(id));
        if (seen.distance < 0)
        {
            continue;
        }
        log << "flag[" << count << "]"
            << "=" << id << ": " << seen.globalPos << "\t" << seen.localPos << std::endl;
        taken[count++] = static_cast<VisionObject>(id);
    }
    if (count < LANDMARKS_NEEDED)
    {
        return false;
    }

    const salt::Vector3f g0 = getVisionSense(taken[0]).globalPos;
    const salt::Vector3f g1 = getVisionSense(taken[1]).globalPos;
    const salt::Vector3f g2 = getVisionSense(taken[2]).globalPos;
    const bool onOneGoalLine = std::fabs(g0.x() - g1.x()) < 1e-5f && std::fabs(g0.x() - g2.x()) < 1e-5f &&
                               std::fabs(g1.x() - g2.x()) < 1e-5f;
    bool located = false;
    if (onOneGoalLine)
    {
        log << "LocalizeWithThreeFlagsLine" << std::endl;
        log << "coordinate[0] = " << g0 << std::endl;
        log << "coordinate[1] = " << g1 << std::endl;
        log << "coordinate[2] = " << g2 << std::endl;
        located = LocalizeWithThreeFlagsLine(taken[0], taken[1], taken[2]);
    }
    else
    {
        log << "LocalizeWithThreeFlagsTriangle" << std::endl;
        located = LocalizeWithThreeFlagsTriangle(taken[0], taken[1], taken[2]);
    }
    if (!located)
    {
        return false;
    }
    log << "WorldModel::UpdateSelf-->Self = " << std::endl;
    log << mRobotPose.Right() << std::endl;
    log << mRobotPose.Up() << std::endl;
    log << mRobotPose.Forward() << std::endl;
    log << mRobotPose.Pos() << std::endl;
    return true;
}

bool WorldModel::LocalizeWithThreeFlagsTriangle(VisionObject a, VisionObject b, VisionObject c)
{
    Landmark s[LANDMARKS_NEEDED] = {landmarkOf(getVisionSense(a)), landmarkOf(getVisionSense(b)),
                                    landmarkOf(getVisionSense(c))};
    // Two of any three landmarks stand at one end of the field: those become s1 and s2.
    if (s[0].global.x() != s[1].global.x())
    {
        if (s[0].global.x() == s[2].global.x())
        {
            std::swap(s[1], s[2]);
        }
        else if (s[1].global.x() == s[2].global.x())
        {
            std::swap(s[0], s[2]);
        }
    }
    // Where possible s1 and s3 face each other across the field at the same y.
    if (std::fabs(s[0].global.y() - s[2].global.y()) > 0.001f)
    {
        std::swap(s[0], s[1]);
    }
    logRecords("LocalizeWithThreeFlagsTriangle: ", TRIANGLE_LABELS, s);

    const salt::Vector3f& G1 = s[0].global;
    const salt::Vector3f& G2 = s[1].global;
    const salt::Vector3f& G3 = s[2].global;
    const float a1 = static_cast<float>(squared(s[0].distance) - squared(s[1].distance));
    const float b1 = 2 * G2.y() - 2 * G1.y();
    const float a2 = static_cast<float>(squared(s[0].distance) - squared(s[2].distance));
    const float b2 = 2 * G3.x() - 2 * G1.x();
    actionLog() << "a1: " << a1 << " b1: " << b1 << " a2: " << a2 << " b2: " << b2 << std::endl;
    if (std::fabs(b1) < 0.001f || std::fabs(b2) < 0.001f)
    {
        return false;
    }

    salt::Vector3f position;
    position.x() = (G1.x() + G3.x()) / 2 + a2 / b2;
    position.y() = (G1.y() + G2.y()) / 2 + static_cast<float>(a1 + squared(G1.x()) - squared(G2.x()) -
                                                              2.0 * position.x() * (G2.x() - G1.x())) /
                                               b1;
    salt::Vector3f rows[3];
    rows[0] = (s[0].local - s[2].local) / (G1.x() - G3.x());
    rows[1] = (s[0].local - s[1].local) / (G1.y() - G2.y());
    rows[2] = rows[0].Cross(rows[1]);
    position.z() = G1.z() - rows[2].Dot(s[0].local);
    return poseFromRows(rows, position, mRobotPose);
}

bool WorldModel::LocalizeWithThreeFlagsLine(VisionObject a, VisionObject b, VisionObject c)
{
    Landmark s[LANDMARKS_NEEDED] = {landmarkOf(getVisionSense(a)), landmarkOf(getVisionSense(b)),
                                    landmarkOf(getVisionSense(c))};
    // s1 and s2 of one kind (both flags or both posts), s3 of the other.
    if (s[1].global.z() == s[2].global.z())
    {
        std::swap(s[0], s[2]);
    }
    logRecords("LocalizeWithThreeFlagsLine: ", LINE_LABELS, s);

    LogStream& log = actionLog();
    const salt::Vector3f& G1 = s[0].global;
    const salt::Vector3f& G2 = s[1].global;
    const salt::Vector3f& G3 = s[2].global;
    const float a1 = static_cast<float>(squared(s[0].distance) - squared(s[1].distance));
    const float b1 = 2 * G2.y() - 2 * G1.y();
    log << "a1: " << a1 << "b1: " << b1 << std::endl;
    if (std::fabs(b1) <= 1e-5f)
    {
        return false;
    }
    salt::Vector3f position;
    position.y() = (G1.y() + G2.y()) / 2 + a1 / b1;
    log << "pos[1]: " << position.y() << std::endl;

    const float a2 =
        static_cast<float>(squared(s[1].distance) - squared(s[2].distance) - squared(position.y() - G2.y()) +
                           squared(position.y() - G3.y()) + squared(G3.z()) - squared(G2.z()));
    const float b2 = 2 * G3.z() - 2 * G2.z();
    log << "a2: " << a2 << "b2: " << b2 << std::endl;
    if (std::fabs(b2) <= 1e-5f)
    {
        return false;
    }
    position.z() = a2 / b2;
    log << "pos[2]: " << position.z() << std::endl;

    const float c2 = static_cast<float>(squared(s[0].distance) - squared(position.y() - G1.y()) -
                                        squared(position.z() - G1.z()));
    log << "c: " << c2 << std::endl;
    if (c2 < 0)
    {
        return false;
    }
    const float lineX = G1.x();
    const float reach = std::sqrt(c2);
    // The landmark farther to the left in the image tells on which side of the goal line the agent stands.
    const int sign = -signOf((s[0].theta - s[1].theta) * (G1.y() - G2.y()));
    position.x() = lineX + sign * reach;
    log << "x1: " << lineX + reach << "   x2: " << lineX - reach << " sign: " << sign << std::endl;
    log << "pos[0]: " << position.x() << std::endl;

    const salt::Vector3f offsets[3] = {G1 - position, G2 - position, G3 - position};
    for (int i = 0; i < 3; ++i)
    {
        mFlagLocalRows.SetColumn(i, salt::Vector3f(s[0].local[i], s[1].local[i], s[2].local[i]));
        mFlagGlobalRows.SetColumn(i, salt::Vector3f(offsets[0][i], offsets[1][i], offsets[2][i]));
    }
    if (!InverseMatrix(mFlagLocalRows))
    {
        std::cerr << "(WorldModel) localize matrix inverse error" << std::endl;
        return false;
    }
    // Row k of the rotation solves local rows times r = (component k of each offset), so that R L = G - P.
    salt::Vector3f rows[3];
    for (int k = 0; k < 3; ++k)
    {
        rows[k] = mFlagLocalRows.Rotate(mFlagGlobalRows.Column(k));
    }
    return poseFromRows(rows, position, mRobotPose);
}
