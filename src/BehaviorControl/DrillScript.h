// The steps of a motion drill, read from text: what the drill behaviour does, one step after the other.
#pragma once

#include <string>
#include <vector>

#include "Action/SpecialActionRequest.h"
#include "salt/Vector2f.h"

struct DrillStep
{
    enum Kind
    {
        kStand,
        kWalk,
        kAsk,
        kGoTo,
        kHold,
        kDribble,
        kKick,
        kStrike,
        kFall
    };

    Kind kind = kStand;
    // kWalk: fractions -1 to 1 of the walking engine's longest step (x forward, y left); kAsk: the step
    // itself, m per step (x forward, y left); the others: a point, m, field frame.
    salt::Vector2f point;
    float angle = 0.0f;    // deg: kWalk and kAsk the turn per step, kGoTo and kHold the heading at the point
    float duration = 0.0f; // s: the longest the step lasts
    // kKick, kStrike: the kick mode asked for (KickRequest::KickMode); -1, kKick only: the request's own
    int kickMode = -1;
    // kFall: the special action that throws the robot over
    SpecialActionRequest::SpecialActionID fall = SpecialActionRequest::fallForward;
};

class DrillScript
{
  public:
    // One step a line, numbers in decimal; '#' starts a comment:
    //   stand SECONDS
    //   walk FORWARD LEFT TURN SECONDS     (FORWARD and LEFT from -1 to 1, TURN in deg per step)
    //   ask FORWARD LEFT TURN SECONDS      (the walk request itself: m per step, y left, deg per step, as a
    //                                       recording of play gives it)
    //   goto X Y HEADING SECONDS           (until arrived and facing HEADING)
    //   hold X Y HEADING SECONDS           (the go-to on after arriving, as a player keeps its place)
    //   dribble X Y SECONDS                (until the ball is near X Y)
    //   kick X Y SECONDS [MODE]            (until one kick toward X Y has been played; MODE 0 to 3, the kick
    //                                       mode: right foot, left foot, pass, quick pass)
    //   strike MODE SECONDS                (one kick at once, where the robot stands, without lining up)
    //   fall forward|backward|left|right SECONDS   (onto the belly, the back or a side; the get-up follows)
    // A line that is none of these is skipped and kept in errors.
    static DrillScript parse(std::string const& text);

    std::vector<DrillStep> steps;
    std::vector<std::string> errors; // the skipped lines, each with its number
};
