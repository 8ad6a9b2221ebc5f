// Log written to a text file of its own: appended to, so that an earlier run's lines stay, and cut at a
// size limit.
#pragma once

#include <cstddef>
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
    static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

    // Creates the file's folder when it is missing. A file that another process holds gives way to the
    // first free of the names with "-2" to "-9" before ".log"; a file that still cannot be opened (a
    // symbolic link, no regular file, an error) is reported on standard error and its output dropped.
    // After limitBytes written by this process the log ends with a line saying so.
    LogFile(std::string const& path, bool infoOn, Flushing flushing = EACH_LINE,
            std::size_t limitBytes = kNoLimit);
    ~LogFile() override;

  private:
    static std::ostream* openFile(std::string const& path, std::size_t limitBytes);
};
