// Silent log: everything written to it is dropped.
#pragma once

#include "Utilities/LogStream.h"

class LogNull : public LogStream
{
  public:
    LogNull();
    ~LogNull() override;
};
