// Something the engine knows by name; keeps its own copy of the name.
#pragma once

#include <string>

namespace xabsl
{

class NamedItem
{
  public:
    explicit NamedItem(char const* name);
    virtual ~NamedItem() = default;

    char const* n() const { return mName.c_str(); }

  private:
    std::string mName;
};

} // namespace xabsl
