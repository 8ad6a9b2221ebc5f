// Reads the operator's debug commands (way points, joystick, obstacles, destination) from S-expression text.
#pragma once

#include <string>
#include <vector>

#include "BehaviorControl/DebugObstacle.h"
#include "BehaviorControl/DebugWayPoint.h"
#include "salt/Vector2f.h"
#include "sfsexp/sexp.h"

class DebugMsgParser
{
  public:
    DebugMsgParser();
    virtual ~DebugMsgParser();

    // Every top-level list of the text, in order; a bad command or element is skipped with a log line.
    void parseDebugMsg(std::string text);
    // Each reader gets the elements after the command atom.
    void parseWayPoint(elt const* element);
    void parseJoyStick(elt const* element);
    void parseObstacle(elt const* element);
    void parseDestination(elt const* element);

    // 2 way points, 3 joystick, 4 destination; anything else runs no test.
    int cmdType() const;
    float joyStickX() const;
    float joyStickY() const;
    float joyStickR() const;
    salt::Vector2f destination() const;
    std::vector<DebugWayPoint>& wayPointVect();
    std::vector<DebugObstacle>& obstacleVect();

  private:
    void parseCommand(char kind, elt const* element);
    // The first `count` items of a list element as numbers; false, with a log line, when it has no such
    // numbers.
    bool readNumbers(elt const* element, int count, float* values, char const* reader) const;

    int mCmdType;
    std::vector<DebugWayPoint> mWayPointVect;
    std::vector<DebugObstacle> mObstacleVect;
    salt::Vector2f mDestination; // m, field frame
    float mJoyStickX;            // m per step, forward
    float mJoyStickY;            // m per step, as the walk request takes it (right positive)
    float mJoyStickR;            // deg per step
};
