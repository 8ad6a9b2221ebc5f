/*
 * Plays a scripted TCP server for one client connection, with a thread of its own that accepts,
 * receives and cuts the byte stream into frames. The test's calls and that thread share the
 * connection flags, the script and the recorded frames under mMutex, and mChanged wakes the
 * waiting calls. Stop, pause and reset travel to the thread as single bytes through a pipe,
 * because it otherwise sleeps in poll. RefusingPort is separate and only holds a port on which
 * nothing listens.
 */
#include "FakeSimulator.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

namespace kestro
{
namespace test
{

namespace
{
// Prints errno, so it has to be called before anything else can change it. Aborting ends the whole
// test process.
[[noreturn]] void fail(char const* what)
{
    std::cerr << "FakeSimulator: " << what << ": " << std::strerror(errno) << std::endl;
    std::abort();
}

sockaddr_in loopback(std::string const& address, int port)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1)
    {
        fail("bad address");
    }
    return addr;
}

// Binds a fresh socket to an ephemeral port of the address and returns it with that port.
int bindEphemeral(std::string const& address, int& port)
{
    // Close-on-exec keeps the descriptor out of programs that a test starts; an inherited copy
    // would hold the socket open after it is closed here.
    int const fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        fail("socket");
    }
    // Port 0 leaves the choice to the kernel; getsockname below reads back the port it picked.
    sockaddr_in addr = loopback(address, 0);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    {
        fail("bind");
    }
    socklen_t size = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
    {
        fail("getsockname");
    }
    port = ntohs(addr.sin_port);
    return fd;
}
} // namespace

FakeSimulator::FakeSimulator(std::string address)
    : mAddress(std::move(address)), mListenFD(-1), mClientFD(-1), mPort(0), mWakeRead(-1), mWakeWrite(-1),
      mConnected(false), mDisconnected(false), mSilent(false), mReading(true), mCloseAfter(0)
{
    mListenFD = bindEphemeral(mAddress, mPort);
    // Once listen has succeeded the kernel completes connections by itself, so a client may
    // connect before serve() reaches accept4.
    if (listen(mListenFD, 4) != 0)
    {
        fail("listen");
    }
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
    {
        fail("pipe");
    }
    mWakeRead = pipeEnds[0];
    mWakeWrite = pipeEnds[1];
    // Started last, since serve() uses the listening socket and the pipe at once.
    mThread = std::thread([this] { serve(); });
}

// The order matters: the thread must have ended before the descriptors it polls are closed. If
// serve() has already returned, the stop byte just stays in the pipe and join returns at once.
FakeSimulator::~FakeSimulator()
{
    wake('s');
    mThread.join();
    // The descriptor is -1 when no client came or a reset has closed it. After an ordinary
    // disconnect it is still open and is closed here.
    if (mClientFD >= 0)
    {
        close(mClientFD);
    }
    close(mListenFD);
    close(mWakeRead);
    close(mWakeWrite);
}

int FakeSimulator::port() const
{
    return mPort;
}

// For example, "hello" becomes the bytes 0 0 0 5 followed by the five letters, nine bytes in all.
std::string FakeSimulator::frame(std::string const& text)
{
    std::uint32_t const header = htonl(static_cast<std::uint32_t>(text.size()));
    std::string bytes(reinterpret_cast<char const*>(&header), sizeof header);
    return bytes + text;
}

// serve() reads the list once, on accepting the client, so a later call has no effect.
void FakeSimulator::sendOnConnect(std::vector<std::string> texts)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mOnConnect = std::move(texts);
}

void FakeSimulator::setReplier(Replier replier)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mReplier = std::move(replier);
}

void FakeSimulator::setSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mSilent = silent;
}

// The count runs from construction, because mFrames is never emptied.
void FakeSimulator::closeAfterFrames(std::size_t count)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mCloseAfter = count;
}

