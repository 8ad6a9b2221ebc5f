// Fresh folder under the system's temporary directory, removed with everything in it at the end.
#pragma once

#include <string>

namespace kestro
{
namespace test
{

class TempFolder
{
  public:
    TempFolder();
    ~TempFolder();

    TempFolder(TempFolder const&) = delete;
    TempFolder& operator=(TempFolder const&) = delete;

    std::string const& path() const;
    // Paths relative to the folder; missing parent folders are created.
    void write(std::string const& relative, std::string const& text) const;
    void writeConfig(std::string const& xml) const; // as "Configs/configure.xml"
    std::string read(std::string const& relative) const;
    bool exists(std::string const& relative) const;
    // Makes the folder the working directory until the folder is removed.
    void enter();

  private:
    std::string mPath;
    std::string mPreviousDir; // empty unless entered
};

} // namespace test
} // namespace kestro
