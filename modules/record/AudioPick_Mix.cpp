#include "AudioPick_Mix.h"

#include <chrono>
#include <algorithm>
#include <vector>

#include "AudioPick_Capture.h"
#include "RecordClock.h"
#include "SoundMixer.h"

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
    for (AudioPick* c : children)
        c->SetKeepLate(true); // a late child's sound is mixed in afterwards
    SoundMixer mixer(*system_, *microphone_, *this);
    if (ReportReadyAndWaitGo()) {
        for (AudioPick* c : children)
            c->Go();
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
            // Without a clock no block is ever overdue: both sides are waited for.
            const bool timed = clock_ && clock_->Started();
            if (mixer.Pump(timed ? clock_->Now() : 0.0) == SoundMixer::Step::Wait) {
                // Until a child's sound arrives, or the block waited for is due.
                auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
                if (timed)
                    until = std::min(until, clock_->FromLine(mixer.DueAt()));
                events_.WaitUntil(seen, until);
            }
        }
    }
    system_->Stop();
    microphone_->Stop();
    return 0;
}
