// Debugging behaviour: walks by an operator's commands (way points, joystick, destination around obstacles).
#pragma once

#include <string>

#include "BehaviorControl/BehaviorControl.h"
#include "BehaviorControl/DebugMsgParser.h"
#include "BehaviorControl/PathPlanningTest.h"
#include "salt/Vector2f.h"

class ModuleHandler;

// The commands come from the planning component's debug-message string, copied each cycle into the
// interfaces record's text, which serves as the command buffer.
class WalkPathPlanningControl : public BehaviorControl
{
  public:
    WalkPathPlanningControl(ModuleHandler& handler, BehaviorControlInterfaces const& interfaces);
    ~WalkPathPlanningControl() override;

    void execute() override;
    // The behaviour writes requests, never a command string.
    std::string GetActionCommand() override;

    // A command text is applied once: repeating the same text in later cycles keeps the state it set.
    void parseDebugMsg();
    void testWayPoint();
    void testJoyStick();
    void testDestination();
    // destination in the field frame; writes only the walk translation and rotation.
    void GoToPoint(salt::Vector2f const& destination);
    void sendMsg2GuiDebugger();
    // The state message as it would be sent now.
    std::string stateMessage();

  private:
    ModuleHandler& mModuleHandler;
    DebugMsgParser mDebugMsgParser;
    PathPlanningTest mPathPlanningTest;
    std::string mAppliedCommand; // the command text parsed last
};
