/*
 * Turns a trainer motion into one string of joint speeds per call. do_action keeps its place
 * between calls in statenum and start_time; go_to_state puts the current state's speeds into cmd
 * and tells whether the state is over, and do_command prints cmd. States that finish are passed
 * within the same call, so the next state's speeds replace theirs before anything is returned.
 * Call reset before another motion, or playback goes on from the old index and start time.
 */
#include "Trainer_Client/control.h"

#include <cstdio>

#include "Action/JointVelocity.h"
#include "RobotModel/Nao.h"
#include "Utilities/LogStream.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

namespace
{
float simTime()
{
    return StaticModule<WorldModel>::getInstance().getMySimTime();
}
} // namespace

control::control() : statenum(0), statecount(0), repeat(0), start_time(0.0f)
{
}

std::string control::do_action(action* a)
{
    name = a->name;
    statecount = static_cast<int>(a->states.size());
    repeat = a->repeat;
    int const s0 = statenum;
    trainerLog() << "statenum&arrsize" << statenum << " " << statecount << std::endl;
    // Each state is entered at most once per call: states that all finish at once (nothing important,
    // no minimum time) would otherwise cycle for ever when the repeat index lies past s0.
    for (int advances = 0; advances < statecount && statenum >= 0 && statenum < statecount; ++advances)
    {
        state& current = a->states[statenum];
        if (!go_to_state(&current, &cmd))
        {
            break;
        }
        trainerLog() << "start-cmd!!!!!!!!!!!!!!" << cmd.power[1] << std::endl;
        // The next state's times count from here: a min_time of 0 needs the clock to move on
        // first, while a negative one lets the state finish within this call.
        start_time = simTime();
        for (bool flag : current.important)
        {
            trainerLog() << flag << std::endl;
        }
        ++statenum;
        if (statenum == statecount)
        {
            // With 3 states and repeat 1, playback runs 0, 1, 2, 1, 2 and so on.
            statenum = repeat;
        }
        // A full round is done; the command goes out with the speeds of the state just finished.
        if (statenum == s0)
        {
            break;
        }
    }
    std::string const text = do_command(&cmd);
    trainerLog() << "Command: " << text << std::endl;
    trainerLog() << "************************************do_action end*********************************"
                 << std::endl;
    return text;
}

bool control::go_to_state(state* s, command* c)
{
    boost::shared_array<Robot::Link> const links = StaticModule<Nao>::getInstancePtr()->GetLink();
    // A flag instead of an early return, because the joints after an unreached one still need
    // their speeds computed.
    bool allReached = true;
    for (int i = 0; i < kTrainerJointCount; ++i)
    {
        int const id = transJointAngle(i);
        // Before the robot model is set up there is no angle to steer from: nothing counts as reached.
        float const currentDeg = links ? salt::gRadToDeg(links[id].q) : 0.0f;
        if (!links)
        {
            allReached = false;
        }
        else if (s->important[i] &&
                 !get_rate(s->angle[i], currentDeg, s->gain[i], s->precision[i], c->power[i]))
        {
            allReached = false;
        }
        trainerLog() << "JointID:" << id << " " << currentDeg << "power" << c->power[i] << std::endl;
    }
    float const now = simTime();
    float const elapsed = now - start_time;
    trainerLog() << "time" << s->max_time << " " << now << " " << start_time << " " << allReached
                 << std::endl;
    // The time limit is tested before the joints, so a blocked joint cannot hold up the motion:
    // with max_time 0.5 the state is over at 0.52 s.
    if (s->max_time > 0.0 && elapsed > s->max_time)
    {
        return true;
    }
    if (!allReached)
    {
        return false;
    }
    return s->min_time < 0.0 || elapsed > s->min_time;
}

bool control::get_rate(float target, float current, float gain, float precision, float& rate)
{
    if (gain < 0.0f)
    {
        trainerLog() << "NaoAction ERROR: (CalculateVel) "
                     << "maxVel < 0" << std::endl;
        rate = 0.0f;
        return precision > 0.0f;
    }
    const float d = ClampedJointErrorDeg(target, current, gain);
    rate = JointRateForError(d);
    trainerLog() << "minus: " << d << "       rate: " << rate << std::endl;
    // The comparison is strict: a precision of 0 is never met, so a state with such an important
    // joint ends only through max_time.
    return precision > salt::gAbs(rate);
}

std::string control::do_command(command* c)
{
    trainerLog() << "end-cmd!!!!!!!!!!!!!!" << c->power[1] << std::endl;
    std::string text;
    for (int i = 0; i < kTrainerNameCount; ++i)
    {
        // A motion drives no head joint: the head is held still.
        float const power = i < kTrainerJointCount ? c->power[i] : 0.0f;
        trainerLog() << "finalpower" << power << std::endl;
        trainerLog() << "c->power[" << i << "]: " << power << std::endl;
        char entry[64];
        // Index 0 at 1.234 rad/s becomes "(rae1 1.23)". The largest float needs 51 bytes with its
        // terminator, so 64 are enough.
        std::snprintf(entry, sizeof(entry), "(%s %.2lf)", joint_number_to_name[i],
                      static_cast<double>(power));
        text += entry;
    }
    return text;
}

void control::reset()
{
    statenum = 0;
    start_time = simTime();
}
