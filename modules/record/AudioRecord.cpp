/*
 * Runs a sound-only recording: Run opens a source, waits for its first data, passes blocks through
 * a SoundKeeper into memory, and writes a WAV file at the end if a name is held. The other methods
 * steer that thread from outside by changing a flag, the clock or the name; name_ and nameChanged_
 * are shared under nameMutex_. The recording loop takes wake_.Seen() before it looks at the state,
 * so a change notified in between ends the following wait at once.
 */
#include "AudioRecord.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "RecordClock.h"
#include "RecordErrors.h"
#include "RecordLog.h"
#include "RecordSettings.h"
#include "SoundKeeper.h"
#include "SoundStart.h"
#include "SysMessages.h"
#include "WavFile.h"
#include "WaveBuffer.h"

AudioRecord::~AudioRecord()
{
    // Run uses clock_, wake_ and the name, which are destroyed before the base destructor runs, so
    // the stop has to happen here.
    Stop();
}

int AudioRecord::Stop()
{
    // Set before the wake, so that the woken loop finds it.
    stopRequested.store(true);
    wake_.Notify();
    return ProcessPre::Stop();
}

int AudioRecord::SetPause(bool pause)
{
    // exchange returns the old state: setting the same state twice wakes nobody.
    if (paused.exchange(pause) != pause)
        wake_.Notify();
    return 0;
}

int AudioRecord::Go()
{
    // Started before ProcessPre::Go lets Run continue; Run then finds the clock running and leaves
    // its zero alone.
    if (GoPending())
        clock_.Start();
    return ProcessPre::Go();
}

void AudioRecord::NameSet(const std::string& name)
{
    std::lock_guard<std::mutex> lk(nameMutex_);
    if (!IsRunning())
        return;
    // With no name held, a new one starts the keeping. With a.wav held, b.wav is ignored, while an
    // empty name lets go of a.wav.
    if (name.empty() || name_.empty()) {
        name_ = name; // kept from now on, or no longer kept
        nameChanged_ = true;
        wake_.Notify();
    }
}

void AudioRecord::NameTaken(const std::string& name)
{
    std::lock_guard<std::mutex> lk(nameMutex_);
    if (!name.empty() && name_ == name) {
        name_.clear();
        nameChanged_ = true;
    }
}

std::string AudioRecord::Target()
{
    std::lock_guard<std::mutex> lk(nameMutex_);
    return name_;
}

std::unique_ptr<AudioPick> AudioRecord::MakeSource(int audioType)
{
    return MakeSoundSource(audioType);
}

int AudioRecord::Run()
{
    auto& st = RecordSettings::Get();
    st.soundLevel.store(0);
    {
        std::lock_guard<std::mutex> lk(nameMutex_);
        name_ = st.OutputName();
        nameChanged_ = false;
    }
    std::unique_ptr<AudioPick> source = MakeSource(st.audioType.load());
    RecordClock& clock = clock_;
    clock.Reset();
    // Returning before ready is reported makes the prepare fail.
    if (!StartSoundSource(*source, &clock, &wake_)) {
        // A meter without a device shows nothing; a recording says why.
        if (!Target().empty())
            RecordErrors::Post(kSoundStartFailedText);
        return 0;
    }
    // Ready once the device's data flows (or after a bounded wait: a
    // microphone that stays mute gets silence in place).
    const auto heardBy = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFirstSoundWaitMs);
    while (!source->Heard() && !source->HasFailed() && !stopRequested.load() &&
           std::chrono::steady_clock::now() < heardBy) {
        const std::uint64_t seen = wake_.Seen();
        if (source->Heard())
            break;
        // The mixed source's sides wake it, not this thread: look again soon.
        wake_.WaitUntil(seen, std::min(heardBy, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));
    }
    if (!source->Heard())
        RecordLog("sound source delivered nothing before the start");
    WAVEFORMATEX format{};
    source->GetFormat(&format);
    source->SetKeepLate(true);
    WaveBuffer data;
    SoundKeeper keeper(data);
    keeper.Restart(!Target().empty(), 0);

    if (ReportReadyAndWaitGo()) {
        if (!clock.Started())
            clock.Start(); // started without a prepare
        source->Go();
    }
    bool wasPaused = false;
    // If the wait ended without a go, the clock may not be running and the loop is skipped.
    while (!stopRequested.load() && clock.Started() && !keeper.Full()) {
        const std::uint64_t seen = wake_.Seen();
        const bool p = paused.load();
        // The clock is switched only when the state changes, while the source is told the state on
        // each pass.
        if (p != wasPaused) {
            p ? clock.Pause() : clock.Resume();
            wasPaused = p;
        }
        source->SetPause(p);
        if (p) {
            wake_.WaitFor(seen, std::chrono::milliseconds(100)); // until resumed or stopped
            continue;
        }
        {
            std::lock_guard<std::mutex> lk(nameMutex_);
            if (nameChanged_) {
                nameChanged_ = false; // kept from the moment the name is set
                // The division drops the fraction, so keeping begins with the block already under
                // way.
                keeper.Restart(!name_.empty(), static_cast<long long>(clock.Now() / SoundKeeper::kBlockSeconds));
            }
        }
        if (keeper.Pump(*source, clock.Now()) == SoundKeeper::Step::Wait) {
            const auto cap = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
            // NameTaken does not notify, so the cap of 50 ms also bounds how late a name let go is
            // noticed here.
            wake_.WaitUntil(seen, std::min(cap, clock.FromLine(keeper.OverdueAt())));
        }
    }
    if (clock.Started())
        source->AwaitLine(clock.Now(), 300);
    // What arrived for the time before the stop is still kept.
    keeper.Drain(*source);
    // Read before the source is destroyed; the messages below need them.
    const bool full = keeper.Full();
    const bool lost = source->HasFailed();
    const std::string why = source->Failure();
    source->Stop();
    source.reset();

    const std::string name = Target();
    if (!name.empty()) {
        // Length() counts bytes and nBlockAlign is the bytes per sample frame: at 4 bytes a frame,
        // 88200 bytes are 22050 frames, one second.
        const int e = SaveWavFile(QString::fromUtf8(name.c_str()), static_cast<UINT>(data.Length()),
                                  static_cast<DWORD>(data.Length() / format.nBlockAlign), &format, data.Data());
        // One message at most: a failed save hides the other two, and a full file hides a lost
        // device.
        if (e != 0) {
            RecordLog("cannot write " + name + ": code " + std::to_string(e));
            RecordErrors::Post("保存录音文件失败，失败代码 " + std::to_string(e) + "\n请重试！");
        } else if (full) {
            RecordLog("sound recording reached the WAV limit and ended: " + name);
            RecordErrors::Post("录音已达到WAV文件的最大长度（4 GB），录音已结束并保存。");
        } else if (lost) {
            RecordLog("sound source stopped: " + why);
            RecordErrors::Post("录音设备已停止工作\n之后的录音为静音。");
        }
    }
    std::lock_guard<std::mutex> lk(nameMutex_);
    name_.clear();
    return 0;
}
