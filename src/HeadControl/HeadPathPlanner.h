// Plays a head motion as a timed path of head positions, one 20 ms frame per call.
#pragma once

#include "salt/Vector3f.h"

class HeadPathPlanner
{
  public:
    // Room for the start point and 19 targets.
    static constexpr int maxNumberOfPoints = 20;
    static constexpr long frameDuration = 20; // ms

    HeadPathPlanner();

    // Starts a path through n points (x unused, y pitch, z yaw, degrees); durations[i] is the time in ms
    // to reach point i from the one before it. The durations are raised in place where a leg is too fast.
    void init(const salt::Vector3f* targets, long* durations, int n, bool checkSpeed);
    // Starts a path whose first leg takes the least possible time and whose further legs share the total.
    void oldInit(const salt::Vector3f* targets, int n, long totalDuration);
    // The angles of the next frame; true when the path is finished after this frame.
    bool getAngles(float& yaw, float& pitch);
    bool isLastPathFinished() const;
    // Raises every duration below one frame to one frame and returns the sum.
    long calculateDurationsSum(long* durations, int n) const;
    // Least duration in ms of a leg under the speed limits.
    long calculateHeadTiming(const salt::Vector3f& from, const salt::Vector3f& to) const;

    float lastPitch;  // degrees, of the last head command
    float lastYaw;    // degrees, of the last head command
    float pitchSpeed; // degrees per ms, fastest allowed pitch motion
    float yawSpeed;   // degrees per ms, fastest allowed yaw motion

  private:
    long currentPoint;                        // index of the point at which the current leg starts
    long currentFrame;                        // frames played of the current path
    long numberOfFrames;                      // frames of the whole path
    long numberOfPoints;                      // targets after the start point
    salt::Vector3f points[maxNumberOfPoints]; // degrees, (unused, pitch, yaw); point 0 is the start
    float pointFrames[maxNumberOfPoints];     // frame at which each point is reached
};
