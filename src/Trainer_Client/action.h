// One key-frame motion of the trainer and its text form ('#'-terminated record).
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "Trainer_Client/state.h"

class action
{
  public:
    action();

    // Reads one record; false at the first field that cannot be read, for a state count or repeat index
    // that does not fit the motion, or when the record does not end with '#'.
    bool load(std::istream& in);
    // Writes the record layout that load reads; an empty name is saved as "_".
    void save(std::ostream& out);

    int repeat;       // state index at which playback continues after the last state
    std::string name; // a word without white space
    std::vector<state> states;
};
