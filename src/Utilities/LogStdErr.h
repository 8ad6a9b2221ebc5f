// Time-stamped log on standard error.
#pragma once

#include "Utilities/LogStream.h"

class LogStdErr : public LogStream
{
  public:
    LogStdErr();
    ~LogStdErr() override;
};
