/*
 * Puts a fixed buffer between the standard streams and their descriptors, so that a slow reader
 * costs text and not time. No put area is set, so characters arrive in xsputn directly or through
 * overflow. It holds them and calls writeOut when room runs out; sync does so when the stream is
 * flushed. Both pass a wait of 0, and only finish, run at exit, waits for the reader.
 */
#include "Utilities/BoundedOutput.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace
{
BoundedOutput* sOut = nullptr;
BoundedOutput* sErr = nullptr;
// How long the end of the process waits for a slow reader.
constexpr int kFinishWait = 200; // ms
} // namespace

BoundedOutput::BoundedOutput(int descriptor) : mDescriptor(descriptor), mCount(0), mDropped(0), mBroken(false)
{
}

BoundedOutput::~BoundedOutput() = default;

std::size_t BoundedOutput::dropped() const
{
    return mDropped;
}

void BoundedOutput::writeOut(int waitMs)
{
    auto const until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (mCount > 0 && !mBroken)
    {
        auto const left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd ready{mDescriptor, POLLOUT, 0};
        // Past the deadline the remaining time is negative, which poll would take as an endless
        // wait, hence the clamp to 0.
        int const status = poll(&ready, 1, static_cast<int>(std::max<long long>(0, left.count())));
        if (status < 0 && errno == EINTR)
        {
            continue;
        }
        if (status <= 0 || (ready.revents & POLLOUT) == 0)
        {
            if ((ready.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            {
                mBroken = true;
            }
            break;
        }
        // A pipe that says it is writable takes up to PIPE_BUF bytes without blocking.
        ssize_t const n = write(mDescriptor, mHeld, std::min<std::size_t>(mCount, PIPE_BUF));
        if (n > 0)
        {
            std::memmove(mHeld, mHeld + n, mCount - static_cast<std::size_t>(n));
            mCount -= static_cast<std::size_t>(n);
        }
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
        {
            mBroken = true;
        }
    }
    if (mBroken)
    {
        // Held text moves into the dropped count; from now on xsputn drops new text at once.
        giveUpHeld();
    }
}

BoundedOutput::int_type BoundedOutput::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
    {
        return traits_type::not_eof(c);
    }
    char const text = traits_type::to_char_type(c);
    xsputn(&text, 1);
    return c;
}

std::streamsize BoundedOutput::xsputn(char const* text, std::streamsize count)
{
    std::size_t const size = static_cast<std::size_t>(count);
    if (size > kCapacity - mCount)
    {
        writeOut(0);
    }
    if (mBroken || size > kCapacity - mCount)
    {
        // A piece is dropped whole, never split: with 8000 bytes held 192 are free, so a piece of
        // 300 is lost if the reader takes nothing. The full count is still returned, since a
        // smaller one would put the stream into a failed state.
        mDropped += size;
        return count;
    }
    std::memcpy(mHeld + mCount, text, size);
    mCount += size;
    return count;
}

int BoundedOutput::sync()
{
    writeOut(0);
    // Reports success even with text still held, because a failure would set badbit and silence
    // the stream.
    return 0;
}

void BoundedOutput::install()
{
    if (sOut != nullptr)
    {
        return;
    }
    // Never destroyed: the streams may be written to until the very end.
    sOut = new BoundedOutput(STDOUT_FILENO);
    sErr = new BoundedOutput(STDERR_FILENO);
    std::cout.rdbuf(sOut);
    std::cerr.rdbuf(sErr);
    std::atexit(finish);
}

std::size_t BoundedOutput::droppedSoFar()
{
    return sOut == nullptr ? 0 : sOut->dropped() + sErr->dropped();
}

void BoundedOutput::giveUpHeld()
{
    mDropped += mCount;
    mCount = 0;
}

void BoundedOutput::finish()
{
    sOut->writeOut(kFinishWait);
    sOut->giveUpHeld();
    sErr->writeOut(kFinishWait);
    // Emptying the buffer settles the count and makes room for the report line below.
    sErr->giveUpHeld();
    std::size_t const out = sOut->dropped();
    std::size_t const err = sErr->dropped();
    if (out + err == 0)
    {
        return;
    }
    std::string const line = std::to_string(out) + " bytes of standard output and " + std::to_string(err) +
                             " of standard error were dropped: nobody read them in time\n";
    sErr->xsputn(line.data(), static_cast<std::streamsize>(line.size()));
    // This is the third wait of up to 200 ms, so stuck readers delay the exit by about 600 ms.
    sErr->writeOut(kFinishWait);
}
