// Start signal for an external launcher: connects to its TCP port 13000 and closes at once.
#include <arpa/inet.h>
#include <cstdio>
#include <iostream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
constexpr unsigned short kLauncherPort = 13000;
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "Usage(example): launch-trigger 127.0.0.1\n";
        return 1;
    }
    std::cout << argv[1] << std::endl;

    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
    {
        perror("socket");
        return 1;
    }

    // Both port and address must be in network byte order: htons converts the port, while
    // inet_addr already returns that order. It parses dotted IPv4 only and looks up no host names.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kLauncherPort);
    address.sin_addr.s_addr = inet_addr(argv[1]);

    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) < 0)
    {
        perror("connect");
        close(fd);
        return 1;
    }
    // No byte is ever sent; the connection itself is the signal.
    close(fd);
    return 0;
}
