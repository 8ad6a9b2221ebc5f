#include "Utilities/LogFileBuffer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace
{
// Every open log file; a fixed table, since a signal handler reads it.
constexpr std::size_t MAX_FILES = 16;
LogFileBuffer* volatile sFiles[MAX_FILES] = {};

// Signals whose default action ends the process; a handler already installed by someone else stays.
constexpr int FATAL_SIGNALS[] = {SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGPIPE};

// 0, or the error number of the write that failed.
int writeWhole(int file, char const* text, std::size_t count)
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
            return written < 0 ? errno : ENOSPC;
        }
        text += written;
        count -= static_cast<std::size_t>(written);
    }
    return 0;
}
} // namespace

LogFileBuffer::LogFileBuffer(std::string const& path, std::size_t limitBytes)
    : mPath(path), mLimit(limitBytes), mWritten(0), mAtLineStart(true), mStopped(false),
      mOpening(Opening::FAILED), mOpenError(0), mFile(-1)
{
    setp(mText, mText + CAPACITY);
    open();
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

void LogFileBuffer::open()
{
    // Not following a link keeps the log from writing into whatever file it points at; not blocking keeps
    // a pipe put in its place from holding the start-up.
    int const file =
        ::open(mPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (file < 0)
    {
        mOpenError = errno;
        mOpening = errno == ELOOP   ? Opening::SYMBOLIC_LINK
                   : errno == ENXIO ? Opening::NOT_A_FILE
                                    : Opening::FAILED;
        return;
    }
    struct stat status = {};
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode))
    {
        mOpening = Opening::NOT_A_FILE;
    }
    else if (flock(file, LOCK_EX | LOCK_NB) != 0)
    {
        mOpenError = errno;
        mOpening = errno == EWOULDBLOCK ? Opening::IN_USE : Opening::FAILED;
    }
    else
    {
        fcntl(file, F_SETFL, O_WRONLY | O_APPEND);
        mOpening = Opening::OPENED;
        mFile = file;
        return;
    }
    close(file);
}

LogFileBuffer::Opening LogFileBuffer::opening() const
{
    return mOpening;
}

int LogFileBuffer::openError() const
{
    return mOpenError;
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
        writeOut(text, size);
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
    writeOut(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(mText, mText + CAPACITY);
}

void LogFileBuffer::writeOut(char const* text, std::size_t count)
{
    if (mFile < 0 || mStopped || count == 0)
    {
        return;
    }
    if (count <= mLimit - mWritten)
    {
        writeChecked(text, count);
        return;
    }
    // Whole lines up to the limit, then the one line that says why the log ends there.
    std::size_t cut = mLimit - mWritten;
    while (cut > 0 && text[cut - 1] != '\n')
    {
        --cut;
    }
    writeChecked(text, cut);
    bool const atLineStart = cut > 0 ? true : mAtLineStart;
    std::string const line = std::string(atLineStart ? "" : "\n") + "log stopped: it reached its limit of " +
                             std::to_string(mLimit / 1024) + " KiB\n";
    writeChecked(line.data(), line.size());
    mStopped = true;
}

void LogFileBuffer::writeChecked(char const* text, std::size_t count)
{
    if (mStopped)
    {
        return;
    }
    int const error = writeWhole(mFile, text, count);
    if (error != 0)
    {
        std::cerr << "log file " << mPath << ": writing failed (" << std::strerror(error)
                  << "); its later lines are dropped" << std::endl;
        mStopped = true;
        return;
    }
    mWritten += count;
    if (count > 0)
    {
        mAtLineStart = text[count - 1] == '\n';
    }
}

void LogFileBuffer::writeHeld() const
{
    if (mFile >= 0 && !mStopped)
    {
        std::size_t const held = static_cast<std::size_t>(pptr() - pbase());
        writeWhole(mFile, pbase(), std::min(held, mLimit - mWritten));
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
