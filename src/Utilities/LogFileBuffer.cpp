#include "Utilities/LogFileBuffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace
{
// Every open log file; a fixed table, since a signal handler reads it.
constexpr std::size_t MAX_FILES = 16;
LogFileBuffer* volatile sFiles[MAX_FILES] = {};

// Signals whose default action ends the process; a handler already installed by someone else stays.
constexpr int FATAL_SIGNALS[] = {SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGPIPE};

void writeWhole(int file, char const* text, std::size_t count)
{
    while (count > 0)
    {
        ssize_t const written = write(file, text, count);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        if (written <= 0)
        {
            return; // a full disk or a closed descriptor: the text is dropped, as a failed stream would
        }
        text += written;
        count -= static_cast<std::size_t>(written);
    }
}
} // namespace

LogFileBuffer::LogFileBuffer(std::string const& path)
    : mFile(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644))
{
    setp(mText, mText + CAPACITY);
    if (mFile < 0)
    {
        return;
    }
    watchProcessEnd();
    for (LogFileBuffer* volatile& slot : sFiles)
    {
        if (slot == nullptr)
        {
            slot = this;
            return;
        }
    }
    // No slot left: this file is not written out at a signal; it still is at its flushes.
}

LogFileBuffer::~LogFileBuffer()
{
    for (LogFileBuffer* volatile& slot : sFiles)
    {
        if (slot == this)
        {
            slot = nullptr;
        }
    }
    drain();
    if (mFile >= 0)
    {
        close(mFile);
    }
}

bool LogFileBuffer::isOpen() const
{
    return mFile >= 0;
}

LogFileBuffer::int_type LogFileBuffer::overflow(int_type c)
{
    drain();
    if (traits_type::eq_int_type(c, traits_type::eof()))
    {
        return traits_type::not_eof(c);
    }
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize LogFileBuffer::xsputn(char const* text, std::streamsize count)
{
    std::size_t const size = static_cast<std::size_t>(count);
    if (size > static_cast<std::size_t>(epptr() - pptr()))
    {
        drain();
    }
    if (size > CAPACITY)
    {
        if (mFile >= 0)
        {
            writeWhole(mFile, text, size);
        }
        return count;
    }
    std::memcpy(pptr(), text, size);
    pbump(static_cast<int>(size));
    return count;
}

int LogFileBuffer::sync()
{
    drain();
    return 0;
}

void LogFileBuffer::drain()
{
    if (mFile >= 0)
    {
        writeWhole(mFile, pbase(), static_cast<std::size_t>(pptr() - pbase()));
    }
    setp(mText, mText + CAPACITY);
}

void LogFileBuffer::writeHeld() const
{
    if (mFile >= 0)
    {
        writeWhole(mFile, pbase(), static_cast<std::size_t>(pptr() - pbase()));
    }
}

void LogFileBuffer::drainAll()
{
    for (LogFileBuffer* file : sFiles)
    {
        if (file != nullptr)
        {
            file->drain();
        }
    }
}

void LogFileBuffer::onFatalSignal(int signal)
{
    for (LogFileBuffer* file : sFiles)
    {
        if (file != nullptr)
        {
            file->writeHeld();
            // Written once: a second signal must not repeat the text.
            file->setp(file->mText, file->mText + CAPACITY);
        }
    }
    // The handler was reset on entry; the signal, held back until it returns, now takes its course.
    std::raise(signal);
}

void LogFileBuffer::watchProcessEnd()
{
    static bool watching = false;
    if (watching)
    {
        return;
    }
    watching = true;
    std::atexit(drainAll);
    for (int signal : FATAL_SIGNALS)
    {
        struct sigaction current = {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        {
            continue;
        }
        struct sigaction flush = {};
        flush.sa_handler = onFatalSignal;
        sigemptyset(&flush.sa_mask);
        flush.sa_flags = SA_RESETHAND;
        sigaction(signal, &flush, nullptr);
    }
}
