// Our own omnidirectional walk: phase-timed foot trajectories solved through the leg kinematics of the robot
// type, the torso swayed over the support foot, gyro and accelerometer feedback on ankles and hips, and joint
// commands that feed the planned rate forward.
#pragma once

#include "Action/OmniWalkParameters.h"
#include "Action/WalkRequest.h"
#include "Action/WalkingEngine.h"
#include "RobotModel/JointId.h"
#include "salt/Matrix.h"

class OmniWalkingEngine : public WalkingEngine
{
  public:
    // One step of the torso over the ground: m forward, m to the left, deg counter-clockwise.
    struct Step
    {
        float forward = 0.0f;
        float left = 0.0f;
        float turn = 0.0f;
    };
    // Where one ankle stands against its standing place: m forward, m left, m up, deg of yaw; walking frame
    // (x forward, y left, z up) of the torso.
    struct FootOffset
    {
        float forward = 0.0f;
        float left = 0.0f;
        float lift = 0.0f;
        float yaw = 0.0f;
    };

    explicit OmniWalkingEngine(WalkingEngineInterfaces const& engineInterfaces);

    // One cycle; never busy: a step in progress may give way to any other motion.
    bool executeParameterized(WalkRequest const& request, double argument) override;

    // The largest step each way and how fast the step may change, for this robot type; callers clamp their
    // requests to these instead of keeping limits of their own.
    OmniWalkParameters const& GetParameters();
    // The request as a step of the torso (the request's translation is m per step, y to the right).
    static Step StepOf(WalkRequest const& request);

    // From the first call on, when the scene has named the robot type, the limits of that type.
    WalkLimits const& GetLimits() const override { return limits; }
    WalkRequest const& GetWalkedStep() const override { return walkedStep; }
    bool HasTakenRequest() const override { return takenRequest; }

    bool IsStepping() const { return stepping; }
    Step const& GetStep() const { return step; }
    bool IsLeftSupport() const { return leftSupport; }
    FootOffset const& GetFoot(bool left) const { return left ? leftFoot : rightFoot; }
    // rad by link id: the leg and arm angles planned for this cycle's instant.
    float GetPlannedAngle(int joint) const { return planned[joint]; }

  private:
    // Standing, the feet at their standing places.
    void Reset();
    void LoadParameters();
    // The step asked for, within the limits; zero when the request asks for no step.
    Step Target(WalkRequest const& request) const;
    void Advance(Step const& target);
    void BeginStep(Step const& target);
    // The torso tilts farther off its planned lean than the steady tilt, forward, back or to a side.
    bool Unsteady() const;
    // The legs stand in the planned standing pose.
    bool InStance() const;
    void PlaceFeet(float phase);
    // The feet's offsets and the torso's sway at this phase (0 to 1) of the current step.
    void FeetAt(float phase, FootOffset& left, FootOffset& right, float& sway) const;
    // The step's phase at the end of this cycle: every cycle moves on, and the last lands the swing foot.
    float Phase() const;
    void Feedback();
    // Moves the swing foot's landing by the torso's measured lean and rate; held once the foot sets down.
    void PlaceByLean();
    void Plan();
    // rad by link id into angles: the legs that put the feet at these offsets under the given torso pose.
    void SolveLegs(salt::Matrix const& torso, FootOffset const& left, FootOffset const& right, float sway,
                   float footPitch, float footRoll, float* angles);
    // Keeps each leg joint's plan within what its motor can follow while still landing as planned.
    void KeepWithinJointSpeeds(float const* landing);
    void Command();

    OmniWalkParameters parameters;
    WalkLimits limits;
    WalkRequest walkedStep; // step as a request: m per step, y to the right, deg
    bool takenRequest;      // the step being walked is the one last asked for
    int robotType;
    bool loaded;
    bool stepping;
    bool leftSupport; // the left foot carries the robot in the current step
    int stepCycle;    // cycles of the current step so far, 0 in its first
    int stepCycles;   // cycles of a step: the step time in whole cycles
    Step step;        // the step being walked
    FootOffset leftFoot;
    FootOffset rightFoot;
    FootOffset leftStart; // each ankle's offset when the current step began
    FootOffset rightStart;
    float swayLeft;     // m, torso shift to the left of the standing place
    float gyroPitch;    // deg/s, filtered torso pitch rate, positive nose up
    float gyroRoll;     // deg/s, filtered torso roll rate, positive toward the right
    float tiltForward;  // deg, filtered torso pitch from the accelerometer, positive forward
    float tiltRight;    // deg, filtered torso roll from the accelerometer, positive toward the right
    float placeForward; // m, the swing foot's landing moved forward by the lean
    float placeLeft;    // m, moved to the left
    static constexpr int kHistory = 4;
    float planned[JointId::Last + 1];           // rad by link id, this cycle's plan
    float history[kHistory][JointId::Last + 1]; // rad by link id, the plans of the last cycles, newest first
    bool havePlan;
    float entry[JointId::Last + 1]; // rad by link id, where the joints stood when the walk took over
    int entryCycle;                 // cycles since the walk took over, while it eases into its plan
    int cyclesSinceWalk;            // cycles since the last step ended, counted up to a restart's window
};
