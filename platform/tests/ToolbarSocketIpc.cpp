/*
 * Runs a ToolbarServer on a socket in a temporary folder and drives it with a separate sender
 * program. A packet passes from the sender through the server's checks to Toolbar::WindowProc,
 * which adds it to seen; refusals are looked for in the log. The ToolbarPackets tests call the
 * packet and peer checks as plain functions, with no socket. The socket tests depend on
 * XDG_RUNTIME_DIR being set before the server is made, and wait with WaitUntil before they read
 * seen.
 */
#include <fcntl.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ipc/ToolbarServer.h"
#include "ipc/ToolbarSocket.h"
#include "x11/ForeignWindow.h"
#include "x11/NativeWindow.h"
#include "tests/support/EventWait.h"
#include "tests/support/QtApp.h"

// The toolbar's socket, with a second process as the other program.
namespace {
using namespace plat::ipc;

QCoreApplication* App()
{
    return test_support::App<QCoreApplication>();
}

struct Msg {
    plat::UINT msg;
    plat::WPARAM wp;
    plat::LPARAM lp;
    // Lets whole lists of messages be compared, so that a surplus, missing or misplaced one fails
    // the test.
    bool operator==(const Msg&) const = default;
};

class Toolbar : public plat::MsgTarget {
public:
    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override
    {
        seen.push_back({msg, wp, lp});
        return 0;
    }
    std::vector<Msg> seen;
};

// Runs the sender to its end and returns its exit code, or -1 if it did not start, crashed or took
// over 10 s. This thread is blocked meanwhile, so the messages are handled in the WaitUntil that
// follows.
int RunSender(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(IPC_SEND), args);
    if (!p.waitForFinished(10000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

class SocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        ASSERT_TRUE(runtime.isValid());
        // Each test has its own runtime folder, so its socket does not meet that of a toolbar in
        // use on the same machine.
        setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    }
    // The order matters: log and logMutex are declared after server and would be destroyed before
    // it, while its callback still uses them. Ending the server here keeps them alive for as long
    // as it can log.
    void TearDown() override { server.reset(); }
    // Without limits the server keeps its defaults. Calling this again after a reset makes a fresh
    // server in the same folder.
    void Start(const ToolbarServer::Limits* limits = nullptr)
    {
        server = std::make_unique<ToolbarServer>(toolbar.Hwnd(), [this](const std::string& s) {
            // The server has a thread of its own, so its log lines may come while the test reads
            // the list.
            std::lock_guard<std::mutex> lk(logMutex);
            log.push_back(s);
        });
        if (limits)
            server->SetLimits(*limits);
        ASSERT_TRUE(server->Listening());
    }
    // Searches the lines gathered since the test began, for the log is not cleared when the server
    // is restarted. Texts looked for after a restart therefore have to differ from earlier ones.
    bool Logged(const std::string& part)
    {
        std::lock_guard<std::mutex> lk(logMutex);
        for (const auto& l : log)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
    QTemporaryDir runtime;
    Toolbar toolbar;
    std::unique_ptr<ToolbarServer> server;
    std::mutex logMutex;
    std::vector<std::string> log;
};

// Together with AnyWindow this replaces the real window lookup, so packets can be classified
// without an X display.
bool NoWindow(std::uint32_t)
{
    return false;
}
bool AnyWindow(std::uint32_t)
{
    return true;
}

TEST(ToolbarPackets, KindsByNumberAndRange)
{
    // Message 1223 takes wp from 1 to 255 and needs lp to be 0. Message 7024 starts a show with wp
    // 1 or 2 if lp names an existing window, and ends one with wp 3 whatever lp holds. Other
    // numbers are refused even when the window exists.
    struct Case {
        Packet p;
        bool windowThere;
        PacketKind kind;
    } const cases[] = {
        {{1223, 1, 0}, false, PacketKind::DeviceKey},
        {{1223, 255, 0}, false, PacketKind::DeviceKey},
        {{1223, 0, 0}, false, PacketKind::Refused},
        {{1223, 256, 0}, false, PacketKind::Refused},
        {{1223, 5, 1}, false, PacketKind::Refused},
        {{7024, 3, 0}, false, PacketKind::ShowEnded},
        {{7024, 3, 77}, false, PacketKind::ShowEnded},
        {{7024, 1, 0x400001}, true, PacketKind::ShowStarted},
        {{7024, 2, 0x400001}, true, PacketKind::ShowStarted},
        {{7024, 1, 0x400001}, false, PacketKind::Refused},
        {{7024, 1, 0}, true, PacketKind::Refused},
        {{7024, 4, 0x400001}, true, PacketKind::Refused},
        {{7024, 0, 0}, true, PacketKind::Refused},
        {{8024, 1, 0}, true, PacketKind::Refused},
        {{6624, 5, 0}, true, PacketKind::Refused},
        {{0, 0, 0}, true, PacketKind::Refused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyPacket(c.p, c.windowThere ? &AnyWindow : &NoWindow), c.kind)
            << c.p.msg << " " << c.p.wp << " " << c.p.lp;
}

TEST(ToolbarPackets, LittleEndianTwelveBytesOnly)
{
    // Larger than a packet, so that the decode with a length of 13 stays inside the buffer.
    unsigned char buf[16] = {};
    EncodePacket({1223, 0x01020304, 0xA0B0C0D0}, buf);
    // 1223 is 0x04C7, so its lowest byte C7 comes first. The bytes are spelled out so that a
    // change of byte order fails even if encoding and decoding change together.
    const unsigned char want[12] = {0xC7, 0x04, 0, 0, 4, 3, 2, 1, 0xD0, 0xC0, 0xB0, 0xA0};
    EXPECT_EQ(std::memcmp(buf, want, 12), 0);
    Packet p;
    ASSERT_TRUE(DecodePacket(buf, 12, &p));
    EXPECT_EQ(p.msg, 1223u);
    EXPECT_EQ(p.wp, 0x01020304u);
    EXPECT_EQ(p.lp, 0xA0B0C0D0u);
    EXPECT_FALSE(DecodePacket(buf, 11, &p));
    EXPECT_FALSE(DecodePacket(buf, 13, &p));
    EXPECT_FALSE(DecodePacket(buf, 0, &p));
}

TEST(ToolbarPackets, PeerCheck)
{
    // The peer's user id must equal the server's own and its process id must not be 0. Root gets
    // no exception: {1234, 0, 0} is refused by a server of user 1000. A matching group does not
    // help either, as {1234, 1000, 0} against 0 shows.
    struct Case {
        PeerCred peer;
        std::int64_t own;
        bool allowed;
    } const cases[] = {
        {{1234, 1000, 1000}, 1000, true}, {{1234, 1001, 1000}, 1000, false}, {{1234, 0, 0}, 1000, false},
        {{1234, 1000, 0}, 0, false},      {{1234, 0, 0}, 0, true},           {{0, 1000, 1000}, 1000, false},
        {{1234, -1, -1}, 1000, false},    {{1234, 65534, 65534}, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeerAllowed(c.peer, c.own), c.allowed) << c.peer.uid << " vs " << c.own;
}

TEST_F(SocketTest, PathAndFolder)
{
    const std::string dir = runtime.path().toStdString() + "/tav";
    // Made with wider permissions on purpose: the server has to narrow an existing folder to 0700,
    // not only create a new one that way.
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    Start();
    EXPECT_EQ(server->Path(), dir + "/toolbar.sock");
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    server.reset();
    EXPECT_NE(stat((dir + "/toolbar.sock").c_str(), &st), 0) << "socket left behind";

    // A stale file or link at the socket's place in the user's own folder
    // is replaced, and said so.
    for (const bool link : {false, true}) {
        const std::string sock = dir + "/toolbar.sock";
        // The link points to nothing, so a check that follows links would take the place for
        // empty. Closing the result of open gives 0 only if the open worked, so one comparison
        // covers both ways.
        ASSERT_EQ(link ? symlink("/nonexistent", sock.c_str()) : close(open(sock.c_str(), O_CREAT | O_WRONLY, 0600)),
                  0);
        Start();
        EXPECT_TRUE(server->Listening());
        EXPECT_TRUE(Logged(link ? "replaced a stale link" : "replaced a stale file"));
        server.reset();
    }

    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(ToolbarSocketPath(), "");
    // Built directly because Start asserts that the server listens, and here it must not: without
    // the variable there is no path for the socket.
    server = std::make_unique<ToolbarServer>(toolbar.Hwnd(), [this](const std::string& s) { log.push_back(s); });
    EXPECT_FALSE(server->Listening());
    EXPECT_TRUE(Logged("XDG_RUNTIME_DIR"));
    // The sending side has to report the missing path as a failure too.
    EXPECT_FALSE(PostToToolbar(1223, 1, 0));
}

TEST_F(SocketTest, AcceptedMessagesArriveInOrder)
{
    Start();
    ASSERT_EQ(RunSender({"--post", "1223", "7", "0", "--post", "7024", "3", "0", "--msg", "1223", "255", "0", "--msg",
                         "1223", "1", "0"}),
              0);
    ASSERT_TRUE(test_support::WaitUntil([&] { return toolbar.seen.size() >= 4; }, 10000));
    // All four come from a single sender run, and the exact comparison checks order and count
    // together. The 255 is the top of the allowed range.
    const std::vector<Msg> want{{1223, 7, 0}, {7024, 3, 0}, {1223, 255, 0}, {1223, 1, 0}};
    EXPECT_EQ(toolbar.seen, want);
}

TEST_F(SocketTest, MalformedPacketsAreDroppedAndLogged)
{
    Start();
    // One connection: every bad packet, then a good one that must come alone.
    // An empty packet ends a connection whose peer has gone (it reads as the
    // end): it is sent alone.
    ASSERT_EQ(RunSender({"--raw", "0"}), 0);
    ASSERT_EQ(RunSender({"--raw", "11",   "--raw", "13",   "--raw", "100",  "--msg", "1223", "0",     "0",
                         "--msg", "1223", "256",   "0",    "--msg", "1223", "5",     "9",    "--msg", "9999",
                         "1",     "1",    "--msg", "8024", "4",     "1",    "--msg", "7024", "1",     "0x7ffffff1",
                         "--msg", "7024", "4",     "0",    "--msg", "1223", "42",    "0"}),
              0);
    ASSERT_TRUE(test_support::WaitUntil([&] { return !toolbar.seen.empty(); }, 10000));
    // The log is waited for separately, since the arrival of the good message does not say that
    // the lines can be read yet.
    ASSERT_TRUE(test_support::WaitUntil([&] { return Logged("message 7024 (4, 0)"); }, 10000));
    // Only the last message is valid, so any other entry would be a bad packet let through.
    const std::vector<Msg> want{{1223, 42, 0}};
    EXPECT_EQ(toolbar.seen, want);
    // The log prints numbers in decimal: 0x7ffffff1, an id meant to belong to no window, appears
    // as 2147483633.
    for (const char* part : {"packet of 11 bytes", "packet of 13 bytes", "packet of 100 bytes", "message 1223 (256, 0)",
                             "message 9999 (1, 1)", "message 7024 (1, 2147483633)"})
        EXPECT_TRUE(Logged(part)) << part;
}

TEST_F(SocketTest, ShowWindowBecomesOneHandlePerLiveWindow)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display";
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    auto makeWindow = [&] {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 64, 48, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        xcb_flush(c);
        // The reply itself is thrown away; waiting for it is the point. X handles the requests of
        // one connection in order, so once it arrives the window exists for other connections as
        // well. A flush only sends the request.
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        std::free(g);
        return w;
    };
    const xcb_window_t first = makeWindow();
    Start();
    const QString id = QString::number(first);
    ASSERT_EQ(RunSender({"--msg", "7024", "1", id, "--post", "7024", "2", id}), 0);
    ASSERT_TRUE(test_support::WaitUntil([&] { return toolbar.seen.size() >= 2; }, 10000));
    // The lp that arrives is a local handle and not the X id that was sent; NativeWindow leads
    // back to the id.
    const auto h = reinterpret_cast<plat::HWND>(toolbar.seen[0].lp);
    EXPECT_EQ(toolbar.seen[0].wp, 1u);
    EXPECT_EQ(toolbar.seen[1].wp, 2u);
    EXPECT_EQ(toolbar.seen[1].lp, toolbar.seen[0].lp) << "one handle per window";
    EXPECT_TRUE(plat::IsWindow(h));
    EXPECT_EQ(plat::x11::NativeWindow(h), first);

    // The window goes; a show in another window drops the old handle.
    xcb_destroy_window(c, first);
    xcb_flush(c);
    // Another round trip: once this reply is in, the window has really been destroyed and the
    // server's check cannot still find it.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    const xcb_window_t second = makeWindow();
    ASSERT_EQ(
        RunSender({"--msg", "7024", "2", QString::number(second), "--msg", "7024", "1", id, "--msg", "1223", "3", "0"}),
        0);
    // Two entries came before; the second window and the key message make four. The show for the
    // destroyed window adds none, which is why the key message stands at index 3.
    ASSERT_TRUE(test_support::WaitUntil([&] { return toolbar.seen.size() >= 4; }, 10000));
    const auto h2 = reinterpret_cast<plat::HWND>(toolbar.seen[2].lp);
    EXPECT_NE(h2, h);
    EXPECT_EQ(plat::x11::NativeWindow(h2), second);
    EXPECT_FALSE(plat::IsWindow(h));
    EXPECT_EQ(plat::x11::NativeWindow(h), 0u);
    EXPECT_EQ(toolbar.seen[3], (Msg{1223, 3, 0})) << "the gone window's show is dropped";
    xcb_destroy_window(c, second);
    xcb_disconnect(c);
}

TEST_F(SocketTest, FloodIsHeldBackAndSilentPeersAreClosed)
{
    // Two places are taken by the silent peers, so the flooder is one too many. At 10 at once and
    // 400 per second, its 300 messages need about 290 / 400 = 0.7 s, less than the 2 s after which
    // a silent peer is closed.
    ToolbarServer::Limits l;
    l.maxPeers = 2;
    l.idleMs = 2000;
    l.burst = 10;
    l.perSecond = 400;
    l.logLinesPerPeer = 2;
    Start(&l);
    // Two silent peers: the second pushes nobody out, a third peer (the
    // flooder) closes the longest silent one; the other is closed when idle.
    QProcess hold1, hold2;
    for (QProcess* h : {&hold1, &hold2}) {
        h->start(QStringLiteral(IPC_SEND), {"--hold"});
        // Waiting for output from the first holder before starting the second fixes which of them
        // has been silent longer.
        ASSERT_TRUE(h->waitForReadyRead(10000));
    }
    ASSERT_EQ(RunSender({"--flood", "300"}), 0);
    ASSERT_TRUE(test_support::WaitUntil([&] { return toolbar.seen.size() >= 300; }, 10000));
    // The wp values run from 1 to 255 and start again, so k = 254 gives 255 and k = 255 gives 1.
    // Each one in its place shows that the excess was delayed, not dropped.
    for (std::size_t k = 0; k < 300; ++k)
        ASSERT_EQ(toolbar.seen[k], (Msg{1223, 1 + k % 255, 0})) << k;
    EXPECT_TRUE(Logged("too many peers"));
    ASSERT_TRUE(test_support::WaitUntil([&] { return Logged("closed silent"); }, 10000));
    for (QProcess* h : {&hold1, &hold2}) {
        h->kill();
        h->waitForFinished(10000);
    }
    // The toolbar still takes messages.
    ASSERT_EQ(RunSender({"--post", "1223", "9", "0"}), 0);
    // Exactly 301: the 300 of the flood and this one.
    ASSERT_TRUE(test_support::WaitUntil([&] { return toolbar.seen.size() == 301; }, 10000));
}

// Processor time in ticks of the threads of this process but its main one
// (the server's thread among them), from /proc.
long OtherThreadsTicks()
{
    long ticks = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // On Linux the main thread's id equals the process id. Its time is left out because it
        // belongs to the test's own waiting.
        if (tid.toLong() == getpid())
            continue;
        QFile f(tasks.filePath(tid) + QStringLiteral("/stat"));
        // A thread can end between the listing and this open; its file is then gone and it is
        // passed over.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // The command name can hold spaces or parentheses itself, so the split starts after the
        // last closing one.
        const QByteArray stat = f.readAll();
        // Fields after the command name (in parentheses): utime is the 14th, stime the 15th.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        // The list begins at the third field, so the 14th is at index 11 and the 15th at index 12.
        if (fields.size() > 12)
            ticks += fields[11].toLong() + fields[12].toLong();
    }
    return ticks;
}

// A peer that floods beyond its allowance and closes is drained at the
// allowance's pace while the server's thread sleeps between packets.
TEST_F(SocketTest, AClosedFlooderIsDrainedWithoutSpinning)
{
    // Ten messages pass at once and the other 190 at 100 per second, so the drain lasts about 1.9
    // s, long after the sender has gone.
    ToolbarServer::Limits l;
    l.burst = 10;
    l.perSecond = 100;
    Start(&l);
    const long before = OtherThreadsTicks();
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(RunSender({"--flood", "200"}), 0);
    ASSERT_TRUE(test_support::WaitUntil([&] { return toolbar.seen.size() >= 200; }, 30000));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The sum is in clock ticks; dividing by ticks per second makes it comparable with the wall
    // time.
    const double busy = static_cast<double>(OtherThreadsTicks() - before) / sysconf(_SC_CLK_TCK);
    // Spinning took the whole drain (about 2 s) on one core.
    EXPECT_LT(busy, 0.5 * wall) << busy << " s of " << wall << " s";
}

} // namespace
