// Log written to a text file, emptied when the log is opened.
#pragma once

#include <string>

#include "Utilities/LogStream.h"

class LogFile : public LogStream
{
  public:
    // EACH_LINE: every line reaches the file at its std::endl. EACH_CYCLE: lines reach it at each flush
    // (once per agent cycle), at the end of the process and when a signal ends it.
    enum Flushing
    {
        EACH_LINE,
        EACH_CYCLE
    };

    // Creates the file's folder when it is missing; a file that still cannot be opened is reported
    // on standard error and its output is dropped.
    LogFile(std::string const& path, bool infoOn, Flushing flushing = EACH_LINE);
    ~LogFile() override;

  private:
    static std::ostream* openFile(std::string const& path);
};
