// Walking engine of the Nao: smooths the request and walks the step trajectory through leg kinematics.
#pragma once

#include "Action/WalkRequest.h"
#include "Action/WalkingEngine.h"
#include "salt/Matrix.h"
#include "salt/Vector3f.h"

class Trajectory;

class NaoWalkingEngine : public WalkingEngine
{
  public:
    enum Phase
    {
        PreparePhase = 0,
        FirstStepPhase = 1,
        NormalStepPhase = 2,
        LastStepPhase = 4,
        StoppedPhase = 5
    };

    explicit NaoWalkingEngine(WalkingEngineInterfaces const& engineInterfaces);
    ~NaoWalkingEngine() override;

    NaoWalkingEngine(NaoWalkingEngine const&) = delete;
    NaoWalkingEngine& operator=(NaoWalkingEngine const&) = delete;

    // One cycle; never busy, so the action control may switch away in any cycle.
    bool executeParameterized(WalkRequest const& request, double argument) override;
    WalkLimits const& GetLimits() const override { return limits; }
    WalkRequest const& GetWalkedStep() const override { return smoothedRequest; }
    bool HasTakenRequest() const override { return requestTaken; }

    int GetPhase() const { return phase; }
    int GetPhaseCycles() const { return phaseCycles; }
    WalkRequest const& GetSmoothedRequest() const { return smoothedRequest; }
    salt::Vector3f const& GetWalkDs() const { return walkDs; }
    float GetStepLength() const { return stepLength; }
    // The poses of the current instant: hip, the foot of the leg named by IsLeftFootHold's flag, the other
    // foot.
    salt::Matrix const& GetHipPose() const { return hipPose; }
    salt::Matrix const& GetSupportFootPose() const { return supportFootPose; }
    salt::Matrix const& GetSwingFootPose() const { return swingFootPose; }
    bool IsLeftFootHold() const;

  private:
    void Init();
    void ReadConfiguration();
    void smoothActionRequest(WalkRequest const& target, WalkRequest& smoothed) const;
    void ChangeWalkParams(WalkRequest r);
    void GeneralTrajectory();
    void Walking();
    void Stop();
    void Prepare();
    void FirstStep();
    void NormalStep();
    void LastStep();
    bool IsPrepareDone();
    bool IsFirstStepDone() const;
    bool IsNormalStepDone() const;
    bool IsLastStepDone() const;
    void ApplyTrajectory(bool left);
    void ApplyJVel(bool left);
    void SwingArms();
    void CalculateVel(int joint, float targetDeg, float maxVelDeg);
    // Starts a new step of the given phase at this cycle.
    void EnterPhase(int newPhase, int cycles);

    Trajectory* trajectory; // owned
    int phase;              // a Phase
    double phaseTime;       // s, time within the current phase's trajectory
    int phaseCycles;        // cycles counted for the current phase
    int phaseStartCycle;    // CurrentCycle when the phase began
    bool firstStepFlag;
    int stepCount;                // steps begun since Init; its parity chooses the support foot
    salt::Matrix hipPose;         // m, walking frame (x right, y forward, z up)
    salt::Matrix supportFootPose; // m, walking frame, sole
    salt::Matrix swingFootPose;   // m, walking frame, sole
    float velocityTime;           // s, divisor of the leg velocity rule
    float WalkingSlowGain;        // s, configured divisor while walking
    bool needInit;
    WalkRequest smoothedRequest; // the request actually walked
    salt::Vector3f walkDs;       // m, robot frame (x right, y forward)
    double walkRotation;         // degrees
    float stepLength;            // m, forward component of the step
    float Tc;                    // s, configured step period
    WalkLimits limits;           // its step period is Tc
    bool requestTaken;           // the smoothed request has reached the last request

    // Read at the first Init of the process and kept for every later engine.
    static bool sConfigurationRead;
    static float sConfiguredGain;
    static float sConfiguredTc;
};
