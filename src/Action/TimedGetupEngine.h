// Our own get-up: key frames per robot type from the configuration, each a whole pose reached by a given
// time along a smooth path, played by joint commands that feed the planned rate forward.
#pragma once

#include <vector>

#include "Action/GetupEngine.h"
#include "RobotModel/JointId.h"

class TimedGetupEngine : public GetupEngine
{
  public:
    // One pose of a sequence: reached duration s after the previous one.
    struct Frame
    {
        float duration = 0.0f;                   // s
        float angles[JointId::kLimbJoints] = {}; // deg, joints FirstArm..Last
    };
    enum Sequence
    {
        None,
        Back,
        Belly,
        Side
    };

    explicit TimedGetupEngine(GetupEngineInterfaces const& engineInterfaces);

    // One cycle; true while a sequence plays. An upright robot has nothing to play.
    bool executeParameterized() override;

    // The frames under "/Kestro/RobotType/Type<type>/TimedGetup/<name>/Frame", each "duration" (s, above 0)
    // and the 20 angles of joints 4 to 23 (deg); a bad or missing frame ends the process with status 1 after
    // a line naming its key.
    static std::vector<Frame> ReadFrames(int type, char const* name);

    Sequence GetSequence() const { return sequence; }

  private:
    void Begin();

    std::vector<Frame> back;
    std::vector<Frame> belly;
    std::vector<Frame> side;
    bool loaded;
    int robotType;
    Sequence sequence;
    int cycle;                               // cycles since the sequence began
    float startAngles[JointId::kLimbJoints]; // deg, where the joints were when it began
    float history[2][JointId::kLimbJoints];  // deg, the plans of the last two cycles, newest first
};
