/*
 * Keeps one pen connected over a GATT transport and turns its notifications into callback records
 * and request answers. Bytes enter in Notified on the transport's thread; records go through
 * records_ to DispatcherLoop, answers through answers_ to the caller blocked in Request. Open,
 * Close and each request hold callerLock_, so requests can't mix up their answers, and a request
 * needs a connection made by Open. Where watchLock_ and linkLock_ are held together, watchLock_ is
 * taken first. Transport calls that wait for the transport's thread are made without the locks its
 * events need.
 */
#include "BleDevice.h"

#include <algorithm>
#include <cstring>

using namespace pen_protocol;

namespace {
constexpr char kVendor[] = "InkLink";
constexpr char kProduct[] = "Tablet BT";
// Bounds the dispatcher's sleep. StopDispatcher sets its flag without recordLock_, so its wake-up
// can come just before the wait begins; the loop then still sees the flag within 10 ms.
constexpr BleDevice::ms kDispatchWait{10};
} // namespace

BleDevice::BleDevice(std::unique_ptr<GattTransport> transport) : BleDevice(std::move(transport), Waits{}) {}

BleDevice::BleDevice(std::unique_ptr<GattTransport> transport, Waits waits)
    : transport_(std::move(transport)), waits_(waits)
{
    transport_->SetEvents(this);
}

BleDevice::~BleDevice()
{
    Close();
    // Close has joined both threads, but the transport could still deliver events. transport_ is
    // declared first and so destroyed last, after the locks and lists that Notified uses, so it
    // must lose its receiver here.
    transport_->SetEvents(nullptr);
}

bool BleDevice::Connected()
{
    std::lock_guard<std::mutex> g(linkLock_);
    return connected_;
}

int BleDevice::Open()
{
    std::lock_guard<std::mutex> caller(callerLock_);
    StopDispatcher();
    Disconnect();
    if (!transport_->Usable())
        return pen::kOpenFailed;
    {
        // Disconnect left stopWatch_ set. Unless it is cleared, Pause returns false at once and
        // ConnectAndSubscribe gives up after its first failed subscription.
        std::lock_guard<std::mutex> g(watchLock_);
        stopWatch_ = false;
    }
    for (const std::string& address : transport_->PairedPens()) {
        if (!ConnectAndSubscribe(address))
            continue;
        {
            std::lock_guard<std::mutex> g(linkLock_);
            address_ = address;
            connected_ = true;
            lost_ = false;
        }
        watch_ = std::thread([this] { WatchLoop(); });
        stopDispatcher_ = false;
        dispatcher_ = std::thread([this] { DispatcherLoop(); });
        // callerLock_ stays held through the settle time, 1800 ms by default, so no request
        // reaches the pen before it is over.
        std::this_thread::sleep_for(waits_.settle);
        return pen::kOk;
    }
    return pen::kOpenFailed;
}

// Connects to one pen and subscribes, in up to three tries; false leaves
// it disconnected.
bool BleDevice::ConnectAndSubscribe(const std::string& address)
{
    if (!transport_->Connect(address)) {
        transport_->Disconnect();
        return false;
    }
    for (int i = 0; i < kTries; ++i) {
        if (transport_->Subscribe())
            return true;
        // Only the subscription is repeated, on the same connection. Three tries mean two pauses,
        // 4 s in all at the default 2000 ms; a stop during a pause ends the tries early.
        if (i + 1 < kTries && !Pause(waits_.retry))
            break;
    }
    transport_->Disconnect();
    return false;
}

int BleDevice::Close()
{
    std::lock_guard<std::mutex> caller(callerLock_);
    StopDispatcher();
    Disconnect();
    return pen::kOk;
}

void BleDevice::StopDispatcher()
{
    stopDispatcher_ = true;
    recordsReady_.notify_all();
    if (dispatcher_.joinable())
        dispatcher_.join();
}

// The watch thread is joined before the link is dropped, or it could reconnect straight
// afterwards. The flags are cleared last because a reconnect already under way may still set
// connected_ before that thread ends.
void BleDevice::Disconnect()
{
    {
        std::lock_guard<std::mutex> g(watchLock_);
        stopWatch_ = true;
    }
    watchWake_.notify_all();
    if (watch_.joinable())
        watch_.join();
    // linkLock_ is not held yet: the transport's thread may be waiting for it in Disconnected
    // while this call waits for that thread.
    transport_->Disconnect();
    std::lock_guard<std::mutex> g(linkLock_);
    connected_ = false;
    lost_ = false;
    address_.clear();
}

bool BleDevice::Pause(ms span)
{
    std::unique_lock<std::mutex> g(watchLock_);
    return !watchWake_.wait_for(g, span, [this] { return stopWatch_; });
}

