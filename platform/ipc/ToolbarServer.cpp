/*
 * Runs a small server on a thread of its own that turns packets from a local socket into posted
 * window messages. The constructor opens the socket and starts the thread if that worked; the
 * thread then loops over poll, reads ready peers within their token allowance, closes finished
 * ones and accepts new ones. The list of peers belongs to that thread until the destructor has
 * signalled the stop descriptor and joined it. Other threads may change the limits meanwhile, so a
 * mutex guards them and each round works on a copy.
 */
#include "ipc/ToolbarServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "ipc/ToolbarSocket.h"
#include "x11/ForeignWindow.h"

namespace plat::ipc {
namespace {
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

// One connection with its allowance, a token bucket: tokens grow with the time since lastRefill up
// to the burst, and each packet read costs one. logged counts the drop lines written, unlogged the
// drops past that limit.
struct Peer {
    int fd = -1;
    PeerCred cred;
    Clock::time_point lastActive;
    Clock::time_point lastRefill;
    double tokens = 0;
    int logged = 0;
    long unlogged = 0;
};

std::string Describe(const Peer& p)
{
    return "pid " + std::to_string(p.cred.pid);
}

bool WindowExists(std::uint32_t xid)
{
    return x11::WindowExists(xid);
}
} // namespace

struct ToolbarServer::Impl {
    HWND target = nullptr;
    // Called on the socket thread as well as on the constructing one, so it must cope with both.
    LogFn log;
    std::string path;
    int listenFd = -1;
    int stopFd = -1;
    // Device and inode of our bound socket file, by which the destructor tells it from one that
    // another server has since put at the same path.
    dev_t dev = 0;
    ino_t ino = 0;
    std::thread thread;
    std::mutex limitsMutex;
    Limits limits;
    std::vector<Peer> peers;

    void Log(const std::string& s)
    {
        if (log)
            log("toolbar socket: " + s);
    }
    bool Open();
    void Run();
    void Accept(const Limits& l);
    // False when the peer is to be closed.
    bool Read(Peer& p, const Limits& l, bool hungUp);
    void Drop(Peer& p, const Limits& l, const std::string& why);
    void Close(std::size_t i);
    void Handle(Peer& p, const Limits& l, const unsigned char* buf, ssize_t n);
};

bool ToolbarServer::Impl::Open()
{
    path = ToolbarSocketPath();
    if (path.empty()) {
        Log("XDG_RUNTIME_DIR is not set (or too long): no socket, no messages from other programs");
        return false;
    }
    const std::string dir = path.substr(0, path.rfind('/'));
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        Log("cannot make " + dir + ": " + std::strerror(errno));
        return false;
    }
    struct stat st {};
    // lstat does not follow links, so after EEXIST a link or file holding the name is refused, as
    // is another user's folder.
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
        Log(dir + " is not a folder of this user: no socket");
        return false;
    }
    if ((st.st_mode & 0777) != 0700 && chmod(dir.c_str(), 0700) != 0) {
        Log("cannot restrict " + dir + ": no socket");
        return false;
    }
    // A socket left by an earlier run is replaced, and so is a stale file
    // or link: the folder is this user's own (0700), so only this user can
    // have put it there.
    if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        if (!S_ISSOCK(st.st_mode))
            Log("replaced a stale " + std::string(S_ISLNK(st.st_mode) ? "link" : "file") + " at " + path);
        unlink(path.c_str());
    }
    listenFd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The copy adds no terminating zero; the zeroed struct supplies it, as ToolbarSocketPath gives
    // only paths shorter than sun_path.
    path.copy(addr.sun_path, path.size());
    if (listenFd < 0 || bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listenFd, 16) != 0) {
        Log("cannot listen at " + path + ": " + std::strerror(errno));
        if (listenFd >= 0)
            close(listenFd);
        listenFd = -1;
        return false;
    }
    if (stat(path.c_str(), &st) == 0) {
        dev = st.st_dev;
        ino = st.st_ino;
    }
    stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd < 0) {
        Log(std::string("no event descriptor: ") + std::strerror(errno));
        return false;
    }
    return true;
}

