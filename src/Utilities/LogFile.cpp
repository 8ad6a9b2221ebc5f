#include "Utilities/LogFile.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "Utilities/LogFileBuffer.h"

LogFile::LogFile(std::string const& path, bool infoOn, Flushing flushing) : LogStream(openFile(path), infoOn)
{
    if (flushing == EACH_CYCLE)
    {
        holdLinesUntilFlush();
    }
}

LogFile::~LogFile()
{
    std::streambuf* const buffer = mOut->rdbuf();
    delete mOut;
    delete buffer;
}

std::ostream* LogFile::openFile(std::string const& path)
{
    std::filesystem::path const folder = std::filesystem::path(path).parent_path();
    if (!folder.empty())
    {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    auto* buffer = new LogFileBuffer(path);
    auto* file = new std::ostream(buffer);
    if (!buffer->isOpen())
    {
        std::cerr << "LogFile::LogFile-->cannot open log file " << path << std::endl;
        file->setstate(std::ios::badbit);
    }
    return file;
}
