/*
 * Runs an open receiver with two threads and watches for plugging with a third. ReaderLoop sorts
 * what the transport reads: answers go to answers_ for a waiting storage call, events straight to
 * the callback, pen and key records into ring_, from which DispatcherLoop feeds the data callback.
 * lock_ serialises opening, closing and the calls that talk to the device; methods ending in
 * Locked expect it held. ReaderLoop and DispatcherLoop do not take it themselves, which lets
 * CloseLocked join them while holding it.
 */
#include "RfDevice.h"

#include <chrono>
#include <cstring>
#include <vector>

using namespace pen_protocol;

namespace {

constexpr int kReadWaitMs = 100;
constexpr int kStartWaitMs = 1000;
constexpr int kCommandWaitMs = 50;
constexpr int kAnswerWaitMs = 20;
constexpr char kVendor[] = "InkLink";

void Stop(std::thread& t, std::atomic<bool>& flag)
{
    // The loops test their flag once a round, so the join lasts until the current round is done;
    // the flag stays set until the thread is started again.
    flag = true;
    if (t.joinable())
        t.join();
}

} // namespace

RfDevice::RfDevice(std::unique_ptr<RfTransport> transport) : transport_(std::move(transport)) {}

RfDevice::~RfDevice()
{
    Clean();
}

int RfDevice::Initialize()
{
    std::lock_guard<std::mutex> g(lock_);
    // A second call finds the thread running and changes nothing. Only the watch starts here: a
    // receiver that is already there stays closed until Open or a plug event.
    if (!watch_.joinable()) {
        stopWatch_ = false;
        watch_ = std::thread([this] { WatchLoop(); });
    }
    return 1;
}

int RfDevice::Clean()
{
    // The watch goes first, as it could open the receiver again after Close. It is joined without
    // lock_, which WatchLoop itself takes.
    Stop(watch_, stopWatch_);
    Close();
    data_ = nullptr;
    env_ = nullptr;
    return pen::kOk;
}

int RfDevice::State()
{
    return transport_->Present() ? pen::kOk : pen::kNoCollection;
}

int RfDevice::Open()
{
    std::lock_guard<std::mutex> g(lock_);
    return OpenLocked();
}

int RfDevice::Close()
{
    std::lock_guard<std::mutex> g(lock_);
    CloseLocked();
    return pen::kOk;
}

int RfDevice::OpenLocked()
{
    // Reopening starts from a full close, which joins the old threads; assigning to a std::thread
    // that is still joinable would end the program.
    CloseLocked();
    if (!transport_->Present())
        return pen::kNoCollection;
    if (transport_->Open() != 0)
        return pen::kOpenFailed;
    open_ = true;
    // The receiver starts sending once told; whether the write went out
    // does not change the result.
    const Frame start = StartReport();
    transport_->Write(start.data(), start.size(), kStartWaitMs);
    // Decoder and stop flags are set before the threads exist: the reader uses the decoder without
    // a lock, and a flag left true by the last close would end its loop at once.
    decoder_.Reset();
    stopReader_ = false;
    stopDispatcher_ = false;
    reader_ = std::thread([this] { ReaderLoop(); });
    dispatcher_ = std::thread([this] { DispatcherLoop(); });
    RefreshInfoLocked();
    return pen::kOk;
}

void RfDevice::CloseLocked()
{
    // Both threads are joined before the transport closes and the ring indexes go back to 0, since
    // they use these without lock_.
    Stop(dispatcher_, stopDispatcher_);
    Stop(reader_, stopReader_);
    if (open_)
        transport_->Close();
    open_ = false;
    info_ = {};
    write_.store(0, std::memory_order_release);
    read_ = 0;
    DropAnswers();
}

