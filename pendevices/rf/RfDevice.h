#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "PenProtocol.h"
#include "PenRecords.h"
#include "RfTransport.h"

// The radio pen library: one receiver reached through a transport, a reader
// thread that splits answers (report id 0x04) from data reports, a ring of
// records handed to the data callback on a dispatcher thread, and a watch
// thread that closes and reopens the receiver as it leaves and comes back.
// Open, close, information and storage calls are serialised by one lock;
// callbacks are never called under it. Threads are always joined: their
// loops look at their stop flag at least every 100 ms.
class RfDevice {
public:
    static constexpr unsigned kRingSize = 4096;

    explicit RfDevice(std::unique_ptr<RfTransport> transport);
    ~RfDevice();
    RfDevice(const RfDevice&) = delete;
    RfDevice& operator=(const RfDevice&) = delete;

    int Initialize();
    int Clean();
    int State();
    int Open();
    int Close();
    int DeviceInfo(pen::PenDeviceInfo* out);
    int RegisterData(pen::PenDataCallBack callback);
    int RegisterEnv(pen::PenEnvCallBack callback);
    int SetStorage(int offset, const void* data, int length, const void* code, int codeLength);
    int GetStorage(int offset, void* data, int length, const void* code, int codeLength);
    int ConnectionMode(int* mode);

    // The slot the next record goes to.
    unsigned WriteIndex() const { return write_.load(std::memory_order_acquire); }

private:
    int OpenLocked();
    void CloseLocked();
    void RefreshInfoLocked();
    bool Send(const pen_protocol::Frame& command);
    bool TakeAnswer(pen_protocol::Frame* answer, int timeoutMs);
    void DropAnswers();
    int CheckCode(const void* code, int codeLength);
    void ReaderLoop();
    void DispatcherLoop();
    void WatchLoop();
    void Report(int kind, int value = 0);

    std::unique_ptr<RfTransport> transport_;
    std::mutex lock_;
    bool open_ = false;
    pen::PenDeviceInfo info_{};

    std::array<pen::PenDataRecord, kRingSize> ring_{};
    std::atomic<unsigned> write_{0};
    unsigned read_ = 0;
    pen_protocol::RfDecoder decoder_;

    std::atomic<pen::PenDataCallBack> data_{nullptr};
    std::atomic<pen::PenEnvCallBack> env_{nullptr};

    std::mutex answerLock_;
    std::condition_variable answerReady_;
    std::deque<pen_protocol::Frame> answers_;

    std::thread reader_, dispatcher_, watch_;
    std::atomic<bool> stopReader_{false}, stopDispatcher_{false}, stopWatch_{false};
};