// Erasing moves the later peers down by one, so indices above i and references from i on are
// invalid afterwards.
void ToolbarServer::Impl::Close(std::size_t i)
{
    Peer& p = peers[i];
    if (p.unlogged > 0)
        Log(std::to_string(p.unlogged) + " more packets of " + Describe(p) + " dropped");
    close(p.fd);
    peers.erase(peers.begin() + static_cast<std::ptrdiff_t>(i));
}

void ToolbarServer::Impl::Drop(Peer& p, const Limits& l, const std::string& why)
{
    if (p.logged < l.logLinesPerPeer) {
        ++p.logged;
        Log("dropped " + why + " from " + Describe(p));
    } else {
        ++p.unlogged;
    }
}

void ToolbarServer::Impl::Accept(const Limits& l)
{
    // The listening socket does not block, so the loop takes all waiting connections and ends when
    // accept4 has none left or fails.
    for (;;) {
        const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        ucred uc{};
        socklen_t len = sizeof uc;
        // Keeps its defaults, pid 0 and uid -1, if the credentials cannot be read, and PeerAllowed
        // refuses those.
        PeerCred cred;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &uc, &len) == 0 && len == sizeof uc)
            cred = {uc.pid, uc.uid, uc.gid};
        if (!PeerAllowed(cred, getuid())) {
            Log("refused pid " + std::to_string(cred.pid) + " of uid " + std::to_string(cred.uid));
            close(fd);
            continue;
        }
        if (static_cast<int>(peers.size()) >= std::max(1, l.maxPeers)) {
            auto oldest = std::min_element(peers.begin(), peers.end(),
                                           [](const Peer& a, const Peer& b) { return a.lastActive < b.lastActive; });
            Log("too many peers: closed the longest silent, " + Describe(*oldest));
            Close(static_cast<std::size_t>(oldest - peers.begin()));
        }
        Peer p;
        p.fd = fd;
        p.cred = cred;
        p.lastActive = p.lastRefill = Clock::now();
        p.tokens = l.burst;
        peers.push_back(p);
    }
}

// Each packet ends as one posted message or one noted drop; a failed post and a window without a
// handle count as drops too.
void ToolbarServer::Impl::Handle(Peer& p, const Limits& l, const unsigned char* buf, ssize_t n)
{
    Packet pk;
    // n is the packet's whole length (MSG_TRUNC), even when it did not fit.
    if (!DecodePacket(buf, static_cast<std::size_t>(n), &pk)) {
        Drop(p, l, "a packet of " + std::to_string(n) + " bytes");
        return;
    }
    const std::string what =
        "message " + std::to_string(pk.msg) + " (" + std::to_string(pk.wp) + ", " + std::to_string(pk.lp) + ")";
    bool posted = false;
    switch (ClassifyPacket(pk, &WindowExists)) {
    case PacketKind::DeviceKey:
        posted = PostMessage(target, pk.msg, pk.wp, 0);
        break;
    case PacketKind::ShowEnded:
        // lParam is sent as 0 whatever the packet held, since ClassifyPacket does not check it for
        // this kind.
        posted = PostMessage(target, pk.msg, pk.wp, 0);
        break;
    case PacketKind::ShowStarted:
        if (HWND h = x11::HandleForWindow(pk.lp))
            posted = PostMessage(target, pk.msg, pk.wp, reinterpret_cast<LPARAM>(h));
        break;
    case PacketKind::Refused:
        break;
    }
    if (!posted)
        Drop(p, l, what);
}

bool ToolbarServer::Impl::Read(Peer& p, const Limits& l, bool hungUp)
{
    // A few packets per round, so that one peer cannot starve the others.
    for (int k = 0; k < 16 && p.tokens >= 1; ++k) {
        unsigned char buf[64];
        const ssize_t n = recv(p.fd, buf, sizeof buf, MSG_DONTWAIT | MSG_TRUNC);
        // 0 is the end, or an empty packet while the peer is still there.
        if (n == 0 && hungUp)
            return false;
        // An empty queue or an interrupted call keeps the peer; other errors close it.
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        p.lastActive = Clock::now();
        // Refused packets are paid for as well, so junk uses up the allowance like real messages.
        p.tokens -= 1;
        Handle(p, l, buf, n);
    }
    return true;
}

