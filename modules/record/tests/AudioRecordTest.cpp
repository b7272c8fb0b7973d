// The sound-only recorder against a device whose stream wakes late or stays
// mute: its time starts with go, only once the device's data flows, and a
// mute device gets silence in its place, never a shift.
#include <QString>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudioRecord.h"
#include "RecordSettings.h"
#include "WavFile.h"

namespace {

using Clock = std::chrono::steady_clock;

// A capture device: its first data comes `wakeMs` after it opened, then a
// tone in 10 ms pieces, each dated when it was recorded, as a sound server
// dates what it hands over.
class WakingDevice : public AudioPick {
public:
    explicit WakingDevice(int wakeMs) : wakeMs_(wakeMs) {}
    ~WakingDevice() override { Stop(); }
    int Run() override
    {
        const auto opened = Clock::now();
        std::thread feeder([this, opened] {
            auto next = opened + std::chrono::milliseconds(wakeMs_); // where the next piece begins
            const std::vector<std::int16_t> piece(AudioPick::kRate / 100 * 2, 12000);
            while (!stopRequested.load()) {
                std::this_thread::sleep_until(next + std::chrono::milliseconds(10));
                if (stopRequested.load())
                    break;
                // Whatever came since the last piece, in one go when late.
                for (const auto now = Clock::now(); next + std::chrono::milliseconds(10) <= now;
                     next += std::chrono::milliseconds(10))
                    Append(piece.data(), static_cast<int>(piece.size() * 2), 100, next);
            }
        });
        if (ReportReadyAndWaitGo())
            while (!stopRequested.load())
                events_.WaitFor(events_.Seen(), std::chrono::milliseconds(100));
        feeder.join();
        return 0;
    }

private:
    int wakeMs_;
};

class TestRecorder : public AudioRecord {
public:
    explicit TestRecorder(int wakeMs) : wakeMs_(wakeMs) {}
    WakingDevice* device = nullptr;

protected:
    std::unique_ptr<AudioPick> MakeSource(int) override
    {
        auto d = std::make_unique<WakingDevice>(wakeMs_);
        device = d.get();
        return d;
    }

private:
    int wakeMs_;
};

// Left-channel samples of a 16-bit stereo WAV.
std::vector<std::int16_t> Left(const std::string& path)
{
    UINT size = 0;
    WAVEFORMATEX* fmt = nullptr;
    BYTE* data = nullptr;
    if (LoadWavFile(QString::fromStdString(path), &size, &fmt, &data) != 0)
        return {};
    std::vector<std::int16_t> out(size / 4);
    for (std::size_t i = 0; i < out.size(); ++i)
        std::memcpy(&out[i], data + i * 4, 2);
    GlobalFree(fmt);
    GlobalFree(data);
    return out;
}

} // namespace

TEST(AudioRecord, TimeStartsWithGoOnceTheDeviceSoundsAndAMuteDeviceGetsSilenceInPlace)
{
    struct Case {
        const char* what;
        int wakeMs;
        bool heardAtReady;
        double soundFrom; // seconds into the file: where the tone begins
    };
    // A device waking within the wait sounds from the first frame; one that
    // stays mute beyond it gets silence until its sound comes, at its time.
    const Case cases[] = {
        {"wakes at once", 0, true, 0.0},
        {"wakes late", 400, true, 0.0},
        {"mute for two seconds", AudioRecord::kFirstSoundWaitMs + 500, false, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = ::testing::TempDir() + "audio_record_" + std::to_string(c.wakeMs) + ".wav";
        std::remove(path.c_str());
        RecordSettings::Get().audioType.store(0);
        RecordSettings::Get().SetOutputName(path.c_str());
        TestRecorder rec(c.wakeMs);
        ASSERT_EQ(rec.StartAndWait(), 0);
        ASSERT_NE(rec.device, nullptr);
        EXPECT_EQ(rec.device->Heard(), c.heardAtReady);
        rec.Go();
        // Two seconds after go, measured from the go call.
        const auto go = Clock::now();
        std::this_thread::sleep_until(go + std::chrono::seconds(2));
        rec.Stop();

        const std::vector<std::int16_t> s = Left(path);
        ASSERT_FALSE(s.empty());
        // As long as the time recorded (the last moments may still be on
        // their way at the stop), however late the device was.
        EXPECT_NEAR(double(s.size()) / AudioPick::kRate, 2.0, 0.15);
        std::size_t first = 0;
        while (first < s.size() && s[first] == 0)
            ++first;
        EXPECT_NEAR(double(first) / AudioPick::kRate, c.soundFrom, 0.05);
        // Sound from there on, without a hole.
        std::size_t holes = 0;
        for (std::size_t i = first; i + AudioPick::kRate / 10 < s.size(); ++i)
            holes += s[i] == 0;
        EXPECT_EQ(holes, 0u);
        std::remove(path.c_str());
    }
    RecordSettings::Get().SetOutputName("");
}
