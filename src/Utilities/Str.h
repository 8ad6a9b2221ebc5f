// One configuration value as written in the file, converted on demand; a value that is not what its
// conversion expects ends the process, naming its key.
#pragma once

#include <string>

class Str
{
  public:
    // key: where the value was found, named when the value is refused.
    explicit Str(std::string text, std::string key = "");

    // "1", "true" and "0", "false" (in any case), between blanks; any other text is refused.
    bool asBool() const;
    // A whole decimal number in the range of int, between blanks, with an optional sign.
    int asInt() const;
    // A finite decimal number in the range of float, between blanks.
    float asFloat() const;
    std::string asString() const;

    // Writes "<key> holds "<value>": <rule>" on standard error and ends the process with status 1.
    [[noreturn]] static void refuse(std::string const& key, std::string const& value, char const* rule);

  private:
    // The text without the blanks around it.
    std::string trimmed() const;

    std::string mText;
    std::string mKey;
};
