/*
 * Builds the output stream behind a LogStream and reports on standard error when no file can be
 * opened. openFile is static because it runs before the base class is constructed; it tries the
 * path, then its numbered alternatives, and returns a stream that is either open or marked bad.
 * The object owns that stream and its buffer until the destructor.
 */
#include "Utilities/LogFile.h"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "Utilities/LogFileBuffer.h"

namespace
{
// Names tried for a file that other processes hold: "-2" to this before ".log".
constexpr int kLastAlternative = 9;

// For number 2, "logs/a.log" becomes "logs/a-2.log" and "a.txt" becomes "a.txt-2".
std::string alternative(std::string const& path, int number)
{
    std::string const end = ".log";
    bool const logName =
        path.size() > end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
    std::string const stem = logName ? path.substr(0, path.size() - end.size()) : path;
    return stem + "-" + std::to_string(number) + (logName ? end : "");
}

std::string reason(LogFileBuffer const& buffer)
{
    switch (buffer.opening())
    {
    case LogFileBuffer::Opening::SYMBOLIC_LINK:
        return "it is a symbolic link, which a log does not follow";
    case LogFileBuffer::Opening::NOT_A_FILE:
        return "it is no regular file";
    case LogFileBuffer::Opening::IN_USE:
        return "it and its alternatives up to -" + std::to_string(kLastAlternative) + " are in use";
    default:
        return std::strerror(buffer.openError());
    }
}
} // namespace

LogFile::LogFile(std::string const& path, bool infoOn, Flushing flushing, std::size_t limitBytes)
    : LogStream(openFile(path, limitBytes), infoOn)
{
    if (flushing == EACH_CYCLE)
    {
        holdLinesUntilFlush();
    }
}

LogFile::~LogFile()
{
    // The buffer is fetched while the stream still exists and deleted after it; its own destructor
    // writes out held text and closes the file.
    std::streambuf* const buffer = mOut->rdbuf();
    delete mOut;
    delete buffer;
}

std::ostream* LogFile::openFile(std::string const& path, std::size_t limitBytes)
{
    std::filesystem::path const folder = std::filesystem::path(path).parent_path();
    if (!folder.empty())
    {
        std::error_code ignored;
        // The error can be ignored: if the folder is still missing, opening the file fails and
        // that is reported.
        std::filesystem::create_directories(folder, ignored);
    }
    // Two players of the same name, or a duplicate number, must not write into one file.
    auto* buffer = new LogFileBuffer(path, limitBytes);
    // Only a file in use leads to the next name; another failure ends the search.
    for (int number = 2; buffer->opening() == LogFileBuffer::Opening::IN_USE && number <= kLastAlternative;
         ++number)
    {
        delete buffer;
        buffer = new LogFileBuffer(alternative(path, number), limitBytes);
    }
    auto* file = new std::ostream(buffer);
    if (buffer->opening() != LogFileBuffer::Opening::OPENED)
    {
        std::cerr << "cannot open log file " << path << ": " << reason(*buffer) << "; its lines are dropped"
                  << std::endl;
        // With badbit set, insertions into the stream do nothing, so the program runs on without
        // this log.
        file->setstate(std::ios::badbit);
    }
    return file;
}
