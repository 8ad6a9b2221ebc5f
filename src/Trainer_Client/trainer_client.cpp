#include "Trainer_Client/trainer_client.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cassert>
#include <cstring>
#include <sstream>
#include <utility>

#include "Utilities/LogStream.h"

trainer_client::trainer_client(std::string pipePath)
    : mPipePath(std::move(pipePath)), mOpenTried(false), fd(0), buf{}, end(0), p(0)
{
}

trainer_client::~trainer_client()
{
    if (mOpenTried && fd >= 0)
    {
        close(fd);
    }
}

bool trainer_client::openPipe()
{
    if (!mOpenTried)
    {
        mOpenTried = true;
        // Read and write: the pipe then never reports end of file while the trainer is away.
        fd = open(mPipePath.c_str(), O_RDWR | O_NONBLOCK);
        if (fd < 0)
        {
            trainerLog() << "trainer_client::get_action-->cannot open " << mPipePath << std::endl;
        }
    }
    return fd >= 0;
}

void trainer_client::readPending()
{
    pollfd request = {fd, POLLIN, 0};
    if (poll(&request, 1, 0) <= 0 || (request.revents & POLLIN) == 0 || end >= kBufferSize)
    {
        return;
    }
    ssize_t const got = read(fd, buf + end, static_cast<size_t>(kBufferSize - end));
    if (got > 0)
    {
        end += static_cast<int>(got);
    }
}

bool trainer_client::get_action(action* a)
{
    assert(a != nullptr);
    if (!openPipe())
    {
        return false;
    }
    readPending();
    trainerLog() << "dddddddddddd" << std::string(buf, static_cast<size_t>(end)) << std::endl;
    while (p < end && buf[p] != '#')
    {
        ++p;
    }
    if (p == end)
    {
        if (end == kBufferSize)
        {
            // No record is this long: drop it so that the next one can be read.
            trainerLog() << "trainer_client::get_action-->record longer than " << kBufferSize
                         << " bytes dropped" << std::endl;
            end = 0;
            p = 0;
        }
        return false;
    }
    // The record with its '#', so that the loader can confirm that it ends where it should.
    std::istringstream record(std::string(buf, static_cast<size_t>(p + 1)));
    int const rest = end - (p + 1);
    std::memmove(buf, buf + p + 1, static_cast<size_t>(rest));
    end = rest;
    p = 0;
    action loaded;
    if (!loaded.load(record))
    {
        trainerLog() << "trainer_client::get_action-->malformed record skipped" << std::endl;
        return false;
    }
    *a = std::move(loaded);
    return true;
}
