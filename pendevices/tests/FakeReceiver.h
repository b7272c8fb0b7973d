/*
 * Stands in for the radio hardware with in-memory queues behind one mutex and one condition
 * variable. A test puts in reports, plug events and strings, and the code under test takes them
 * out through the RfTransport calls. Write records a frame and queues the pen's reply, if it has
 * one, before it returns, so replies and test reports come out of Read in the order they were
 * queued. Queued input outlives Close and can be read after the next Open.
 */
#pragma once
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "PenProtocol.h"
#include "RfTransport.h"

// A radio receiver that speaks the pens' protocol byte for byte on its one
// node: it sends the reports the test puts in, answers the access code and
// storage commands as the pen does, and keeps every output report written.
class FakeReceiver : public RfTransport {
public:
    using Frame = pen_protocol::Frame;

    // Test side.
    void Put(const Frame& report)
    {
        std::lock_guard<std::mutex> g(lock_);
        input_.push_back(report);
        changed_.notify_all();
    }
    void Plug(bool in)
    {
        std::lock_guard<std::mutex> g(lock_);
        present_ = in;
        plugs_.push_back(in ? 1 : -1);
        changed_.notify_all();
    }
    std::vector<Frame> Written()
    {
        std::lock_guard<std::mutex> g(lock_);
        return written_;
    }
    void ClearWritten()
    {
        std::lock_guard<std::mutex> g(lock_);
        written_.clear();
    }
    bool IsOpen()
    {
        std::lock_guard<std::mutex> g(lock_);
        return open_;
    }
    int Opens()
    {
        std::lock_guard<std::mutex> g(lock_);
        return opens_;
    }
    // Strings by index: UTF-16 text, or raw bytes for 100.
    void SetText(int index, const std::string& ascii)
    {
        // Each character becomes two bytes, low byte first, so "A" is stored as 41 00; this holds
        // for ASCII only.
        std::vector<std::uint8_t> v;
        for (char c : ascii) {
            v.push_back(static_cast<std::uint8_t>(c));
            v.push_back(0);
        }
        std::lock_guard<std::mutex> g(lock_);
        strings_[index] = v;
    }
    void SetLimits(int x, int y, int p)
    {
        std::lock_guard<std::mutex> g(lock_);
        // x sits in bytes 0 and 1, y in 2 and 3 and pressure in 6 and 7, low byte first: a
        // pressure of 8191 gives FF 1F.
        strings_[100] = {std::uint8_t(x),
                         std::uint8_t(x >> 8),
                         std::uint8_t(y),
                         std::uint8_t(y >> 8),
                         0,
                         0,
                         std::uint8_t(p),
                         std::uint8_t(p >> 8),
                         0,
                         0,
                         0,
                         0};
    }

    std::array<std::uint8_t, 4> accessCode{1, 2, 3, 4};
    std::array<std::uint8_t, 256> storage{};
    bool answerReads = true;   // answers storage reads
    int answerOffsetShift = 0; // answers a storage read at another offset
    int failWritesAfter = -1;  // output reports that go out before writes fail
    bool canOpen = true;

    // Device side.
    bool Present() override
    {
        std::lock_guard<std::mutex> g(lock_);
        return present_;
    }
    int Open() override
    {
        std::lock_guard<std::mutex> g(lock_);
        if (!present_)
            return -1;
        if (!canOpen)
            return -2;
        open_ = true;
        ++opens_;
        return 0;
    }
    void Close() override
    {
        std::lock_guard<std::mutex> g(lock_);
        open_ = false;
    }
    int Read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override
    {
        std::unique_lock<std::mutex> g(lock_);
        changed_.wait_for(g, std::chrono::milliseconds(timeoutMs), [this] { return !input_.empty() || !open_; });
        // Checked before the queue, so an unplugged or closed receiver fails even with reports
        // still waiting.
        if (!open_ || !present_)
            return -1;
        if (input_.empty())
            return 0;
        std::copy(input_.front().begin(), input_.front().end(), buffer);
        input_.pop_front();
        return static_cast<int>(std::min<std::size_t>(size, 8));
    }
    int Write(const std::uint8_t* data, std::size_t size, int) override
    {
        std::lock_guard<std::mutex> g(lock_);
        // A refused report is neither kept nor answered. With failWritesAfter at 2, two reports go
        // out and the count stops at 0, which refuses the rest; -1 never counts down.
        if (!open_ || size != 8 || failWritesAfter == 0)
            return -1;
        if (failWritesAfter > 0)
            --failWritesAfter;
        Frame f;
        std::copy(data, data + 8, f.begin());
        written_.push_back(f);
        Answer(f);
        return 8;
    }
    std::vector<std::uint8_t> String(int index) override
    {
        std::lock_guard<std::mutex> g(lock_);
        auto it = strings_.find(index);
        return it == strings_.end() || !open_ ? std::vector<std::uint8_t>{} : it->second;
    }
    int WaitPlug(int timeoutMs) override
    {
        std::unique_lock<std::mutex> g(lock_);
        // Hands out one event per call in order, so a quick out and in is seen as -1 and then +1
        // even though present_ already holds the final state.
        if (!changed_.wait_for(g, std::chrono::milliseconds(timeoutMs), [this] { return !plugs_.empty(); }))
            return 0;
        const int p = plugs_.front();
        plugs_.pop_front();
        return p;
    }

private:
    // The pen's side of the command exchange (lock held).
    void Answer(const Frame& f)
    {
        if (f[0] != 0x04)
            return;
        if (f[1] == 0x67) {
            const bool ok = std::equal(accessCode.begin(), accessCode.end(), &f[2]);
            input_.push_back(Frame{0x04, 0x67, std::uint8_t(ok ? 1 : 0), 0, 0, 0, 0, 0});
        } else if (f[1] == 0x21) {
            // Bytes are only staged here, at most four, and the address wraps after 255. Offset 4
            // with count 2 stages addresses 4 and 5.
            for (int i = 0; i < f[7] && i < 4; ++i)
                pending_[static_cast<std::uint8_t>(f[2] + i)] = f[3 + i];
        } else if (f[1] == 0x80) {
            // Until this commit comes, reads still give the old contents. An address staged twice
            // keeps its later byte.
            for (auto [at, b] : pending_)
                storage[at] = b;
            pending_.clear();
        } else if (f[1] == 0x20 && answerReads) {
            // A shift of 4 turns a read at 0 into an answer for 4 with the bytes stored there, so
            // a test can send an answer that does not match the question. Bytes past 255 stay
            // zero: an answer at 254 carries two stored ones.
            const std::uint8_t at = static_cast<std::uint8_t>(f[2] + answerOffsetShift);
            Frame a{0x04, 0x40, at, 0, 0, 0, 0, 0};
            for (int i = 0; i < 4 && at + i < 256; ++i)
                a[3 + i] = storage[at + i];
            input_.push_back(a);
        }
        changed_.notify_all();
    }

    std::mutex lock_;
    // Shared by Read and WaitPlug, which wait for different things, so notify_all is needed:
    // notify_one could wake the wrong waiter.
    std::condition_variable changed_;
    bool present_ = true;
    bool open_ = false;
    int opens_ = 0;
    std::deque<Frame> input_;
    std::deque<int> plugs_;
    std::vector<Frame> written_;
    std::map<int, std::vector<std::uint8_t>> strings_;
    std::map<std::uint8_t, std::uint8_t> pending_;
};
