// Another program talking to the toolbar's socket, for the socket tests.
//   --post M W L   one message through PostToToolbar (a connection of its own)
//   --msg M W L    one packet on the shared connection
//   --raw N        a packet of N bytes (zeros) on the shared connection
//   --flood N      N device keys 1..255 on the shared connection, in order
//   --hold         keeps the shared connection open, silent, until killed
// Exits 0 when every packet was sent whole.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ipc/ToolbarSocket.h"

namespace {
int conn = -1;

bool Connect()
{
    if (conn >= 0)
        return true;
    const std::string path = plat::ipc::ToolbarSocketPath();
    conn = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    path.copy(addr.sun_path, path.size());
    return conn >= 0 && connect(conn, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

bool SendBytes(const unsigned char* p, std::size_t n)
{
    return Connect() && send(conn, p, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n);
}

bool SendMsg(std::uint32_t m, std::uint32_t w, std::uint32_t l)
{
    unsigned char buf[plat::ipc::kPacketSize];
    plat::ipc::EncodePacket({m, w, l}, buf);
    return SendBytes(buf, sizeof buf);
}

std::uint32_t Num(const char* s)
{
    return static_cast<std::uint32_t>(std::strtoul(s, nullptr, 0));
}
} // namespace

int main(int argc, char** argv)
{
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--post" && i + 3 < argc) {
            ok = plat::ipc::PostToToolbar(Num(argv[i + 1]), Num(argv[i + 2]), Num(argv[i + 3])) && ok;
            i += 3;
        } else if (a == "--msg" && i + 3 < argc) {
            ok = SendMsg(Num(argv[i + 1]), Num(argv[i + 2]), Num(argv[i + 3])) && ok;
            i += 3;
        } else if (a == "--raw" && i + 1 < argc) {
            std::vector<unsigned char> bytes(Num(argv[++i]), 0);
            ok = SendBytes(bytes.data(), bytes.size()) && ok;
        } else if (a == "--flood" && i + 1 < argc) {
            const std::uint32_t n = Num(argv[++i]);
            for (std::uint32_t k = 0; k < n; ++k)
                ok = SendMsg(1223, 1 + k % 255, 0) && ok;
        } else if (a == "--hold") {
            ok = Connect() && ok;
            std::printf("holding\n");
            std::fflush(stdout);
            for (;;)
                pause();
        } else {
            std::fprintf(stderr, "ipc_send: bad argument %s\n", a.c_str());
            return 2;
        }
    }
    if (conn >= 0)
        close(conn);
    return ok ? 0 : 1;
}