void BleDevice::Notified(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t copy[512];
    size = std::min(size, sizeof copy);
    std::memcpy(copy, data, size);
    BleDecoder::Output out;
    {
        // Feed fills decoder_.answers and the frame list under one lock, so once Request has seen
        // a frame, its bytes are ready for the caller to copy.
        std::lock_guard<std::mutex> g(answerLock_);
        out = decoder_.Feed(copy, size);
        answers_.insert(answers_.end(), out.answers.begin(), out.answers.end());
    }
    if (!out.answers.empty())
        answered_.notify_all();
    if (out.records.empty())
        return;
    {
        std::lock_guard<std::mutex> g(recordLock_);
        for (const pen::BlePenDataRecord& r : out.records) {
            if (records_.size() >= kMaxRecords)
                records_.pop_front();
            records_.push_back(r);
        }
    }
    recordsReady_.notify_all();
}

void BleDevice::Disconnected()
{
    {
        // Holding watchLock_ keeps the change from falling between WatchLoop's check and its
        // sleep, which would lose the wake-up. A drop counts only while connected_ is true, so a
        // second report changes nothing.
        std::lock_guard<std::mutex> w(watchLock_);
        std::lock_guard<std::mutex> g(linkLock_);
        if (!connected_)
            return;
        connected_ = false;
        lost_ = true;
    }
    watchWake_.notify_all();
}

// Waits for the pen to drop off, then connects and subscribes again until
// it is back or the watch is stopped.
void BleDevice::WatchLoop()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> g(watchLock_);
            watchWake_.wait(g, [this] {
                std::lock_guard<std::mutex> l(linkLock_);
                return stopWatch_ || lost_;
            });
            if (stopWatch_)
                return;
        }
        std::string address;
        {
            std::lock_guard<std::mutex> l(linkLock_);
            address = address_;
        }
        transport_->Disconnect();
        // lost_ stays true after a failed round, so the next wait returns at once and rounds go
        // on, a retry pause apart, until one succeeds or a stop comes.
        if (ConnectAndSubscribe(address)) {
            std::lock_guard<std::mutex> l(linkLock_);
            connected_ = true;
            lost_ = false;
        } else if (!Pause(waits_.retry)) {
            return;
        }
    }
}

void BleDevice::DispatcherLoop()
{
    while (!stopDispatcher_) {
        pen::BlePenDataRecord r{};
        pen::BlePenDataCallBack cb = nullptr;
        {
            std::unique_lock<std::mutex> g(recordLock_);
            if (!recordsReady_.wait_for(g, kDispatchWait, [this] { return !records_.empty() || stopDispatcher_; }) ||
                records_.empty())
                continue;
            r = records_.front();
            records_.pop_front();
            cb = data_;
        }
        // The callback runs without recordLock_, so it may register or unregister callbacks, and a
        // slow one doesn't block Notified. It must not call Open or Close, which join this thread.
        // Records with a pressure above 8191 are discarded.
        if (r.type != 0 && r.pressure <= 8191 && cb)
            cb(r);
    }
}

int BleDevice::RegisterData(pen::BlePenDataCallBack callback)
{
    if (!callback)
        return pen::kBadArgument;
    std::lock_guard<std::mutex> g(recordLock_);
    data_ = callback;
    return pen::kOk;
}

int BleDevice::UnregisterData(pen::BlePenDataCallBack callback)
{
    if (!callback)
        return pen::kBadArgument;
    std::lock_guard<std::mutex> g(recordLock_);
    // A pointer other than the registered one changes nothing and still gives kOk.
    if (data_ == callback)
        data_ = nullptr;
    return pen::kOk;
}

int BleDevice::RegisterNotify(pen::BleDevNotifyCallBack callback)
{
    if (!callback)
        return pen::kBadArgument;
    std::lock_guard<std::mutex> g(recordLock_);
    notify_ = callback;
    return pen::kOk;
}

int BleDevice::UnregisterNotify(pen::BleDevNotifyCallBack callback)
{
    if (!callback)
        return pen::kBadArgument;
    std::lock_guard<std::mutex> g(recordLock_);
    if (notify_ == callback)
        notify_ = nullptr;
    return pen::kOk;
}

bool BleDevice::Send(const std::uint8_t* data, std::size_t size)
{
    return transport_->Write(data, size);
}

bool BleDevice::Request(const Frame& command, std::uint8_t code, ms wait, int part, Frame* answer)
{
    std::unique_lock<std::mutex> g(answerLock_);
    // Frames already queued are thrown away so that none is taken for the new answer. The lock is
    // released for the write because Notified needs it on the transport's thread, which may also
    // have to carry out the write.
    answers_.clear();
    g.unlock();
    if (!Send(command.data(), command.size()))
        return false;
    g.lock();
    auto match = [&] {
        for (const Frame& a : answers_) {
            if (a[1] == code && (part < 0 || a[2] == part)) {
                *answer = a;
                return true;
            }
        }
        return false;
    };
    return answered_.wait_for(g, wait, match);
}

int BleDevice::CheckAccess(const void* code, int codeLength)
{
    if (const int r = CheckStorageCode(code, codeLength))
        return r;
    Frame answer;
    if (!Request(AccessCommand(static_cast<const std::uint8_t*>(code)), kAccess, waits_.access, -1, &answer) ||
        answer[2] != 1)
        return pen::kCodeRefused;
    return pen::kOk;
}

