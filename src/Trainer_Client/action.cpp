/*
 * Reads and writes one motion as text separated by white space: name, state count and repeat
 * index, then for each state its two times and four arrays, closed by '#'. load and save must keep
 * the same field order, since the text carries no labels. load fills the object as it goes, so a
 * failure can leave it half changed; trainer_client therefore loads into a temporary and moves it
 * over only on success.
 */
#include "Trainer_Client/action.h"

#include "Utilities/LogStream.h"

namespace
{
// Parsing follows T: flags are read as bool, which accepts only 0 or 1, so a flag of 2 fails the
// whole record.
template <typename T> bool readArray(std::istream& in, T (&values)[kTrainerJointCount], char const* label)
{
    for (T& value : values)
    {
        if (!(in >> value))
        {
            return false;
        }
        trainerLog() << label << value << std::endl;
    }
    return true;
}

template <typename T> void writeArray(std::ostream& out, T const (&values)[kTrainerJointCount])
{
    for (T const& value : values)
    {
        out << value << " ";
    }
    out << "\n";
}
} // namespace

action::action() : repeat(0), name("_")
{
}

bool action::load(std::istream& in)
{
    std::string newName;
    int count = 0;
    int newRepeat = 0;
    if (!(in >> newName >> count >> newRepeat))
    {
        return false;
    }
    name = newName;
    repeat = newRepeat;
    states.clear();
    trainerLog() << "name: " << name << " number: " << count << " repeat: " << repeat << std::endl;
    // Playback jumps to the repeat index, so it must name one of the states.
    if (count < 0 || repeat < 0 || (count > 0 && repeat >= count) || (count == 0 && repeat != 0))
    {
        trainerLog() << "action::load-->state count or repeat index out of range" << std::endl;
        return false;
    }
    // States are added as they are read: a count larger than the text cannot reserve memory it never fills.
    for (int k = 0; k < count; ++k)
    {
        state s;
        if (!(in >> s.min_time >> s.max_time))
        {
            return false;
        }
        trainerLog() << " min_time: " << s.min_time << " arr[i]: " << s.max_time << std::endl;
        if (!readArray(in, s.angle, "angle: ") || !readArray(in, s.gain, " gain: ") ||
            !readArray(in, s.precision, " precision[i]: ") || !readArray(in, s.important, " imp[i]: "))
        {
            return false;
        }
        states.push_back(s);
    }
    // Reading a char skips white space, so '#' may stand on its own line, but a surplus value
    // before it fails the record.
    char end = 0;
    return static_cast<bool>(in >> end) && end == '#';
}

void action::save(std::ostream& out)
{
    if (name.empty())
    {
        // Without a word here, load would take the state count for the name.
        name = "_";
    }
    out << name << "\n" << states.size() << " " << repeat << "\n";
    for (state const& s : states)
    {
        out << s.min_time << " " << s.max_time << "\n";
        writeArray(out, s.angle);
        writeArray(out, s.gain);
        writeArray(out, s.precision);
        writeArray(out, s.important);
    }
    out << "#\n" << std::endl;
}
