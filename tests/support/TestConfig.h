// Small configure.xml for tests: every key the agent reads, each replaceable or removable by its XPath.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kestro
{
namespace test
{

class TestConfig
{
  public:
    // Every key with a value; all logs off.
    TestConfig();

    // path is an absolute XPath of plain steps ("/Kestro/server/port"); a step may end in "[k]" to
    // address the k-th (0-based) of repeated siblings ("/Kestro/AdvancedAgent/PathPlanning/OppPos[1]/x").
    // The value is inserted verbatim, so it may hold child elements.
    TestConfig& set(std::string const& path, std::string const& value);
    // Removes the key and everything below it.
    TestConfig& erase(std::string const& path);
    // Every module solution set to -1, so that an agent's answers carry only what its cycle itself sends.
    TestConfig& disableModules();

    std::string xml() const;

  private:
    struct Entry
    {
        std::string path;
        std::string value;
    };

    std::vector<Entry> mEntries;
};

} // namespace test
} // namespace kestro
