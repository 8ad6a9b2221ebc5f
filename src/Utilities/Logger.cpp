#include "Utilities/Logger.h"

#include <cassert>

Logger::LogStreams* Logger::logStreams = nullptr;

Logger::LogStreams::LogStreams() = default;

Logger::LogStreams::~LogStreams()
{
    for (auto& entry : mStreams)
    {
        delete entry.second;
    }
}

Logger::Logger()
{
    if (logStreams == nullptr)
    {
        logStreams = new LogStreams;
    }
}

Logger::~Logger() = default;

void Logger::add(std::string const& name, LogStream* stream)
{
    assert(logStreams != nullptr && "logStreams");
    if (!logStreams->mStreams.emplace(name, stream).second)
    {
        delete stream;
    }
}

LogStream& Logger::operator[](std::string const& name) const
{
    assert(logStreams != nullptr && "logStreams");
    auto const found = logStreams->mStreams.find(name);
    if (found == logStreams->mStreams.end())
    {
        return logStreams->mNull;
    }
    return *found->second;
}

void Logger::flush() const
{
    assert(logStreams != nullptr && "logStreams");
    for (auto const& entry : logStreams->mStreams)
    {
        entry.second->flush();
    }
}
