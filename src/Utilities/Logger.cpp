/*
 * Keeps one registry of log streams, shared by all Logger objects through a static pointer. The
 * first Logger constructed creates it and the destructor leaves it in place, so later objects find
 * the same streams. add fills the map, the two look-ups fall back to the silent stream, and flush
 * walks the registered entries.
 */
#include "Utilities/Logger.h"

#include <cassert>
#include <cstdint>
#include <cstring>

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
    // emplace inserts nothing when the name is taken; the newcomer is then deleted, so the caller
    // must not use its pointer afterwards.
    if (!logStreams->mStreams.emplace(name, stream).second)
    {
        delete stream;
    }
}

LogStream& Logger::operator[](char const* name) const
{
    assert(logStreams != nullptr && "logStreams");
    // An address of 0x1008 shifts to 513 and lands in slot 1; names that share a slot merely
    // overwrite each other's entry.
    LogStreams::Resolved& slot =
        logStreams->mResolved[(reinterpret_cast<std::uintptr_t>(name) >> 3) % LogStreams::RESOLVED_SLOTS];
    // The text is compared too, since the same address may by now hold another name, as in a
    // reused buffer.
    if (slot.name == name && slot.registered != nullptr && std::strcmp(name, slot.registered->c_str()) == 0)
    {
        return *slot.stream;
    }
    auto const found = logStreams->mStreams.find(name);
    if (found == logStreams->mStreams.end())
    {
        // Not remembered: the name may still be registered.
        return logStreams->mNull;
    }
    // Registered streams are never replaced, so what is remembered stays right.
    slot.name = name;
    // Map nodes do not move when others are inserted, so this address stays valid.
    slot.registered = &found->first;
    slot.stream = found->second;
    return *found->second;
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
    for (auto& entry : logStreams->mStreams)
    {
        entry.second->flush();
    }
}
