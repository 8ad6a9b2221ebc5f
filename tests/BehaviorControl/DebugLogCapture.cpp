/*
 * Registers a string stream with the logger under "DebugLog", after initialising the logger, and
 * lets a test read, search or empty the collected text.
 */
#include "DebugLogCapture.h"

#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"

DebugLogCapture::DebugLogCapture() : mLog(new std::ostringstream)
{
    StaticModule<Logger>::init();
    StaticModule<Logger>::getInstance().add("DebugLog", new LogStream(mLog, false));
}

std::string DebugLogCapture::text() const
{
    return mLog->str();
}

void DebugLogCapture::clear()
{
    mLog->str("");
}

bool DebugLogCapture::contains(std::string const& part) const
{
    return mLog->str().find(part) != std::string::npos;
}
