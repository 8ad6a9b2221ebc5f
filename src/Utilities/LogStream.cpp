/*
 * Puts values on an output stream and starts each line with the time since the cycle start.
 * Inserting a value first calls writeLinePrefix, which acts only while mAtLineStart is set;
 * std::endl sets that flag again. The timer is created only with infoOn, so code that can run
 * without it tests the pointer first.
 */
#include "Utilities/LogStream.h"

#include <iomanip>
#include <iostream>

#include "Utilities/OnlineTimer.h"

LogStream::LogStream(std::ostream* out, bool infoOn)
    : mOut(out), mTimer(nullptr), mAtLineStart(true), mInfoOn(infoOn), mHoldLines(false)
{
    std::cout << "infoOn: " << (infoOn ? 1 : 0) << std::endl;
    if (!mInfoOn)
    {
        return;
    }
    mTimer = new OnlineTimer;
    mTimer->resetCycle(0);
    if (mOut != nullptr)
    {
        *mOut << std::fixed << std::setprecision(3);
        writeBanner();
    }
}

LogStream::~LogStream()
{
    // Only the timer is owned here; mOut is left alone.
    delete mTimer;
}

void LogStream::writeBanner()
{
    *mOut << "Kestro3D(2013) Logger file." << std::endl
          << "Named, time-stamped text logs of the Kestro3D soccer agent." << std::endl
          << "This file is created in " << mTimer->getDate();
    // The date text brings its own line end, so no std::endl has flushed this last line.
    mOut->flush();
}

void LogStream::writeLinePrefix()
{
    if (!mAtLineStart || !mInfoOn || mTimer == nullptr)
    {
        return;
    }
    mAtLineStart = false;
    *mOut << "  " << std::setfill('0') << std::setw(6) << mTimer->now_string() << ". ";
}

LogStream& LogStream::operator<<(std::ostream& (*manipulator)(std::ostream&))
{
    if (mOut == nullptr)
    {
        return *this;
    }
    // std::endl is a template; the cast picks its char-stream instance so that the addresses can
    // be compared.
    if (manipulator == static_cast<std::ostream& (*)(std::ostream&)>(std::endl))
    {
        mAtLineStart = true;
        if (mHoldLines)
        {
            // A bare newline spares the flush that std::endl would do; a std::flush passed in
            // still goes through below.
            mOut->put('\n');
            return *this;
        }
    }
    manipulator(*mOut);
    return *this;
}

LogStream& LogStream::operator<<(std::ios_base& (*manipulator)(std::ios_base&))
{
    if (mOut != nullptr)
    {
        manipulator(*mOut);
    }
    return *this;
}

void LogStream::flush()
{
    if (mOut != nullptr)
    {
        mOut->flush();
    }
}

void LogStream::newCycle(long cycle)
{
    if (mTimer != nullptr)
    {
        mTimer->resetCycle(cycle);
    }
    if (mOut == nullptr)
    {
        return;
    }
    long const number = mTimer != nullptr ? mTimer->getCycle() : 0;
    // The interval is measured from a mark of its own, so the resetCycle above does not shorten
    // it.
    std::string const interval = mTimer != nullptr ? mTimer->cycleInterval() : std::string();
    *mOut << '\n'
          << '[' << std::setfill('0') << std::setw(6) << static_cast<unsigned long>(number)
          << "][cycle interval= " << interval << ']';
    if (mHoldLines)
    {
        mOut->put('\n');
    }
    else
    {
        *mOut << std::endl;
    }
}

void LogStream::newCycle()
{
    if (mTimer != nullptr)
    {
        mTimer->resetCycle();
    }
}

bool LogStream::isOutValid() const
{
    return mOut != nullptr;
}

void LogStream::holdLinesUntilFlush()
{
    mHoldLines = true;
}
