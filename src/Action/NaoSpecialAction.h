// Special actions of the Nao: the init posture, the goalkeeper's diving saves and the drills' falls onto the
// belly, the back or a side, played to their end.
#pragma once

#include "Action/SpecialAction.h"
#include "Action/SpecialActionRequest.h"
#include "salt/Vector3f.h"

class NaoSpecialAction : public SpecialAction
{
  public:
    explicit NaoSpecialAction(SpecialActionInterfaces const& engineInterfaces);

    // One cycle; true until the motion has ended.
    bool executeParameterized() override;

    int GetDivePhase() const { return divePhase; }

  private:
    struct KeyFrameJoint
    {
        int joint;
        float targetDeg;
        float limitDeg;
    };

    void Init();
    void InitPosition();
    void Fall(SpecialActionRequest::SpecialActionID id);
    void DivingSave();
    void divingSave1();
    void divingSave2();
    void divingSave3();
    void PlayKeyFrame(KeyFrameJoint const* frame, int count);
    void ApplyJVel(bool left, float T);
    void CalculateVel(int joint, float targetDeg, float maxVelDeg);

    int divePhase;   // 0, 1, 2: the phases of a diving save
    int startCycle;  // CurrentCycle when the motion or the dive phase began
    int stillCycles; // cycles in a row that a falling robot has lain still
    bool needInit;
    bool finished;           // the motion has ended; the call that sets it reports not busy
    salt::Vector3f lastGyro; // deg/s, the torso's gyro rates in the last cycle of a fall
};
