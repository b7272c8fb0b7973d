#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "PlatformApi.h"
#include "messages/Messages.h"

// Messages from other programs of the same user (the tablet service's keys,
// an outside slide-show notice) reach the toolbar over one Unix socket,
// $XDG_RUNTIME_DIR/tav/toolbar.sock, SOCK_SEQPACKET: one packet of 12 bytes
// per message, message, wParam and lParam as little-endian 32-bit unsigned.
namespace plat::ipc {

constexpr std::size_t kPacketSize = 12;

struct Packet {
    std::uint32_t msg = 0;
    std::uint32_t wp = 0;
    std::uint32_t lp = 0;
};

// The socket's path, or "" when XDG_RUNTIME_DIR is not set (or too long).
PLAT_API std::string ToolbarSocketPath();

// Sends one message to the toolbar's socket; false when no toolbar listens
// or the packet could not be sent whole.
PLAT_API bool PostToToolbar(UINT msg, std::uint32_t wp, std::uint32_t lp);

PLAT_API void EncodePacket(const Packet& p, unsigned char out[kPacketSize]);
// False unless len is exactly one packet.
PLAT_API bool DecodePacket(const unsigned char* data, std::size_t len, Packet* out);

// What the toolbar does with a packet from outside.
enum class PacketKind {
    DeviceKey,   // 1223, wParam 1 to 255, lParam 0
    ShowStarted, // 7024, wParam 1 or 2, lParam the X11 id of an existing window
    ShowEnded,   // 7024, wParam 3
    Refused,
};
// Sorts a packet by number and range; windowExists tells whether an X11
// window id names a live window (asked only for a show start).
PLAT_API PacketKind ClassifyPacket(const Packet& p, bool (*windowExists)(std::uint32_t));

// Credentials of a peer as the kernel reports them (SO_PEERCRED).
struct PeerCred {
    std::int64_t pid = 0;
    std::int64_t uid = -1;
    std::int64_t gid = -1;
};
// Only processes of the receiving user may talk to the toolbar.
PLAT_API bool PeerAllowed(const PeerCred& peer, std::int64_t ownUid);

} // namespace plat::ipc
