#include "AudioPick_Mix.h"

#include <chrono>
#include <algorithm>
#include <vector>

#include "AudioPick_Capture.h"
#include "RecordClock.h"
#include "SoundMath.h"

AudioPick_Mix::AudioPick_Mix() = default;

AudioPick_Mix::AudioPick_Mix(std::unique_ptr<AudioPick> system, std::unique_ptr<AudioPick> microphone)
    : system_(std::move(system)), microphone_(std::move(microphone)), given_(true)
{
}

AudioPick_Mix::~AudioPick_Mix()
{
    Stop();
}

int AudioPick_Mix::Run()
{
    if (!given_) {
        system_ = std::make_unique<AudioPick_Speaker>();
        microphone_ = std::make_unique<AudioPick_Microphone>();
        system_->SetMeter(false);
    }
    AudioPick* children[2] = {system_.get(), microphone_.get()};
    for (AudioPick* c : children) {
        c->SetClock(clock_);
        c->SetWake(&events_); // a child's block wakes the mixer
        if (c->StartAndWait() != 0) {
            SetFailure(c->Failure());
            system_->Stop();
            microphone_->Stop();
            return 0;
        }
    }
    std::vector<std::int16_t> silence(kBlockBytes / 2, 0), mixed(kBlockBytes / 2);
    if (ReportReadyAndWaitGo()) {
        for (AudioPick* c : children)
            c->Go();
        long long next = 0; // the block mixed next
        while (!stopRequested.load()) {
            const std::uint64_t seen = events_.Seen();
            const bool p = paused.load();
            for (AudioPick* c : children)
                c->SetPause(p);
            for (AudioPick* c : children)
                if (c->HasFailed() && !HasFailed())
                    SetFailure(c->Failure());
            if (p) {
                events_.WaitFor(seen, std::chrono::milliseconds(100)); // until resumed or stopped
                continue;
            }
            for (AudioPick* c : children)
                c->DiscardBefore(next);
            const bool haveSys = system_->TryTake();
            const bool haveMic = microphone_->TryTake();
            const double late =
                clock_ && clock_->Started() ? clock_->Now() - double(next + 1) * kBlockFrames / kRate : 0.0;
            if (!(haveSys && haveMic) && !((haveSys || haveMic) && late > kWaitSeconds)) {
                // Until a child's block arrives, or until the one there is
                // long enough overdue to be mixed with silence.
                auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
                if ((haveSys || haveMic) && clock_ && clock_->Started())
                    until = std::min(until, clock_->FromLine(double(next + 1) * kBlockFrames / kRate + kWaitSeconds));
                events_.WaitUntil(seen, until);
                continue;
            }
            auto block = [&](AudioPick* c, bool have) {
                return have ? reinterpret_cast<const std::int16_t*>(c->CurrentBlock()) : silence.data();
            };
            MixSamples16(block(system_.get(), haveSys), block(microphone_.get(), haveMic), mixed.data(), mixed.size());
            AppendAtFrame(mixed.data(), kBlockBytes, next * kBlockFrames);
            if (haveSys)
                system_->Release();
            if (haveMic)
                microphone_->Release();
            ++next;
        }
    }
    system_->Stop();
    microphone_->Stop();
    return 0;
}
