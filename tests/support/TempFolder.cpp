/*
 * Gives a test a directory of its own, addressed by relative paths, and deletes it on destruction.
 * enter() changes the working directory of the whole process, so nested folders that were entered
 * must be destroyed in reverse order.
 */
#include "TempFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>
#include <vector>

namespace kestro
{
namespace test
{

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kestro-XXXXXX").string();
    // mkdtemp replaces the X's in place and needs a writable, null-terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
    {
        std::cerr << "TempFolder: cannot create " << pattern << std::endl;
        std::abort();
    }
    mPath = buffer.data();
}

TempFolder::~TempFolder()
{
    // Leaves the folder before deleting it, so the process does not keep a removed working
    // directory.
    if (!mPreviousDir.empty() && chdir(mPreviousDir.c_str()) != 0)
    {
        std::cerr << "TempFolder: cannot return to " << mPreviousDir << std::endl;
    }
    // The overload with an error code does not throw on a failed removal, as a destructor must
    // not.
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

std::string const& TempFolder::path() const
{
    return mPath;
}

void TempFolder::write(std::string const& relative, std::string const& text) const
{
    std::filesystem::path const file = std::filesystem::path(mPath) / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::out | std::ios::trunc | std::ios::binary);
    out << text;
}

void TempFolder::writeConfig(std::string const& xml) const
{
    write("Configs/configure.xml", xml);
}

std::string TempFolder::read(std::string const& relative) const
{
    // A file that cannot be opened reads as empty text.
    std::ifstream in(std::filesystem::path(mPath) / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TempFolder::exists(std::string const& relative) const
{
    return std::filesystem::exists(std::filesystem::path(mPath) / relative);
}

void TempFolder::enter()
{
    // Only the first call stores the directory to return to; a repeated one would store this
    // folder.
    if (mPreviousDir.empty())
    {
        mPreviousDir = std::filesystem::current_path().string();
    }
    std::filesystem::current_path(mPath);
}

} // namespace test
} // namespace kestro
