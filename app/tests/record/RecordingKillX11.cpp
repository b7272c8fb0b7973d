// The program killed while it records from the toolbar, then started again:
// the recording is found, finished into media/ and holds the tone.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "MediaClips.h"
#include "ini/Profile.h"
#include "process/Process.h"
#include "tests/support/FakeInput.h"
#include "tests/support/Files.h"
#include "tests/support/PadHostGuard.h"
#include "tests/support/RunProgram.h"
#include "tests/support/Wait.h"

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// The test works in the program's real folder, with its settings, log, Temp and media, so it has
// to put back or remove what it changes there.
const fs::path kProgram = TAV_PROGRAM_DIR;

using test_support::ReadFile;

using test_support::ProgramOutput;
using test_support::WaitFor;

// Compares file names, not paths. An empty prefix fits every name and a missing folder gives an
// empty list. The order is unspecified, so taking the front is meaningful only when one match is
// expected.
std::vector<fs::path> Matching(const fs::path& dir, const std::string& prefix, const std::string& suffix)
{
    std::vector<fs::path> found;
    if (fs::exists(dir))
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string n = e.path().filename().string();
            // The length test comes before the subtraction, which would wrap around for a name
            // shorter than the suffix and make compare throw.
            if (n.rfind(prefix, 0) == 0 && n.size() >= suffix.size() &&
                n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
                found.push_back(e.path());
        }
    return found;
}

const char kRecovered[] = "未保存的录制_";

} // namespace

TEST(RecordingKill, ProgramKilledWhileRecordingFindsTheRecordingAtTheNextStart)
{
    ASSERT_TRUE(std::getenv("DISPLAY") && std::getenv("TAV_TEST_SOUND")) << "needs the test script's display and sound";
    const std::string ini = (kProgram / "set.ini").string();
    const std::string savedIni = ReadFile(ini);
    // Recordings kept by earlier runs would spoil the count of exactly one at the end.
    for (const auto& p : Matching(kProgram / "media", kRecovered, ".mp4"))
        fs::remove(p);
    // A 320 x 240 region over another client's window, the speaker's sound.
    const std::pair<const char*, int> options[] = {
        {"rect_left", 40}, {"rect_top", 60}, {"rect_right", 360}, {"rect_bottom", 300}, {"main", 0},
        {"fps", 10},       {"zoom", 2},      {"audiotype", 1},    {"audio_enable", 1},  {"audio_volume", 100}};
    for (const auto& [key, value] : options)
        ASSERT_TRUE(plat::WriteProfileString(ini, "record", key, std::to_string(value)));
    plat::ChildProcess window, player, tav;
    ASSERT_TRUE(plat::SpawnProcess({COLOR_WINDOW, "40", "60", "320", "240", "00C000"}, false, &window, nullptr, true));
    const std::string tone =
        (fs::temp_directory_path() / ("tav-kill-tone-" + std::to_string(getpid()) + ".wav")).string();
    // The player starts before the program, so the tone is long enough for start-up, the key
    // presses and the recording. The process id keeps the files of parallel runs apart.
    ASSERT_TRUE(clips::Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=40", tone}));
    ASSERT_TRUE(plat::SpawnProcess({"/usr/bin/paplay", tone}, false, &player, nullptr, true));

    // With the old log gone, the end of initialisation found below can only come from this start.
    fs::remove(kProgram / "tavMain.log");
    // tav starts the tablet service of its folder, which outlives it.
    test_support::PadHostGuard padHost(kProgram.string());
    ASSERT_TRUE(plat::SpawnProcess({(kProgram / "tav").string()}, false, &tav, nullptr, true));
    ASSERT_TRUE(WaitFor([&] { return ReadFile(kProgram / "tavMain.log").find("tav_init:end") != std::string::npos; },
                        seconds(30)));
    Display* keys = fake_input::OpenClient();
    ASSERT_NE(keys, nullptr);
    // F9 shows the panel, F9 again starts: pressed until the recording's marker is there.
    bool recording = false;
    // Up to six presses, each given 2 s to produce the marker. A press that had no effect is
    // simply repeated, and the loop ends with the marker so that no further F9 reaches a running
    // recording.
    for (int i = 0; i < 6 && !recording; ++i) {
        fake_input::PressKey(keys, XK_F9);
        recording = WaitFor([&] { return !Matching(kProgram / "Temp", "", ".mp4.recording").empty(); }, seconds(2));
    }
    XCloseDisplay(keys);
    ASSERT_TRUE(recording);
    const fs::path marker = Matching(kProgram / "Temp", "", ".mp4.recording").front();
    // stem() drops only the last extension: "a.mp4.recording" becomes "a.mp4", the recording
    // beside its marker.
    const fs::path file = marker.parent_path() / marker.stem();
    // The countdown, then some seconds of recording reach the disk.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(file) && fs::file_size(file) > 150000; }, seconds(30)));
    // SIGKILL cannot be caught, so the program gets no chance to finish the file or remove the
    // marker. Waiting for it ensures it is gone before the second start.
    kill(tav.pid, SIGKILL);
    plat::WaitProcess(tav.pid);
    ASSERT_TRUE(fs::exists(marker));

    // The next start finishes it before anything else and says where it is.
    ASSERT_TRUE(plat::SpawnProcess({(kProgram / "tav").string()}, false, &tav, nullptr, true));
    // The result is only stored here; asserting at once would skip the ending of the processes and
    // the restoring of the settings.
    const bool found = WaitFor(
        [&] { return ReadFile(kProgram / "tavMain.log").find("finished into") != std::string::npos; }, seconds(30));
    plat::EndProcess(tav.pid, 5000);
    kill(player.pid, SIGTERM);
    plat::WaitProcess(player.pid);
    kill(window.pid, SIGTERM);
    plat::WaitProcess(window.pid);
    fs::remove(tone);
    // Put back before the assertions on the outcome, so a failed recovery still leaves the user's
    // settings as they were.
    std::ofstream(ini, std::ios::trunc) << savedIni;
    ASSERT_TRUE(found) << ReadFile(kProgram / "tavMain.log");
    // Both leave Temp once the recording is finished, so a further start would not find it again.
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_FALSE(fs::exists(file));
    const auto kept = Matching(kProgram / "media", kRecovered, ".mp4");
    ASSERT_EQ(kept.size(), 1u);
    const std::string decode = ProgramOutput(
        {(kProgram / "bin/FFmpeg").string(), "-nostdin", "-v", "error", "-i", kept[0].string(), "-f", "null", "-"});
    // With "-v error" a file that decodes completely prints nothing.
    EXPECT_EQ(decode, "");
    const std::string level = ProgramOutput({(kProgram / "bin/FFmpeg").string(), "-nostdin", "-i", kept[0].string(),
                                             "-af", "volumedetect", "-vn", "-f", "null", "-"});
    const std::size_t at = level.find("max_volume: ");
    ASSERT_NE(at, std::string::npos) << level;
    // The number starts 12 characters after the label's first, and stod stops at the space before
    // "dB".
    EXPECT_GT(std::stod(level.substr(at + 12)), -30.0) << "the recording holds the tone";
    fs::remove(kept[0]);
}
