#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sound/PulseCapture.h"
#include "tests/support/Wait.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned kRate = 22050;

struct Piece {
    Clock::time_point first;
    long frames;
};

} // namespace

// The client thread is held up for a while (a busy machine): the sound
// gathered meanwhile arrives in a burst, and every piece of it keeps the
// time it was recorded, each following the last without gap or overlap.
// The test server has one input (its null source) beside its null sink,
// whose monitor is no microphone.
TEST(PulseCapture, MicrophonesLeaveOutTheMonitors)
{
    if (!std::getenv("TAV_TEST_SOUND"))
        GTEST_SKIP() << "no sound server promised";
    EXPECT_EQ(plat::MicrophoneCount(), 1);
}

TEST(PulseCapture, SoundHeldUpKeepsItsRecordingTime)
{
    if (!std::getenv("TAV_TEST_SOUND"))
        GTEST_SKIP() << "no sound server promised";
    std::mutex mutex;
    std::vector<Piece> pieces;
    std::atomic<bool> stall{false};
    plat::PulseCapture capture;
    std::string error;
    ASSERT_TRUE(capture.Open(
        plat::PulseCapture::Device::Microphone, kRate, 2,
        [&](const void*, std::size_t bytes, Clock::time_point first) {
            {
                std::lock_guard<std::mutex> lk(mutex);
                pieces.push_back({first, static_cast<long>(bytes / 4)});
            }
            if (stall.exchange(false))
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
        },
        &error))
        << error;
    auto count = [&] {
        std::lock_guard<std::mutex> lk(mutex);
        return pieces.size();
    };
    auto heard = [&](std::size_t from) {
        std::lock_guard<std::mutex> lk(mutex);
        long n = 0;
        for (std::size_t i = from; i < pieces.size(); ++i)
            n += pieces[i].frames;
        return n;
    };
    // What the source had gathered before the stream opened comes first.
    ASSERT_TRUE(test_support::WaitFor([&] { return count() > 0; }, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::size_t from = count();
    stall.store(true);
    ASSERT_TRUE(test_support::WaitFor([&] { return heard(from) > long(kRate); }, 5000));
    capture.Close();

    std::lock_guard<std::mutex> lk(mutex);
    double worst = 0;
    for (std::size_t i = from + 1; i < pieces.size(); ++i) {
        const auto expected = pieces[i - 1].first + std::chrono::microseconds(pieces[i - 1].frames * 1000000 / kRate);
        const double off = std::chrono::duration<double>(pieces[i].first - expected).count();
        worst = std::max(worst, std::abs(off));
    }
    EXPECT_LT(worst, 0.02) << "seconds a piece is off the end of the one before";
    // The last piece was recorded about now, not a stall ago.
    const double age = std::chrono::duration<double>(Clock::now() - pieces.back().first).count();
    EXPECT_LT(age, 0.3);
}
