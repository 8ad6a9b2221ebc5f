// Plays a trainer motion: steps through its states and turns them into joint speed commands.
#pragma once

#include <string>

#include "Trainer_Client/action.h"
#include "Trainer_Client/command.h"
#include "Trainer_Client/state.h"

class control
{
  public:
    control();

    // Advances through every state finished by now and returns this cycle's effector command text.
    std::string do_action(action* a);
    // True when s is finished; writes the speeds of its important joints into c.
    bool go_to_state(state* s, command* c);
    // Speed (rad/s) toward target (degrees) from current (degrees); true when the joint counts as reached.
    bool get_rate(float target, float current, float gain, float precision, float& rate);
    std::string do_command(command* c);
    // Restarts playback at the first state from now.
    void reset();

    int statenum;     // index of the current state
    std::string name; // of the motion last played
    int statecount;   // states of the motion last played
    int repeat;       // repeat index of the motion last played
    float start_time; // s, simulation time at which the current state began
    command cmd;
};
