#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "PenProtocol.h"
#include "RfTransport.h"

// A receiver played from a text file (TAV_PEN_REPLAY), for trying the pen
// path without the device. The lines before the first report are read when
// the transport is made; then a thread follows the file as it grows (a line
// counts once its newline is written):
//   limits MAXX MAXY MAXPRESSURE   string 100
//   mode TEXT                      string 169
//   product TEXT / serial TEXT     strings 2 and 3
//   02 A1 80 0C 70 17 00 02        a report (eight hex bytes)
//   sleep MS / unplug / plug
// '#' starts a comment; a bad line is skipped with its number on standard
// error. Without a limits line there is no receiver. Reports wait for the
// receiver to be opened; while it is unplugged they are dropped.
class ReplayRfTransport : public RfTransport {
public:
    explicit ReplayRfTransport(std::string path);
    ~ReplayRfTransport() override;

    bool Present() override;
    int Open() override;
    void Close() override;
    int Read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override;
    int Write(const std::uint8_t* data, std::size_t size, int timeoutMs) override;
    std::vector<std::uint8_t> String(int index) override;
    int WaitPlug(int timeoutMs) override;

private:
    enum class Line { kHeader, kReport, kOther, kBad };
    // Takes one line; a report is stored in *report.
    Line Take(const std::string& line, pen_protocol::Frame* report);
    Line Bad();
    // The next complete line of the file, if one has been written.
    bool NextLine(std::string* line);
    void Follow();
    void Sleep(int ms);

    std::string path_;
    int fd_ = -1;
    std::string pending_;
    int lineNumber_ = 0;
    std::string firstReport_;

    std::mutex lock_;
    std::condition_variable changed_;
    bool hasLimits_ = false;
    bool plugged_ = true;
    bool open_ = false;
    std::map<int, std::vector<std::uint8_t>> strings_;
    std::deque<pen_protocol::Frame> reports_;
    std::deque<int> plugs_;

    std::atomic<bool> stop_{false};
    std::thread follower_;
};
