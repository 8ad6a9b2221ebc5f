#include "HeadControl/HeadPathPlanner.h"

#include <cassert>

#include "HeadControl/Range.h"
#include "salt/gmath.h"

namespace
{
const Range<float> plannerPitchRange(-45.0f, 45.0f); // degrees
const Range<float> plannerYawRange(-120.0f, 120.0f); // degrees

salt::Vector3f limited(const salt::Vector3f& p)
{
    return salt::Vector3f(p.x(), plannerPitchRange.limit(p.y()), plannerYawRange.limit(p.z()));
}
} // namespace

HeadPathPlanner::HeadPathPlanner()
    : lastPitch(0.0f), lastYaw(0.0f), pitchSpeed(1.5f), yawSpeed(1.5f), currentPoint(0), currentFrame(0),
      numberOfFrames(0), numberOfPoints(0), pointFrames{}
{
}

void HeadPathPlanner::init(const salt::Vector3f* targets, long* durations, int n, bool checkSpeed)
{
    n = salt::gMax(0, salt::gMin(n, maxNumberOfPoints - 1));

    const salt::Vector3f last(0.0f, lastPitch, lastYaw);
    points[0] = limited(last);
    // A last command outside the ranges is not a real head position: start at the first target instead.
    if (n > 0 && points[0] != last)
    {
        points[0] = limited(targets[0]);
        durations[0] = frameDuration;
    }

    currentPoint = 0;
    numberOfPoints = n;
    currentFrame = 0;

    for (int i = 0; i < n; ++i)
    {
        points[i + 1] = limited(targets[i]);
        if (checkSpeed)
        {
            durations[i] = salt::gMax(durations[i], calculateHeadTiming(points[i], points[i + 1]));
        }
    }

    // Legs are cut to whole frames one by one, the path only once: it may outlast its last point.
    numberOfFrames = calculateDurationsSum(durations, n) / frameDuration;
    pointFrames[0] = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        pointFrames[i + 1] = pointFrames[i] + static_cast<float>(durations[i] / frameDuration);
    }
}

void HeadPathPlanner::oldInit(const salt::Vector3f* targets, int n, long totalDuration)
{
    if (n <= 0)
    {
        return;
    }
    // The total is shared among all the caller's points; init keeps only as many legs as fit.
    const int kept = salt::gMin(n, maxNumberOfPoints - 1);
    long durations[maxNumberOfPoints - 1];
    if (n == 1)
    {
        durations[0] = totalDuration;
    }
    else
    {
        // The speed check raises the first leg to the least time from where the head is.
        durations[0] = 0;
        for (int i = 1; i < kept; ++i)
        {
            durations[i] = totalDuration / n;
        }
    }
    init(targets, durations, n, true);
}

bool HeadPathPlanner::getAngles(float& yaw, float& pitch)
{
    if (currentFrame < numberOfFrames)
    {
        ++currentFrame;
        // The last frame may enter the last leg too, or a one-frame last leg would never be played.
        while (currentFrame > pointFrames[currentPoint + 1] && currentPoint < numberOfPoints - 1)
        {
            ++currentPoint;
        }
        const float span =
            currentPoint >= numberOfPoints ? 0.0f : pointFrames[currentPoint + 1] - pointFrames[currentPoint];
        if (span == 0.0f)
        {
            pitch = points[currentPoint].y();
            yaw = points[currentPoint].z();
        }
        else
        {
            // w turns negative in the frames past the last point: the head goes on along the last leg.
            const float w = (pointFrames[currentPoint + 1] - static_cast<float>(currentFrame)) / span;
            const salt::Vector3f& from = points[currentPoint];
            const salt::Vector3f& to = points[currentPoint + 1];
            pitch = to.y() * (1.0f - w) + from.y() * w;
            yaw = to.z() * (1.0f - w) + from.z() * w;
        }
    }
    else
    {
        pitch = points[currentPoint + 1].y();
        yaw = points[currentPoint + 1].z();
    }
    return isLastPathFinished();
}

bool HeadPathPlanner::isLastPathFinished() const
{
    return numberOfFrames <= currentFrame;
}

long HeadPathPlanner::calculateDurationsSum(long* durations, int n) const
{
    long sum = 0;
    for (int i = 0; i < n; ++i)
    {
        durations[i] = salt::gMax(durations[i], frameDuration);
        sum += durations[i];
    }
    return sum;
}

long HeadPathPlanner::calculateHeadTiming(const salt::Vector3f& from, const salt::Vector3f& to) const
{
    assert(pitchSpeed > 0.0f && yawSpeed > 0.0f);
    const float pitchTime = salt::gAbs(to.y() - from.y()) / pitchSpeed;
    const float yawTime = salt::gAbs(to.z() - from.z()) / yawSpeed;
    return static_cast<long>(salt::gMax(pitchTime, yawTime));
}
