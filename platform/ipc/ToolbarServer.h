#pragma once
#include <functional>
#include <memory>
#include <string>

#include "PlatformApi.h"
#include "messages/Messages.h"

// The toolbar's end of the socket of ToolbarSocket.h. A thread of its own
// accepts peers of the same user (SO_PEERCRED), reads their packets and
// posts the accepted ones to the target window in the order they arrive;
// an X11 window id of a show becomes the window's message-layer handle.
// Everything else is dropped and logged. A peer that floods is held back,
// one that stays silent is closed, so no peer can block the others.
namespace plat::ipc {

class PLAT_API ToolbarServer {
public:
    using LogFn = std::function<void(const std::string&)>;

    // Listens at ToolbarSocketPath(); without it (or when the folder or the
    // socket cannot be made) nothing listens and the reason is logged.
    ToolbarServer(HWND target, LogFn log);
    ~ToolbarServer();
    ToolbarServer(const ToolbarServer&) = delete;
    ToolbarServer& operator=(const ToolbarServer&) = delete;

    bool Listening() const;
    const std::string& Path() const;

    // Limits; tests may lower them before the first peer connects.
    struct Limits {
        int maxPeers = 16;        // the longest silent peer makes room
        int idleMs = 30000;       // a silent peer is closed
        int burst = 40;           // messages a peer may send at once
        int perSecond = 20;       // and then per second
        int logLinesPerPeer = 20; // further drops are counted
    };
    void SetLimits(const Limits& limits);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace plat::ipc
