// Builds and sends the agent's state report for the external graphical debugger (nested tags, field frame).
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "salt/Vector2f.h"
#include "salt/Vector3f.h"

class Net;
class Player;
class WalkRequest;

// The writers differ in a few elements; each form is composed from the same pieces.
class DebuggerStateMessage
{
  public:
    // The form of the behaviours that list their own way points: players by their head point, ball, polygons,
    // the walk request and the way points.
    static std::string referenceText(WalkRequest const& walk, std::vector<salt::Vector2f> const& wayPoints);
    // The walk-path debugging form: players by their field position, no polygons, way points only when given.
    static std::string walkPathText(WalkRequest const& walk, std::vector<salt::Vector2f> const* wayPoints);
    // The planning form: the torso pitch as direction, the players, nothing after them.
    static std::string planningText();

    // Clears the planning component's send flag, then sends the reference form while a debugger is connected.
    static void sendReferenceForm(WalkRequest const& walk, std::vector<salt::Vector2f> const& wayPoints);
    // The debugger link while it is connected, else null: then nothing is built or sent.
    static Net* connectedLink();
    // Logs the text behind the prefix to "DebugLog" and sends it.
    static void send(Net& link, std::string const& text, char const* logPrefix);

  private:
    // What a player's "<h>" element holds.
    enum PlayerPoint
    {
        HeadPoint,
        FieldPosition
    };

    DebuggerStateMessage();

    // "<r>" and the cycle counter.
    void begin();
    // The agent's own record; direction in degrees.
    void ownRecord(float direction);
    // "<av>", valid teammates then valid opponents by index.
    void beginField(PlayerPoint point);
    void ball();
    // The obstacle polygons, then the safe-area polygons.
    void polygons();
    void endField();
    // The walk request, then the way points when given.
    void action(WalkRequest const& walk, std::vector<salt::Vector2f> const* wayPoints);
    std::string end();

    void point(salt::Vector3f const& p);
    void point(salt::Vector2f const& p);
    void element(char const* tag, salt::Vector3f const& p);
    // "<lla>", "<rla>", "<lf>" and "<rf>".
    void limbs(Player& player);

    std::ostringstream mOut; // default notation: six significant digits, no trailing zeros
};
