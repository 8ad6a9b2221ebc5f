// Team get-up engine: key-frame sequences off the belly and off the back, each pose held until it is reached
// or given up.
#pragma once

#include <vector>

#include "Action/KeyFrameGetupEngine.h"

class Kestro3DGetupEngine : public KeyFrameGetupEngine
{
  public:
    enum TPhaseForGetUp
    {
        GetUp1 = 0,
        GetUp2,
        GetUp3,
        GetUp4,
        GetUp5,
        GetUp6
    };

    explicit Kestro3DGetupEngine(GetupEngineInterfaces const& engineInterfaces);

  private:
    // A joint that a pose watches: within 0.1 degree of value, or beyond it when above is set.
    struct Watch
    {
        int joint;
        float value; // degrees
        bool above;
    };
    using PoseWatches = std::vector<std::vector<Watch>>;

    void Init() override;
    void gettingUp() override;
    void gettingUpFromBack() override;
    // Passes every pose from phase on whose watched joints hold; the last pass sets mFinished.
    void PassReachedPoses(PoseWatches const& watches, int& phase);
    bool Reached(Watch const& watch) const;
    // One column of a pose table: target and limit in degrees for the joints 4..23.
    void PlayPose(float const (*table)[6][2], int column);
    void PlayBellyPose(int phase) override;
    void PlayBackPose(int phase) override;
    void adjustment() override;
    // A pose whose joints never settle within the tolerance, held by the ground or their load, is given up
    // as the Nao engine gives up its poses.
    bool GoesOn() override;
    // The common clamp rule, but 1.9 times the error inside the limit.
    void CalculateVel(int joint, float target, float limit);
};
