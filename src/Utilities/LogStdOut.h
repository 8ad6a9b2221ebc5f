// Time-stamped log on standard output.
#pragma once

#include "Utilities/LogStream.h"

class LogStdOut : public LogStream
{
  public:
    LogStdOut();
    ~LogStdOut() override;
};
