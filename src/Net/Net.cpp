#include "Net/Net.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <utility>

namespace
{
// No simulator frame comes near this; a longer length means the headers are no longer where they are read.
constexpr std::uint32_t kMaxSkippedLength = 1u << 20; // bytes
// A stop signal that lands between the run flag's check and the select does not interrupt it; with a run
// flag, the wait looks at the flag again at least this often, so such a signal still ends it within a cycle.
constexpr long long kRunFlagCheck = 20000; // microseconds
// Pause between two connection attempts.
constexpr long kConnectPause = 100000000; // nanoseconds

using Clock = std::chrono::steady_clock;

Clock::duration seconds(double value)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(value));
}

std::string secondsText(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}
} // namespace

Net::Net(std::string host, int port)
    : mHost(std::move(host)), mPort(port), mConnected(false), mWaitLimit(60.0), mSendLimit(5.0),
      mConnectWait(0.0), mLastFrame(Clock::now()), mSyncMode(false), mRunning(nullptr), mReceived(0)
{
}

Net::~Net()
{
    mSocket.close();
}

void Net::SetServer(std::string host)
{
    mHost = std::move(host);
}

void Net::SetPort(int port)
{
    mPort = port;
}

std::string const& Net::GetHost() const
{
    return mHost;
}

int Net::GetPort() const
{
    return mPort;
}

void Net::SetWaitLimit(double seconds)
{
    mWaitLimit = seconds;
}

void Net::SetSyncMode(bool on)
{
    mSyncMode = on;
}

void Net::SetSendLimit(double seconds)
{
    mSendLimit = seconds;
}

void Net::SetConnectWait(double seconds)
{
    mConnectWait = seconds;
}

std::string const& Net::GetFailure() const
{
    return mFailure;
}

bool Net::stopping() const
{
    return mRunning != nullptr && *mRunning == 0;
}

void Net::fail(std::string reason)
{
    if (mFailure.empty())
    {
        mFailure = std::move(reason);
    }
}

void Net::SetRunFlag(volatile std::sig_atomic_t const* running)
{
    mRunning = running;
}

void Net::failInit(std::string const& line)
{
    std::cerr << line << std::endl;
    std::cout << line << std::endl;
    mSocket.close();
}

bool Net::Init()
{
    std::cout << "connecting to TCP " << mHost << ":" << mPort << "\n";
    // A configured port outside the TCP range would wrap into another, unrelated port.
    if (mPort < 1 || mPort > 65535)
    {
        failInit("connection failed with: 'port out of range'");
        return false;
    }
    auto const giveUp = Clock::now() + seconds(mConnectWait);
    while (true)
    {
        std::string error;
        if (!mSocket.open(error) || !mSocket.bind(rcss::net::Addr(0, INADDR_ANY), error))
        {
            failInit("failed to bind socket with '" + error + "'");
            return false;
        }
        rcss::net::Addr peer;
        if (!rcss::net::Addr::resolve(mHost, static_cast<rcss::net::Addr::PortType>(mPort), peer, error))
        {
            failInit("connection failed with: '" + error + "'");
            return false;
        }
        if (mSocket.connect(peer, error))
        {
            break;
        }
        mSocket.close();
        timespec const pause{0, kConnectPause};
        if (Clock::now() >= giveUp || stopping() || (nanosleep(&pause, nullptr), stopping()))
        {
            failInit("connection failed with: '" + error + "' at " + mHost + ":" + std::to_string(mPort) +
                     ": is a simulator running there?");
            return false;
        }
    }
    // An answer must leave within its cycle. With Nagle's algorithm an answer sent while the previous one is
    // still unacknowledged waits for the simulator's next message, which brings the acknowledgement: after
    // two perceptions that came together, every later answer left one cycle late.
    int const noDelay = 1;
    if (setsockopt(mSocket.getFD(), IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay) != 0)
    {
        std::cerr << "could not send without delay: " << std::strerror(errno) << std::endl;
    }
    mConnected = true;
    mFailure.clear();
    mLastFrame = Clock::now();
    return true;
}

void Net::Done()
{
    mSocket.close();
    mConnected = false;
    std::cout << "closed connection to " << mHost << ":" << mPort << "\n";
}

bool Net::isValid() const
{
    return mConnected;
}

