/*
 * Plays a text file as if it were the receiver. The constructor reads up to the first report, so
 * limits and texts are known before any call; the follower thread then takes that report and the
 * lines after it, filling reports_ for Read and plugs_ for WaitPlug. lock_ guards the state both
 * sides share and changed_ signals it, while the file position, pending_ and lineNumber_ belong to
 * the constructor first and to the follower after it.
 */
#include "ReplayRfTransport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

constexpr int kPollMs = 20;

std::vector<std::uint8_t> Utf16(const std::string& text)
{
    std::vector<std::uint8_t> out;
    for (unsigned char c : text) {
        out.push_back(c);
        out.push_back(0);
    }
    return out;
}

// The rest of the line after its first word, without surrounding blanks.
std::string Rest(const std::string& line, std::size_t wordEnd)
{
    const std::size_t b = line.find_first_not_of(" \t", wordEnd);
    if (b == std::string::npos)
        return {};
    const std::size_t e = line.find_last_not_of(" \t\r");
    return line.substr(b, e - b + 1);
}

// Takes a whole decimal number from 0 to 65535, the range that fits the two bytes each limit gets;
// 65536, 12a and an empty text are refused and leave *out alone.
bool ParseInt(const std::string& text, int* out)
{
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end || errno || v < 0 || v > 0xFFFF)
        return false;
    *out = static_cast<int>(v);
    return true;
}

} // namespace

ReplayRfTransport::ReplayRfTransport(std::string path) : path_(std::move(path))
{
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        std::fprintf(stderr, "InkLinkRf: replay file %s: %s\n", path_.c_str(), std::strerror(errno));
        return;
    }
    std::string line;
    pen_protocol::Frame report;
    while (NextLine(&line)) {
        if (Take(line, &report) == Line::kReport) {
            // Kept as text and taken again by Follow, since at this point no one can have opened
            // the receiver.
            firstReport_ = line;
            break;
        }
    }
    // The follower starts only when limits came before the first report; a limits line further
    // down cannot make up for it.
    if (!hasLimits_) {
        std::fprintf(stderr, "InkLinkRf: replay file %s has no limits line: no receiver\n", path_.c_str());
        return;
    }
    follower_ = std::thread([this] { Follow(); });
}

ReplayRfTransport::~ReplayRfTransport()
{
    stop_ = true;
    changed_.notify_all();
    if (follower_.joinable())
        follower_.join();
    // Closed only after the join, because the follower reads from it.
    if (fd_ >= 0)
        ::close(fd_);
}

