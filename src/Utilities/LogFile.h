// Log written to a text file, emptied when the log is opened.
#pragma once

#include <string>

#include "Utilities/LogStream.h"

class LogFile : public LogStream
{
  public:
    // Creates the file's folder when it is missing; a file that still cannot be opened is reported
    // on standard error and its output is dropped.
    LogFile(std::string const& path, bool infoOn);
    ~LogFile() override;

  private:
    static std::ostream* openFile(std::string const& path);
};