bool Net::SelectInput()
{
    auto const deadline = mLastFrame + seconds(mWaitLimit);
    int const fd = mSocket.getFD();
    while (true)
    {
        if (stopping())
        {
            return false;
        }
        auto const left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        long long micros = left.count() > 0 ? left.count() : 0;
        bool const sliced = mRunning != nullptr && micros > kRunFlagCheck;
        if (sliced)
        {
            micros = kRunFlagCheck;
        }
        timeval wait{static_cast<time_t>(micros / 1000000), static_cast<suseconds_t>(micros % 1000000)};
        fd_set readable;
        FD_ZERO(&readable);
        int status = -1;
        errno = EBADF;
        if (fd >= 0 && fd < FD_SETSIZE)
        {
            FD_SET(fd, &readable);
            status = select(fd + 1, &readable, nullptr, nullptr, &wait);
        }
        if (status > 0)
        {
            return true;
        }
        if ((status < 0 && errno == EINTR) || (status == 0 && sliced))
        {
            continue;
        }
        int const reason = status == 0 ? ETIMEDOUT : errno;
        std::cerr << "(SelectInput) select failed " << std::strerror(reason) << std::endl;
        std::exit(1);
    }
}

bool Net::receiveAtLeast(std::size_t count)
{
    while (mReceived < count)
    {
        if (!SelectInput())
        {
            return false;
        }
        // As much as the link holds: usually the whole frame in one receive, sometimes the start of the next.
        ssize_t const n = mSocket.recv(mReceiveBuffer + mReceived, sizeof mReceiveBuffer - mReceived);
        if (n > 0)
        {
            mReceived += static_cast<std::size_t>(n);
        }
        else if (n == 0)
        {
            // Reading a closed link on would spin.
            fail("the simulator closed the link");
            return false;
        }
        else if (errno != EINTR)
        {
            fail(std::string("the link to the simulator failed: ") + std::strerror(errno));
            return false;
        }
    }
    return true;
}

void Net::dropFront(std::size_t count)
{
    std::memmove(mReceiveBuffer, mReceiveBuffer + count, mReceived - count);
    mReceived -= count;
}

bool Net::skipBytes(std::uint32_t count)
{
    while (count > 0)
    {
        if (mReceived == 0 && !receiveAtLeast(1))
        {
            return false;
        }
        std::size_t const piece = std::min<std::size_t>(count, mReceived);
        dropFront(piece);
        count -= static_cast<std::uint32_t>(piece);
    }
    return true;
}

bool Net::GetMessage(std::string& msg)
{
    while (true)
    {
        if (!mFailure.empty() || !receiveAtLeast(kHeaderLength))
        {
            return false;
        }
        std::uint32_t header;
        std::memcpy(&header, mReceiveBuffer, sizeof header);
        std::uint32_t const length = ntohl(header);
        if (length <= kMaxMessageLength)
        {
            std::size_t const frame = kHeaderLength + length;
            if (!receiveAtLeast(frame))
            {
                return false;
            }
            char const* const text = mReceiveBuffer + kHeaderLength;
            msg.assign(text, strnlen(text, length));
            // What follows the frame is the beginning of the next one.
            dropFront(frame);
            mLastFrame = Clock::now();
            return true;
        }
        if (length > kMaxSkippedLength)
        {
            std::cerr << "message length " << length << " is no frame: the link is out of step; ending"
                      << std::endl;
            std::exit(1);
        }
        // Its length is known, so the next frame starts right after it.
        std::cerr << "message too long (" << length << " bytes); skipped" << std::endl;
        dropFront(kHeaderLength);
        if (!skipBytes(length))
        {
            return false;
        }
        mLastFrame = Clock::now();
    }
}

void Net::PutMessage(std::string const& msg)
{
    std::string const text = mSyncMode ? msg + "(syn)" : msg;
    if (text.empty() || !mFailure.empty())
    {
        return;
    }
    std::uint32_t const header = htonl(static_cast<std::uint32_t>(text.size()));
    std::string frame(reinterpret_cast<char const*>(&header), sizeof header);
    frame += text;
    std::size_t sent = 0;
    auto lastProgress = Clock::now();
    while (sent < frame.size() && !stopping())
    {
        ssize_t const n = mSocket.sendNow(frame.data() + sent, frame.size() - sent);
        if (n > 0)
        {
            sent += static_cast<std::size_t>(n);
            lastProgress = Clock::now();
            continue;
        }
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
        {
            // Send errors are not reported; the next receive notices a closed link.
            return;
        }
        auto const idle = Clock::now() - lastProgress;
        if (idle >= seconds(mSendLimit))
        {
            fail("the simulator took no data for " + secondsText(mSendLimit) + " s");
            return;
        }
        // Short waits, so that a stop signal that lands between the flag's check and the poll still
        // ends the send within a cycle.
        auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(seconds(mSendLimit) - idle);
        pollfd writable{mSocket.getFD(), POLLOUT, 0};
        poll(&writable, 1, static_cast<int>(std::clamp<long long>(left.count(), 1, kRunFlagCheck / 1000)));
    }
}
