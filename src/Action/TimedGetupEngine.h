// Our own get-up: key frames per robot type from the configuration, each a whole pose reached by a given
// time along a smooth path, played by joint commands that feed the planned rate forward. A sequence may
// blend through its frames instead of stopping at each.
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
    // "/Kestro/RobotType/Type<type>/TimedGetup/<name>/Blend", within [0, 1]: how fast a joint that goes on
    // the same way passes a frame, as a share of the rate that keeps its path monotonic; 0 stops at every
    // frame. Anything else ends the process with status 1 after a line naming its key.
    static float ReadBlend(int type, char const* name);

    Sequence GetSequence() const { return sequence; }

  private:
    void Begin();
    std::vector<Frame> const& Played() const; // the frames of the sequence under way
    // The rate of each joint's path at each frame's end (deg/s), from its frames and the blend.
    void PlanRates(std::vector<Frame> const& frames, float blend);

    std::vector<Frame> back;
    std::vector<Frame> belly;
    std::vector<Frame> side;
    float backBlend;
    float bellyBlend;
    std::vector<std::vector<float>> rates; // deg/s per frame's end, then per joint; 0 at the last
    bool loaded;
    int robotType;
    Sequence sequence;
    int cycle;                               // cycles since the sequence began
    float startAngles[JointId::kLimbJoints]; // deg, where the joints were when it began
    float history[2][JointId::kLimbJoints];  // deg, the plans of the last two cycles, newest first
};