void ToolbarServer::Impl::Run()
{
    for (;;) {
        Limits l;
        {
            std::lock_guard<std::mutex> lk(limitsMutex);
            l = limits;
        }
        const auto now = Clock::now();
        int timeout = -1;
        std::vector<pollfd> fds{{stopFd, POLLIN, 0}, {listenFd, POLLIN, 0}};
        for (std::size_t i = 0; i < peers.size();) {
            Peer& p = peers[i];
            // With the defaults, a peer at 0 tokens waits 50 ms and then gets 0.05 s times 20 = 1
            // token, enough for one packet. The burst caps it at 40 after a long silence.
            const double refill = std::chrono::duration<double>(now - p.lastRefill).count() * l.perSecond;
            p.tokens = std::min<double>(l.burst, p.tokens + refill);
            p.lastRefill = now;
            const auto idleLeft = std::chrono::duration_cast<Ms>(p.lastActive + Ms(l.idleMs) - now).count();
            if (idleLeft <= 0) {
                Log("closed silent " + Describe(p));
                // The next peer has moved into index i, so i stays as it is.
                Close(i);
                continue;
            }
            int wait = static_cast<int>(idleLeft);
            // A peer out of allowance is not read: its packets wait in the
            // kernel and its sends block. It is waited on by time, left out
            // of the poll (a negative descriptor): a hang-up is reported
            // whatever events are asked for, and would wake the poll at once.
            const bool readable = p.tokens >= 1;
            if (!readable)
                wait = std::min(wait, std::max(1, static_cast<int>(1000.0 / std::max(1, l.perSecond))));
            timeout = timeout < 0 ? wait : std::min(timeout, wait);
            fds.push_back({readable ? p.fd : -1, static_cast<short>(POLLIN | POLLRDHUP), 0});
            ++i;
        }
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return;
        // Oldest peer first: messages sent one after another on new
        // connections arrive in that order.
        std::vector<std::size_t> gone;
        // Entry i belongs to peer i - 2, after the two fixed descriptors. That holds only while
        // the peer list is unchanged, so the closing waits until after this loop.
        for (std::size_t i = 2; i < fds.size(); ++i) {
            const short ev = fds[i].revents;
            if (ev == 0)
                continue;
            const bool hungUp = ev & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL);
            if (!Read(peers[i - 2], l, hungUp) || (ev & (POLLERR | POLLNVAL)))
                gone.push_back(i - 2);
        }
        // From the highest index down, so each erase leaves the remaining indices right.
        for (auto it = gone.rbegin(); it != gone.rend(); ++it)
            Close(*it);
        // Last, because Accept adds peers and may close one, which would break the match between
        // fds and peers.
        if (fds[1].revents & POLLIN)
            Accept(l);
    }
}

ToolbarServer::ToolbarServer(HWND target, LogFn log) : d_(std::make_unique<Impl>())
{
    d_->target = target;
    d_->log = std::move(log);
    if (d_->Open())
        d_->thread = std::thread([this] { d_->Run(); });
}

ToolbarServer::~ToolbarServer()
{
    // The order matters: the join ends the thread's use of the peers and descriptors, and only
    // then may they be closed.
    if (d_->thread.joinable()) {
        const std::uint64_t one = 1;
        (void)!write(d_->stopFd, &one, sizeof one);
        d_->thread.join();
    }
    for (Peer& p : d_->peers)
        close(p.fd);
    if (d_->stopFd >= 0)
        close(d_->stopFd);
    if (d_->listenFd >= 0) {
        close(d_->listenFd);
        // Only our own socket: a later toolbar may have replaced it.
        struct stat st {};
        if (stat(d_->path.c_str(), &st) == 0 && st.st_dev == d_->dev && st.st_ino == d_->ino)
            unlink(d_->path.c_str());
    }
}

bool ToolbarServer::Listening() const
{
    // Tells whether Open succeeded and the thread was started; it stays joinable until the
    // destructor joins it.
    return d_->thread.joinable();
}

const std::string& ToolbarServer::Path() const
{
    return d_->path;
}

// Takes effect at the thread's next round; a poll already waiting is not woken.
void ToolbarServer::SetLimits(const Limits& limits)
{
    std::lock_guard<std::mutex> lk(d_->limitsMutex);
    d_->limits = limits;
}

} // namespace plat::ipc
