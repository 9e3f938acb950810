// The least a Qt Core program does before its first request: make its
// QCoreApplication, then connect to 127.0.0.1 at the port given and send
// one line. The peer of morvane-track in the start-up benchmark.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdlib>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2) return 2;
    const int peer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(std::atoi(argv[1])));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 1;
    const char request[] = "GET / HTTP/1.1\r\n\r\n";
    return ::write(peer, request, sizeof request - 1) > 0 ? 0 : 1;
}
