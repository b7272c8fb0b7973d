#include "AudioPick_Mix.h"

#include <chrono>
#include <thread>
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
            const bool p = paused.load();
            for (AudioPick* c : children)
                c->SetPause(p);
            for (AudioPick* c : children)
                if (c->HasFailed() && !HasFailed())
                    SetFailure(c->Failure());
            if (p) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            for (AudioPick* c : children)
                c->DiscardBefore(next);
            const bool haveSys = system_->TryTake();
            const bool haveMic = microphone_->TryTake();
            const double late =
                clock_ && clock_->Started() ? clock_->Now() - double(next + 1) * kBlockFrames / kRate : 0.0;
            if (!(haveSys && haveMic) && !((haveSys || haveMic) && late > kWaitSeconds)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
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
