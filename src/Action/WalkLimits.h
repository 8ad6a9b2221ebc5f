// What a walking engine walks at most and at least, how fast its walked step follows a new request, and its
// step period: what the callers of a walking engine plan their requests with.
#pragma once

#include <cmath>

// The values here are the Nao walking engine's; another walking engine returns its own from GetLimits.
struct WalkLimits
{
    // The walking engine falls back to this step period when the configured one is unusable.
    static constexpr float kDefaultStepPeriod = 0.16f; // s

    // Steps are in walk units: WalkRequest::translation, m per step (x forward, y sideways, right positive).
    // Forward toward a point: longer steps fall more often on the real server, shorter ones leave the walk at
    // about 0.5 m/s.
    float maxForward = 0.12f;  // m per step
    float maxBackward = 0.1f;  // m per step
    float maxSide = 0.05f;     // m per step, either side
    float minStep = 0.03f;     // m per step: shorter steps hardly move the robot
    float minSideStep = 0.03f; // m per step: a step sideways at least this long is walked alone
    float maxTurn = 10.0f;     // deg per step, either way: what the go-to skill turns at most
    // How far the walked step moves toward the request in one cycle.
    double forwardRamp = 0.0015;           // m per step, per cycle
    double sideRamp = 0.001;               // m per step, per cycle
    double rotationRamp = 5.0;             // deg per step, per cycle
    float stepPeriod = kDefaultStepPeriod; // s, as configured once the engine has started

    // Cycles the ramp takes to ease a forward step of this length (m per step) down to nothing.
    int CyclesToStand(float step) const
    {
        return static_cast<int>(std::lround(std::fabs(step) / forwardRamp));
    }
};
