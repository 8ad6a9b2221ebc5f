// One configuration value as written in the file, converted on demand.
#pragma once

#include <string>

class Str
{
  public:
    explicit Str(std::string text);

    // False only for the texts "False" and "0"; every other text, the empty one included, is true.
    bool asBool() const;
    // Leading blanks, an optional sign and the leading digits; 0 when there are none.
    int asInt() const;
    float asFloat() const;
    std::string asString() const;

  private:
    std::string mText;
};