void RfDevice::RefreshInfoLocked()
{
    info_ = {};
    const std::vector<std::uint8_t> limits = transport_->String(100);
    LimitsFromString(limits.data(), limits.size(), &info_);
    CopyText(info_.vendor, kVendor);
    const std::vector<std::uint8_t> product = transport_->String(2);
    CopyText(info_.product, Utf16ToUtf8(product.data(), product.size()));
    const std::vector<std::uint8_t> serial = transport_->String(3);
    CopyText(info_.serial, Utf16ToUtf8(serial.data(), serial.size()));
    info_.version = pen::kDeviceVersion;
}

int RfDevice::DeviceInfo(pen::PenDeviceInfo* out)
{
    if (!out)
        return pen::kBadArgument;
    std::lock_guard<std::mutex> g(lock_);
    if (!open_)
        return pen::kNotOpen;
    RefreshInfoLocked();
    *out = info_;
    return pen::kOk;
}

int RfDevice::RegisterData(pen::PenDataCallBack callback)
{
    if (!callback)
        return pen::kBadArgument;
    data_ = callback;
    return pen::kOk;
}

int RfDevice::RegisterEnv(pen::PenEnvCallBack callback)
{
    if (!callback)
        return pen::kBadArgument;
    env_ = callback;
    return pen::kOk;
}

int RfDevice::ConnectionMode(int* mode)
{
    if (!mode)
        return pen::kBadArgument;
    std::lock_guard<std::mutex> g(lock_);
    if (!open_) {
        *mode = pen::kModeNone;
        return pen::kNotOpen;
    }
    const std::vector<std::uint8_t> text = transport_->String(169);
    // A text that names no mode leaves the caller's value as it was, and the result is still kOk.
    if (const auto m = pen_protocol::ConnectionMode(Utf16ToUtf8(text.data(), text.size())))
        *mode = *m;
    return pen::kOk;
}

bool RfDevice::Send(const Frame& command)
{
    return transport_->Write(command.data(), command.size(), kCommandWaitMs) == static_cast<int>(command.size());
}

bool RfDevice::TakeAnswer(Frame* answer, int timeoutMs)
{
    std::unique_lock<std::mutex> g(answerLock_);
    if (!answerReady_.wait_for(g, std::chrono::milliseconds(timeoutMs), [this] { return !answers_.empty(); }))
        return false;
    *answer = answers_.front();
    answers_.pop_front();
    return true;
}

void RfDevice::DropAnswers()
{
    std::lock_guard<std::mutex> g(answerLock_);
    answers_.clear();
}

// The access code guarding the storage: -101 for a code under 4 bytes,
// -104 when it is not accepted.
int RfDevice::CheckCode(const void* code, int codeLength)
{
    if (const int r = CheckStorageCode(code, codeLength))
        return r;
    // Answers left over from an earlier command would be taken for this one's.
    DropAnswers();
    if (!Send(AccessCommand(static_cast<const std::uint8_t*>(code))))
        return pen::kCodeRefused;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Frame answer;
    if (!TakeAnswer(&answer, kAnswerWaitMs))
        return pen::kCodeRefused;
    return answer[0] == kReportCommand && answer[1] == kAccess && answer[2] == 1 ? pen::kOk : pen::kCodeRefused;
}

int RfDevice::SetStorage(int offset, const void* data, int length, const void* code, int codeLength)
{
    if (!transport_->Present())
        return pen::kNoCollection;
    std::lock_guard<std::mutex> g(lock_);
    if (!open_)
        return pen::kNotOpen;
    if (const int r = CheckCode(code, codeLength))
        return r;
    if (const int r = CheckStorageRange(data, offset, length))
        return r;
    // No answer is awaited; when a Send fails, the frames before it have already gone out.
    for (const Frame& f : StorageWrite(offset, static_cast<const std::uint8_t*>(data), length))
        if (!Send(f))
            return pen::kWriteFailed;
    return length;
}

