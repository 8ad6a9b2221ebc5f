// Scripted kick: five fixed key frames that kick with the left leg, whatever the request asks.
#pragma once

#include "Action/KickEngine.h"

class NaoKickEngine : public KickEngine
{
  public:
    enum TPhaseForKickLeft
    {
        KickLeft1 = 0,
        KickLeft2,
        KickLeft3,
        KickLeft4,
        KickLeft5
    };

    explicit NaoKickEngine(KickEngineInterfaces const& engineInterfaces);

    // One cycle; true while the kick runs, false in its last cycle.
    bool executeParameterized() override;

    int GetPhase() const { return phase; }

  private:
    void Init();
    void KickingLeft();
    // Plays key frame `frame` (0..4) on the joints 4..23.
    void PlayKeyFrame(int frame);
    void CalculateVel(int joint, float targetDeg, float gain);

    int phase;      // a TPhaseForKickLeft
    int startCycle; // CurrentCycle when the current phase began
    bool needInit;  // start a new kick on the next call
    bool finished;  // the kick has ended
};
