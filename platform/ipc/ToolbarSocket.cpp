/*
 * Holds what both ends of the toolbar socket share: where it is, how a message becomes 12 bytes
 * and back, and which packets and peers are accepted, plus a sender that opens a connection for
 * each message.
 */
#include "ipc/ToolbarSocket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>

namespace plat::ipc {
namespace {
constexpr UINT kDeviceKey = 1223;
constexpr UINT kSlideShowState = 7024;

// Built byte by byte, so the result is the same on any host byte order: C7 04 00 00 gives 0x04C7,
// which is 1223.
std::uint32_t Get32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
void Put32(std::uint32_t v, unsigned char* p)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
} // namespace

std::string ToolbarSocketPath()
{
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || !*dir || dir[0] != '/')
        return {};
    std::string path = std::string(dir) + "/tav/toolbar.sock";
    // Equal length is refused too, because sun_path needs room for the terminating zero.
    if (path.size() >= sizeof(sockaddr_un::sun_path))
        return {};
    return path;
}

void EncodePacket(const Packet& p, unsigned char out[kPacketSize])
{
    Put32(p.msg, out);
    Put32(p.wp, out + 4);
    Put32(p.lp, out + 8);
}

bool DecodePacket(const unsigned char* data, std::size_t len, Packet* out)
{
    if (len != kPacketSize)
        return false;
    out->msg = Get32(data);
    out->wp = Get32(data + 4);
    out->lp = Get32(data + 8);
    return true;
}

// A null windowExists refuses every show start; the window is looked up last, once the cheaper
// checks have passed.
PacketKind ClassifyPacket(const Packet& p, bool (*windowExists)(std::uint32_t))
{
    if (p.msg == kDeviceKey)
        return p.wp >= 1 && p.wp <= 255 && p.lp == 0 ? PacketKind::DeviceKey : PacketKind::Refused;
    if (p.msg == kSlideShowState) {
        if (p.wp == 3)
            return PacketKind::ShowEnded;
        if ((p.wp == 1 || p.wp == 2) && p.lp != 0 && windowExists && windowExists(p.lp))
            return PacketKind::ShowStarted;
    }
    return PacketKind::Refused;
}

// The defaults of PeerCred, pid 0 and uid -1, are refused, so unread credentials never pass.
bool PeerAllowed(const PeerCred& peer, std::int64_t ownUid)
{
    return peer.pid > 0 && peer.uid >= 0 && peer.uid == ownUid;
}

bool PostToToolbar(UINT msg, std::uint32_t wp, std::uint32_t lp)
{
    const std::string path = ToolbarSocketPath();
    if (path.empty())
        return false;
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    path.copy(addr.sun_path, path.size());
    bool ok = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        unsigned char buf[kPacketSize];
        EncodePacket({msg, wp, lp}, buf);
        // MSG_NOSIGNAL turns a closed peer into a false result instead of SIGPIPE. True means the
        // packet was queued, not that the toolbar accepted it.
        ok = send(fd, buf, sizeof buf, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof buf);
    }
    close(fd);
    return ok;
}

} // namespace plat::ipc
