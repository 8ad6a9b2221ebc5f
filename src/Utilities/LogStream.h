// One named log's output: values written with <<, each std::endl-ended line time-stamped when infoOn is set.
#pragma once

#include <ostream>
#include <string>
#include <type_traits>

#include "Utilities/Timer.h"

// Vectors and matrices are written in salt's own text form.
#include "salt/Matrix.h"
#include "salt/Vector2f.h"
#include "salt/Vector3f.h"

class LogStream
{
  public:
    // Announces "infoOn: " with the flag on standard output; with infoOn the log gets a clock, and an
    // existing output switches to fixed notation with 3 decimals and receives the banner.
    LogStream(std::ostream* out, bool infoOn);
    virtual ~LogStream();

    LogStream(LogStream const&) = delete;
    LogStream& operator=(LogStream const&) = delete;

    template <typename T> LogStream& operator<<(T const& value)
    {
        if (mOut == nullptr)
        {
            return *this;
        }
        writeLinePrefix();
        if constexpr (std::is_enum_v<T>)
        {
            *mOut << static_cast<std::underlying_type_t<T>>(value);
        }
        else
        {
            *mOut << value;
        }
        return *this;
    }

    // Only std::endl starts a new time-stamped line; a "\n" inside a text does not.
    LogStream& operator<<(std::ostream& (*manipulator)(std::ostream&));
    LogStream& operator<<(std::ios_base& (*manipulator)(std::ios_base&));

    // Restarts the line clock and writes the marker "[cycle][cycle interval= ...]" on a line of its own.
    void newCycle(long cycle);
    void newCycle();
    bool isOutValid() const;
    // Hands the lines written so far to the output, so that nothing is lost when the process ends.
    void flush();

  protected:
    // From now on std::endl ends the line without flushing; the lines wait for flush.
    void holdLinesUntilFlush();

    std::ostream* mOut; // null for a silent log

  private:
    void writeLinePrefix();
    void writeBanner();

    Timer* mTimer; // null when time stamps are off
    bool mAtLineStart;
    bool mInfoOn;
    bool mHoldLines;
};
