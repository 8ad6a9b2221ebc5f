// Joint tables of the motion trainer (trainer index to body link and effector name) and its log.
#pragma once

#include <string>

class LogStream;

// Body joints a motion addresses, right before left: arms 0..7, legs 8..19.
constexpr int kTrainerJointCount = 20;
// The name tables also hold the two head joints (20, 21).
constexpr int kTrainerNameCount = 22;

// Effector names in trainer order.
extern char const* const joint_number_to_name[kTrainerNameCount];

// Body-model link id of trainer index i (0..19).
int transJointAngle(int i);

// Trainer index of a perceptor name ("raj1" 0 ... "llj6" 19, "hj1" 20, "hj2" 21); any other name is
// reported on standard error and leaves number unchanged.
void joint_name_to_number(std::string const& name, int& number);

LogStream& trainerLog();