int BleDevice::DeviceInfo(pen::PenDeviceInfo* out)
{
    if (!out)
        return pen::kBadArgument;
    std::lock_guard<std::mutex> caller(callerLock_);
    if (!Connected())
        return pen::kNotOpen;
    Frame limits;
    if (!Request(Command(kLimits), kLimits, waits_.limits, -1, &limits))
        return pen::kReadFailed;
    // Low byte first: 0x10 0x27 gives 10000. *out is still untouched if a zero limit ends the call
    // here.
    const int maxX = limits[2] | (limits[3] << 8), maxY = limits[4] | (limits[5] << 8),
              maxP = limits[6] | (limits[7] << 8);
    if (!maxX || !maxY || !maxP)
        return pen::kReadFailed;
    *out = {};
    Frame part;
    for (std::uint8_t p : {0x00, 0x40, 0x80})
        if (!Request(Command(kSerial, {p}), kSerial, waits_.part, p, &part))
            return pen::kReadFailed;
    out->maxX = maxX;
    out->maxY = maxY;
    out->maxPressure = maxP;
    CopyText(out->vendor, kVendor);
    CopyText(out->product, kProduct);
    out->version = pen::kDeviceVersion;
    std::lock_guard<std::mutex> g(answerLock_);
    std::memcpy(out->serial, decoder_.answers.serial, 12);
    return pen::kOk;
}

int BleDevice::SetStorage(int offset, const void* data, int length, const void* code, int codeLength)
{
    std::lock_guard<std::mutex> caller(callerLock_);
    if (!Connected())
        return pen::kNotOpen;
    if (const int r = CheckAccess(code, codeLength))
        return r;
    if (const int r = CheckStorageRange(data, offset, length))
        return r;
    // The frames are paced, not acknowledged, so kWriteFailed can leave the earlier ones sent.
    // Length 0 sends just the closing frame.
    for (const Frame& f : StorageWrite(offset, static_cast<const std::uint8_t*>(data), length)) {
        if (!Send(f.data(), f.size()))
            return pen::kWriteFailed;
        std::this_thread::sleep_for(waits_.storageGap);
    }
    return length;
}

int BleDevice::GetStorage(int offset, void* data, int length, const void* code, int codeLength)
{
    std::lock_guard<std::mutex> caller(callerLock_);
    if (!Connected())
        return pen::kNotOpen;
    if (const int r = CheckAccess(code, codeLength))
        return r;
    if (const int r = CheckStorageRange(data, offset, length))
        return r;
    // Keeps step with the offsets StorageRead puts in its frames: offset 10 and length 6 ask for
    // 10, then 14, and each answer is matched by that byte.
    int at = offset;
    Frame answer;
    for (const Frame& f : StorageRead(offset, length)) {
        if (!Request(f, kAnswerStorage, waits_.part, at & 0xFF, &answer))
            return pen::kReadFailed;
        at += 4;
    }
    std::lock_guard<std::mutex> g(answerLock_);
    std::memcpy(data, decoder_.answers.storage + offset, static_cast<std::size_t>(length));
    return length;
}

int BleDevice::SetName(const char* name)
{
    std::lock_guard<std::mutex> caller(callerLock_);
    if (!Connected())
        return pen::kNotOpen;
    // Counts bytes, not characters; a null name counts as 0 and is refused.
    const std::size_t n = name ? std::strlen(name) : 0;
    if (n < 1 || n > 12)
        return pen::kBadArgument;
    for (const Frame& f : NameWrite(name)) {
        if (!Send(f.data(), f.size()))
            return pen::kWriteFailed;
        if (f[1] == 0x30)
            std::this_thread::sleep_for(waits_.nameGap);
    }
    return pen::kOk;
}

int BleDevice::GetName(char* buffer, int size)
{
    std::lock_guard<std::mutex> caller(callerLock_);
    if (!Connected())
        return pen::kNotOpen;
    if (!buffer || size <= 12)
        return pen::kBadArgument;
    Frame part;
    for (std::uint8_t p : {0x00, 0x40, 0x80})
        if (!Request(Command(kName, {p}), kName, waits_.part, p, &part))
            return pen::kReadFailed;
    std::lock_guard<std::mutex> g(answerLock_);
    std::memcpy(buffer, decoder_.answers.name, 12);
    buffer[12] = '\0';
    return pen::kOk;
}

int BleDevice::SetFeature(int flag, const unsigned char feature[4])
{
    std::lock_guard<std::mutex> caller(callerLock_);
    if (!Connected())
        return pen::kNotOpen;
    if (flag != 0)
        return pen::kFeatureRefused;
    if (!feature)
        return pen::kBadArgument;
    const std::vector<std::uint8_t> frame = FeatureFrame(feature);
    return Send(frame.data(), frame.size()) ? pen::kOk : pen::kFeatureRefused;
}