// The caller must hold mMutex, which also keeps frames sent by different threads from mixing. True
// means that the kernel took all bytes, not that the client has read them.
bool FakeSimulator::sendLocked(std::string const& bytes)
{
    if (!mConnected)
    {
        return false;
    }
    std::size_t sent = 0;
    while (sent < bytes.size())
    {
        // Without MSG_NOSIGNAL, sending to a closed connection would raise SIGPIPE, which by
        // default ends the test process.
        ssize_t const n = send(mClientFD, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n <= 0)
        {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool FakeSimulator::sendFrame(std::string const& text)
{
    std::lock_guard<std::mutex> lock(mMutex);
    return sendLocked(frame(text));
}

bool FakeSimulator::sendRaw(std::string const& bytes)
{
    std::lock_guard<std::mutex> lock(mMutex);
    return sendLocked(bytes);
}

void FakeSimulator::shutdownClientLocked()
{
    // Only shut down, not closed: the serving thread may be polling the descriptor, and a closed
    // number could be reused. Clearing mConnected makes further sends return false at once, while
    // mDisconnected waits for that thread to see the end.
    if (mConnected)
    {
        // The serving thread then reads the end of the stream and closes the descriptor.
        shutdown(mClientFD, SHUT_RDWR);
        mConnected = false;
        mChanged.notify_all();
    }
}

void FakeSimulator::closeConnection()
{
    std::lock_guard<std::mutex> lock(mMutex);
    shutdownClientLocked();
}

void FakeSimulator::stopReading()
{
    wake('p');
}

// The serving thread does the reset, so this waits for it, at most the default time.
void FakeSimulator::resetConnection()
{
    wake('r');
    waitForDisconnect();
}

void FakeSimulator::wake(char command)
{
    if (write(mWakeWrite, &command, 1) != 1)
    {
        fail("wake");
    }
}

// Runs on the serving thread and takes one command per call; further bytes stay in the pipe for
// the next poll.
bool FakeSimulator::handleCommands()
{
    char command = 0;
    if (read(mWakeRead, &command, 1) != 1)
    {
        fail("read wake");
    }
    if (command == 's')
    {
        return false;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    if (command == 'p')
    {
        mReading = false;
    }
    if (command == 'r' && mClientFD >= 0)
    {
        // A zero linger time makes close() send a reset instead of the orderly end.
        linger abort{1, 0};
        setsockopt(mClientFD, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        close(mClientFD);
        // Tells serve() to stop using its copy of the descriptor, and the destructor not to close
        // it again.
        mClientFD = -1;
        mConnected = false;
        mDisconnected = true;
        mChanged.notify_all();
    }
    return true;
}

bool FakeSimulator::waitForConnection(Millis timeout)
{
    std::unique_lock<std::mutex> lock(mMutex);
    // A connection that has already ended also stops the wait, which then gives false without
    // using up the timeout.
    return mChanged.wait_for(lock, timeout, [this] { return mConnected || mDisconnected; }) && mConnected;
}

bool FakeSimulator::waitForFrames(std::size_t count, Millis timeout)
{
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, timeout, [this, count] { return mFrames.size() >= count; });
}

std::optional<std::string> FakeSimulator::waitForFrame(std::size_t index, Millis timeout)
{
    std::unique_lock<std::mutex> lock(mMutex);
    if (!mChanged.wait_for(lock, timeout, [this, index] { return mFrames.size() > index; }))
    {
        return std::nullopt;
    }
    // Returned as a copy, since later frames can move the vector's contents once the lock is
    // released.
    return mFrames[index];
}

bool FakeSimulator::waitForDisconnect(Millis timeout)
{
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, timeout, [this] { return mDisconnected; });
}

std::vector<std::string> FakeSimulator::frames() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mFrames;
}

std::string FakeSimulator::received() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mReceived;
}

// The caller holds mMutex. One receive may bring part of a frame or several, so bytes gather in
// mPending until a frame is whole: with a length of 3 and two letters present, 6 bytes are fewer
// than 7 and the rest is awaited.
void FakeSimulator::handleBytes(char const* data, std::size_t count)
{
    mReceived.append(data, count);
    mPending.append(data, count);
    while (mPending.size() >= 4)
    {
        std::uint32_t header;
        std::memcpy(&header, mPending.data(), sizeof header);
        std::size_t const length = ntohl(header);
        if (mPending.size() < 4 + length)
        {
            return;
        }
        std::string const text = mPending.substr(4, length);
        mPending.erase(0, 4 + length);
        std::size_t const index = mFrames.size();
        mFrames.push_back(text);
        mChanged.notify_all();
        if (mCloseAfter != 0 && mFrames.size() >= mCloseAfter)
        {
            shutdownClientLocked();
            return;
        }
        if (mSilent || !mReplier)
        {
            continue;
        }
        // The replier runs with mMutex held, so it must not call methods of this object that lock
        // it; std::mutex is not recursive and the thread would block itself.
        for (std::string const& reply : mReplier(index, text))
        {
            sendLocked(frame(reply));
        }
    }
}

void FakeSimulator::serve()
{
    pollfd waiting[2] = {{mWakeRead, POLLIN, 0}, {mListenFD, POLLIN, 0}};
    while (true)
    {
        if (poll(waiting, 2, -1) < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            fail("poll");
        }
        if (waiting[0].revents != 0 && !handleCommands())
        {
            return;
        }
        if (waiting[1].revents != 0)
        {
            break;
        }
    }
    // The only accept: one simulator serves one connection in its lifetime.
    int const client = accept4(mListenFD, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
    {
        fail("accept");
    }
    {
        // The lock is held until the opening frames are out, so no sendFrame() gets in ahead of
        // them and waitForConnection() returns after them.
        std::lock_guard<std::mutex> lock(mMutex);
        mClientFD = client;
        mConnected = true;
        for (std::string const& text : mOnConnect)
        {
            sendLocked(frame(text));
        }
        mChanged.notify_all();
    }
    pollfd reading[2] = {{mWakeRead, POLLIN, 0}, {client, POLLIN, 0}};
    char buffer[65536];
    while (true)
    {
        if (poll(reading, 2, -1) < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            fail("poll");
        }
        if (reading[0].revents != 0)
        {
            if (!handleCommands())
            {
                return;
            }
            if (mClientFD < 0)
            {
                break;
            }
            std::lock_guard<std::mutex> lock(mMutex);
            // With no events requested, poll ignores incoming data but still reports a hang-up or
            // an error.
            reading[1].events = mReading ? POLLIN : 0;
            continue;
        }
        if (reading[1].revents == 0)
        {
            continue;
        }
        // Received without the lock, so that test calls are not held up; poll has just reported
        // the descriptor ready.
        ssize_t const n = recv(client, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        std::lock_guard<std::mutex> lock(mMutex);
        // Zero is the orderly end and a negative value an error such as a reset; both count as a
        // disconnect.
        if (n <= 0)
        {
            mConnected = false;
            mDisconnected = true;
            mChanged.notify_all();
            return;
        }
        handleBytes(buffer, static_cast<std::size_t>(n));
    }
    // After a reset there is no client left to poll, so the thread only waits for the stop
    // command.
    while (handleCommands())
    {
    }
}

// Bound but never put into listening, so the kernel refuses connections. Holding the descriptor
// keeps the port from going to another socket.
RefusingPort::RefusingPort() : mFD(-1), mPort(0)
{
    mFD = bindEphemeral("127.0.0.1", mPort);
}

RefusingPort::~RefusingPort()
{
    close(mFD);
}

int RefusingPort::port() const
{
    return mPort;
}

} // namespace test
} // namespace kestro