bool ReplayRfTransport::NextLine(std::string* line)
{
    for (;;) {
        const std::size_t nl = pending_.find('\n');
        if (nl != std::string::npos) {
            *line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            ++lineNumber_;
            return true;
        }
        char buffer[4096];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        // At the end of the file a part line stays in pending_ and a later call goes on from
        // there: 02 A1 read now and the rest with its newline later make one line.
        if (n <= 0)
            return false;
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

ReplayRfTransport::Line ReplayRfTransport::Take(const std::string& raw, pen_protocol::Frame* report)
{
    const std::string line = raw.substr(0, raw.find('#'));
    const std::size_t b = line.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return Line::kOther;
    const std::size_t wordEnd = line.find_first_of(" \t\r", b);
    const std::string word = line.substr(b, wordEnd == std::string::npos ? std::string::npos : wordEnd - b);
    const std::string rest = wordEnd == std::string::npos ? std::string() : Rest(line, wordEnd);
    std::unique_lock<std::mutex> g(lock_);
    if (word == "limits") {
        std::istringstream in(rest);
        std::string a, c, d, extra;
        int x, y, p;
        if (!(in >> a >> c >> d) || (in >> extra) || !ParseInt(a, &x) || !ParseInt(c, &y) || !ParseInt(d, &p))
            return Bad();
        // Low byte first: a maxX of 32000 (0x7D00) becomes 00 7D.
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
        hasLimits_ = true;
        return Line::kHeader;
    }
    if (word == "mode" || word == "product" || word == "serial") {
        strings_[word == "mode" ? 169 : word == "product" ? 2 : 3] = Utf16(rest);
        return Line::kHeader;
    }
    if (word == "sleep") {
        int ms;
        if (!ParseInt(rest, &ms))
            return Bad();
        // Sleep takes lock_ itself, and the mutex is not recursive; Read and the others must also
        // be able to run meanwhile.
        g.unlock();
        Sleep(ms);
        return Line::kOther;
    }
    if (word == "unplug" || word == "plug") {
        if (!rest.empty())
            return Bad();
        plugged_ = word == "plug";
        // Reports not yet read are lost with the receiver. The plug event is queued even when the
        // state did not change.
        if (!plugged_)
            reports_.clear();
        plugs_.push_back(plugged_ ? 1 : -1);
        changed_.notify_all();
        return Line::kOther;
    }
    {
        // Anything else must be a report, so an unknown word ends as a bad line too. The test for
        // i == 8 comes before the store and stops a ninth byte from going past the frame.
        std::istringstream in(line);
        std::string byte;
        int i = 0;
        while (in >> byte) {
            char* end = nullptr;
            const unsigned long v = std::strtoul(byte.c_str(), &end, 16);
            if (i == 8 || byte.size() != 2 || *end)
                return Bad();
            (*report)[i++] = static_cast<std::uint8_t>(v);
        }
        if (i != 8)
            return Bad();
        return Line::kReport;
    }
}

ReplayRfTransport::Line ReplayRfTransport::Bad()
{
    std::fprintf(stderr, "InkLinkRf: replay file %s: line %d skipped\n", path_.c_str(), lineNumber_);
    return Line::kBad;
}

void ReplayRfTransport::Sleep(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock<std::mutex> g(lock_);
    // The deadline is fixed and the predicate looks only at stop_, so notifications meant for
    // others do not shorten the pause.
    changed_.wait_until(g, until, [this] { return stop_.load(); });
}

void ReplayRfTransport::Follow()
{
    std::string line = firstReport_;
    bool have = !line.empty();
    while (!stop_) {
        if (!have && !NextLine(&line)) {
            Sleep(kPollMs);
            continue;
        }
        have = false;
        pen_protocol::Frame report;
        if (Take(line, &report) != Line::kReport)
            continue;
        // A report waits until the receiver is open; unplugged, it is lost.
        std::unique_lock<std::mutex> g(lock_);
        // While it waits here no later line is taken, so the file's pauses and plug changes keep
        // their place after this report.
        changed_.wait(g, [this] { return stop_ || open_ || !plugged_; });
        if (open_ && plugged_) {
            reports_.push_back(report);
            changed_.notify_all();
        }
    }
}

bool ReplayRfTransport::Present()
{
    std::lock_guard<std::mutex> g(lock_);
    return hasLimits_ && plugged_;
}

int ReplayRfTransport::Open()
{
    std::lock_guard<std::mutex> g(lock_);
    if (!hasLimits_ || !plugged_)
        return -1;
    open_ = true;
    changed_.notify_all();
    return 0;
}

void ReplayRfTransport::Close()
{
    std::lock_guard<std::mutex> g(lock_);
    open_ = false;
    reports_.clear();
}

int ReplayRfTransport::Read(std::uint8_t* buffer, std::size_t size, int timeoutMs)
{
    std::unique_lock<std::mutex> g(lock_);
    changed_.wait_for(g, std::chrono::milliseconds(timeoutMs),
                      [this] { return stop_ || !open_ || !plugged_ || !reports_.empty(); });
    // Tested before the queue, so a closed or unplugged receiver gives -1 and not the 0 of a
    // timeout.
    if (!open_ || !plugged_)
        return -1;
    if (reports_.empty() || size < pen_protocol::kFrameSize)
        return 0;
    std::memcpy(buffer, reports_.front().data(), pen_protocol::kFrameSize);
    reports_.pop_front();
    return static_cast<int>(pen_protocol::kFrameSize);
}

int ReplayRfTransport::Write(const std::uint8_t*, std::size_t size, int)
{
    // Counts as fully written, though the bytes go nowhere. Nothing answers a command, so the
    // storage calls are refused unless the file itself delivers a fitting frame starting with 04
    // in time.
    std::lock_guard<std::mutex> g(lock_);
    return open_ && plugged_ ? static_cast<int>(size) : -1;
}

std::vector<std::uint8_t> ReplayRfTransport::String(int index)
{
    std::lock_guard<std::mutex> g(lock_);
    const auto it = strings_.find(index);
    return it == strings_.end() ? std::vector<std::uint8_t>{} : it->second;
}

int ReplayRfTransport::WaitPlug(int timeoutMs)
{
    std::unique_lock<std::mutex> g(lock_);
    if (!changed_.wait_for(g, std::chrono::milliseconds(timeoutMs), [this] { return stop_ || !plugs_.empty(); }))
        return 0;
    // stop_ alone also ends the wait, and front() needs an element.
    if (plugs_.empty())
        return 0;
    const int p = plugs_.front();
    plugs_.pop_front();
    return p;
}
