// Registry of the named logs; an unknown or disabled name gets a silent stream.
#pragma once

#include <map>
#include <string>

#include "Utilities/LogNull.h"
#include "Utilities/LogStream.h"
#include "Utilities/StaticModule.h"

class Logger
{
  public:
    Logger();
    virtual ~Logger();

    // The registry owns the stream from here on; a name registered twice keeps its first stream.
    void add(std::string const& name, LogStream* stream);
    LogStream& operator[](std::string const& name) const;
    // Flushes every registered log.
    void flush() const;

  private:
    class LogStreams
    {
      public:
        LogStreams();
        ~LogStreams();

        LogStreams(LogStreams const&) = delete;
        LogStreams& operator=(LogStreams const&) = delete;

        std::map<std::string, LogStream*> mStreams;
        LogNull mNull; // answers every name that was never registered
    };

    static LogStreams* logStreams;
};
