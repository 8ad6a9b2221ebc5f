// Creates the logger of one test process and collects what is written to "DebugLog".
#pragma once

#include <sstream>
#include <string>

class DebugLogCapture
{
  public:
    DebugLogCapture();

    std::string text() const;
    void clear();
    bool contains(std::string const& part) const;

  private:
    std::ostringstream* mLog; // owned by the logger's stream
};
