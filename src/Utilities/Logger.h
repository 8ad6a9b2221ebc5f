// Registry of the named logs; an unknown or disabled name gets a silent stream.
#pragma once

#include <functional>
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
    // The same without building a text for the name; cheap when repeated with the same text.
    LogStream& operator[](char const* name) const;
    // Hands every log's waiting lines to its output; the agent calls it once per cycle.
    void flush() const;

  private:
    class LogStreams
    {
      public:
        LogStreams();
        ~LogStreams();

        LogStreams(LogStreams const&) = delete;
        LogStreams& operator=(LogStreams const&) = delete;

        // A name looked up before, remembered by the address of its text (callers name their log with a
        // literal), so that a repeated look-up only compares the text once.
        struct Resolved
        {
            char const* name = nullptr;              // the caller's text
            std::string const* registered = nullptr; // the registry's own copy of it
            LogStream* stream = nullptr;
        };
        static constexpr std::size_t RESOLVED_SLOTS = 32;

        std::map<std::string, LogStream*, std::less<>> mStreams;
        LogNull mNull; // answers every name that was never registered
        Resolved mResolved[RESOLVED_SLOTS];
    };

    static LogStreams* logStreams;
};