int RfDevice::GetStorage(int offset, void* data, int length, const void* code, int codeLength)
{
    if (!transport_->Present())
        return pen::kNoCollection;
    std::lock_guard<std::mutex> g(lock_);
    if (!open_)
        return pen::kNotOpen;
    if (const int r = CheckCode(code, codeLength))
        return r;
    if (const int r = CheckStorageRange(data, offset, length))
        return r;
    auto* out = static_cast<std::uint8_t*>(data);
    int at = 0;
    // One part at a time: f[7] is the part's length, and its bytes sit in the answer from index 3.
    // A read of 10 bytes split as 4, 4 and 2 goes to out + 0, + 4 and + 8. A failure midway leaves
    // the earlier parts in the caller's buffer.
    for (const Frame& f : StorageRead(offset, length)) {
        DropAnswers();
        Frame answer;
        if (!Send(f) || !TakeAnswer(&answer, kAnswerWaitMs) || !IsStorageAnswer(answer, offset + at))
            return pen::kReadFailed;
        std::memcpy(out + at, &answer[3], f[7]);
        at += f[7];
    }
    return length;
}

void RfDevice::Report(int kind, int value)
{
    if (const pen::PenEnvCallBack cb = env_) {
        pen::PenEnvEvent e{};
        e.kind = kind;
        e.value = value;
        cb(&e);
    }
}

void RfDevice::ReaderLoop()
{
    std::uint8_t buffer[64];
    while (!stopReader_) {
        const int n = transport_->Read(buffer, sizeof buffer, kReadWaitMs);
        if (n < 0) {
            // The receiver is failing or gone; the watch closes it.
            std::this_thread::sleep_for(std::chrono::milliseconds(kReadWaitMs));
            continue;
        }
        if (n < static_cast<int>(kFrameSize))
            continue;
        if (buffer[0] == kReportCommand) {
            Frame f;
            std::memcpy(f.data(), buffer, kFrameSize);
            std::lock_guard<std::mutex> g(answerLock_);
            answers_.push_back(f);
            answerReady_.notify_all();
            continue;
        }
        const RfDecoded d = decoder_.Decode(buffer, static_cast<std::size_t>(n));
        if (d.kind == RfDecoded::kEnv) {
            Report(d.event.kind, d.event.value);
        } else if (d.kind != RfDecoded::kNone && data_.load()) {
            const unsigned w = write_.load(std::memory_order_relaxed);
            ring_[w] = d.record;
            // The release store publishes the record written just before it; the dispatcher's
            // acquire load of write_ pairs with it.
            write_.store((w + 1) % kRingSize, std::memory_order_release);
        }
    }
}

void RfDevice::DispatcherLoop()
{
    std::vector<pen::PenDataRecord> batch;
    while (!stopDispatcher_) {
        const unsigned w = write_.load(std::memory_order_acquire);
        // Equal indexes mean an empty ring. With a write index of 2 and read_ three short of the
        // end, this round takes the last three records and sets read_ to 0; the next takes 0 and
        // 1.
        if (read_ != w) {
            // Up to the write index, or to the end of the ring when it has wrapped.
            const unsigned end = w > read_ ? w : kRingSize;
            batch.assign(ring_.begin() + read_, ring_.begin() + end);
            read_ = end % kRingSize;
            if (const pen::PenDataCallBack cb = data_)
                for (const pen::PenDataRecord& r : batch)
                    cb(&r);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void RfDevice::WatchLoop()
{
    while (!stopWatch_) {
        const int plug = transport_->WaitPlug(kReadWaitMs);
        // A change seen while no event callback is registered is used up without opening or
        // closing.
        if (plug == 0 || !env_.load())
            continue;
        {
            std::lock_guard<std::mutex> g(lock_);
            if (plug > 0)
                OpenLocked();
            else
                CloseLocked();
        }
        // Reported after lock_ is released, so the callback can call back into the device, for
        // example DeviceInfo after a plug.
        Report(plug > 0 ? 1 : 0);
    }
}
