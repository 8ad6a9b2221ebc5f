#include "Utilities/LogFile.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

LogFile::LogFile(std::string const& path, bool infoOn) : LogStream(openFile(path), infoOn)
{
}

LogFile::~LogFile()
{
    delete mOut;
}

std::ostream* LogFile::openFile(std::string const& path)
{
    std::filesystem::path const folder = std::filesystem::path(path).parent_path();
    if (!folder.empty())
    {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    auto* file = new std::ofstream(path, std::ios::out | std::ios::trunc);
    if (!file->is_open())
    {
        std::cerr << "LogFile::LogFile-->cannot open log file " << path << std::endl;
    }
    return file;
}
