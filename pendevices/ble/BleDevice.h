#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "GattTransport.h"
#include "PenProtocol.h"
#include "PenRecords.h"

// The Bluetooth LE pen library: one paired pen reached through a GATT
// transport. Notifications are framed and decoded on the transport's thread;
// records wait in a list of at most 256 (the oldest dropped) for the
// dispatcher thread, which hands them to the data callback by value; a
// watch thread reconnects and subscribes again when the pen drops off.
// Requests run one at a time on the caller's thread and wait for their
// answer. Threads are always joined.
class BleDevice : private GattTransport::Events {
public:
    using ms = std::chrono::milliseconds;
    // The waits of the protocol; the tests shorten them.
    struct Waits {
        ms limits{2500};
        ms part{2000};
        ms access{3000};
        ms retry{2000};
        ms settle{1800};
        ms storageGap{10};
        ms nameGap{20};
    };
    static constexpr std::size_t kMaxRecords = 256;
    static constexpr int kTries = 3;

    explicit BleDevice(std::unique_ptr<GattTransport> transport);
    BleDevice(std::unique_ptr<GattTransport> transport, Waits waits);
    ~BleDevice() override;
    BleDevice(const BleDevice&) = delete;
    BleDevice& operator=(const BleDevice&) = delete;

    int Open();
    int Close();
    int DeviceInfo(pen::PenDeviceInfo* out);
    int RegisterData(pen::BlePenDataCallBack callback);
    int UnregisterData(pen::BlePenDataCallBack callback);
    int RegisterNotify(pen::BleDevNotifyCallBack callback);
    int UnregisterNotify(pen::BleDevNotifyCallBack callback);
    int SetStorage(int offset, const void* data, int length, const void* code, int codeLength);
    int GetStorage(int offset, void* data, int length, const void* code, int codeLength);
    int SetName(const char* name);
    int GetName(char* buffer, int size);
    int SetFeature(int flag, const unsigned char feature[4]);

    bool Connected();

private:
    void Notified(const std::uint8_t* data, std::size_t size) override;
    void Disconnected() override;

    bool ConnectAndSubscribe(const std::string& address);
    void Disconnect();
    void StopDispatcher();
    void DispatcherLoop();
    void WatchLoop();
    bool Pause(ms span); // false when the watch is told to stop
    // Writes a command and waits for an answer frame with code `code` (and
    // part byte `part`, when part >= 0); the frame into *answer.
    bool Request(const pen_protocol::Frame& command, std::uint8_t code, ms wait, int part, pen_protocol::Frame* answer);
    bool Send(const std::uint8_t* data, std::size_t size);
    int CheckAccess(const void* code, int codeLength);

    std::unique_ptr<GattTransport> transport_;
    Waits waits_;

    std::mutex callerLock_; // one request, open or close at a time
    std::mutex linkLock_;
    bool connected_ = false;
    bool lost_ = false;
    std::string address_;

    std::mutex recordLock_;
    std::condition_variable recordsReady_;
    std::deque<pen::BlePenDataRecord> records_;
    pen::BlePenDataCallBack data_ = nullptr;
    pen::BleDevNotifyCallBack notify_ = nullptr;

    std::mutex answerLock_;
    std::condition_variable answered_;
    pen_protocol::BleDecoder decoder_;
    std::deque<pen_protocol::Frame> answers_;

    std::thread dispatcher_, watch_;
    std::atomic<bool> stopDispatcher_{false};
    std::mutex watchLock_;
    std::condition_variable watchWake_;
    bool stopWatch_ = false;
};
