#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MediaClips.h"
#include "PathUtil.h"
#include "RecordingMarker.h"
#include "RecordingRecovery.h"
#include "Writer_Packet.h"
#include "process/Process.h"
#include "tests/support/RunProgram.h"

// Start-up recovery of recordings that were cut off, over a program folder of
// the test's own.
namespace fs = std::filesystem;

namespace {

using test_support::RunProgram;

std::string Tool()
{
    return TAV_PROGRAM_DIR "/bin/FFmpeg";
}

// A recording as the recorder writes it: fragmented, picture and tone.
const std::vector<char>& Fragmented()
{
    static const std::vector<char> data = [] {
        const std::string path = fs::temp_directory_path() / ("tav-recovery-" + std::to_string(getpid()) + ".mp4");
        clips::Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:d=3", "-f", "lavfi", "-i",
                       "sine=frequency=440:sample_rate=22050:d=3", "-c:v", "libx264", "-c:a", "aac", "-movflags",
                       "frag_keyframe+empty_moov+default_base_moof", "-frag_duration", "1000000", path});
        std::ifstream in(path, std::ios::binary);
        std::vector<char> d((std::istreambuf_iterator<char>(in)), {});
        fs::remove(path);
        return d;
    }();
    return data;
}

void Write(const fs::path& p, const std::vector<char>& d)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(d.data(), static_cast<std::streamsize>(d.size()));
}

// A marker whose writer is gone; `started` and `folder` as given.
void DeadMarker(const fs::path& recording, const std::string& started, const std::string& folder)
{
    std::ofstream(RecordingMarker::PathFor(recording.string()))
        << "pid=999999\nstarted=" << started << "\nfolder=" << folder << "\n";
}

std::vector<std::string> Names(const fs::path& dir)
{
    std::vector<std::string> n;
    if (fs::exists(dir))
        for (const auto& e : fs::directory_iterator(dir))
            n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

} // namespace

TEST(RecordingRecovery, FinishesCutOffRecordingsAndLeavesEverythingElse)
{
    ASSERT_GT(Fragmented().size(), 5000u);
    QTemporaryDir tmp;
    const fs::path program = tmp.path().toStdString() + "/", temp = program / "Temp", media = program / "media";
    fs::create_directories(temp);
    const std::string ours = program.string();
    const std::vector<char>& whole = Fragmented();
    const std::vector<char> cut(whole.begin(), whole.begin() + whole.size() * 2 / 3);

    // One case per file in Temp/.
    Write(temp / "A.mp4", whole); // cut off after the last fragment
    DeadMarker(temp / "A.mp4", "20261217_081500", ours);
    Write(temp / "B.mp4", cut); // cut off in the middle of a fragment
    DeadMarker(temp / "B.mp4", "20261217_081500", ours);
    Write(temp / "C.mp4", {}); // nothing was ever written
    DeadMarker(temp / "C.mp4", "20261217_090000", ours);
    Write(temp / "D.mp4", std::vector<char>(whole.begin(), whole.begin() + 900)); // the header alone
    DeadMarker(temp / "D.mp4", "20261217_090100", ours);
    DeadMarker(temp / "E.mp4", "20261217_090200", ours); // a marker without its recording
    Write(temp / "F.mp4", whole);                        // an engine's work file: no marker
    Write(temp / "G.mp4", whole);                        // another program folder's recording
    DeadMarker(temp / "G.mp4", "20261217_090300", "/elsewhere/program/");
    Write(temp / "H.mp4", whole); // being recorded by this running copy
    RecordingMarker live;
    ASSERT_TRUE(live.Create((temp / "H.mp4").string(), nullptr));
    Write(temp / "I.mp4", whole); // open in another live process
    DeadMarker(temp / "I.mp4", "20261217_090400", ours);
    plat::ChildProcess reader;
    ASSERT_TRUE(plat::SpawnProcess({"/usr/bin/tail", "-f", (temp / "I.mp4").string()}, false, &reader, nullptr, true));
    const fs::path fdDir = "/proc/" + std::to_string(reader.pid) + "/fd/";
    auto readerHasIt = [&] {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(fdDir, ec))
            if (fs::read_symlink(e.path(), ec) == fs::canonical(temp / "I.mp4"))
                return true;
        return false;
    };
    for (int i = 0; i < 500 && !readerHasIt(); ++i)
        usleep(10000);
    ASSERT_TRUE(readerHasIt());   // tail has opened its file
    Write(temp / "J.mp4", whole); // a start time that is no time: taken from the file
    DeadMarker(temp / "J.mp4", "../../../x", ours);

    RecordingRecovery recovery((program / "Temp").string(), media.string(), ours);
    const RecordingRecovery::Result r = recovery.Run();
    kill(reader.pid, SIGTERM);
    plat::WaitProcess(reader.pid);

    // A and B share a start time; J is named by its file's time.
    ASSERT_EQ(r.kept.size(), 3u);
    const auto inMedia = Names(media);
    ASSERT_EQ(inMedia.size(), 3u);
    EXPECT_EQ(std::count(inMedia.begin(), inMedia.end(), "未保存的录制_20261217_081500.mp4"), 1);
    EXPECT_EQ(std::count(inMedia.begin(), inMedia.end(), "未保存的录制_20261217_081500_2.mp4"), 1);
    for (const auto& name : inMedia) {
        EXPECT_EQ(name.rfind("未保存的录制_2", 0), 0u) << name;
        std::string out;
        EXPECT_EQ(
            RunProgram({Tool(), "-nostdin", "-v", "error", "-i", (media / name).string(), "-f", "null", "-"}, &out), 0);
        EXPECT_EQ(out, "") << name;
        // An ordinary file: its index before its data.
        std::ifstream in(media / name, std::ios::binary);
        std::string head(64, '\0');
        in.read(head.data(), 64);
        EXPECT_NE(head.find("moov"), std::string::npos) << name;
    }
    EXPECT_EQ(Names(temp), (std::vector<std::string>{"F.mp4", "G.mp4", "G.mp4.recording", "H.mp4", "H.mp4.recording",
                                                     "I.mp4", "I.mp4.recording"}));
    EXPECT_EQ(r.removed.size(), 3u); // C and D without usable data, E's lone marker
    EXPECT_EQ(r.log.size(), 9u);
    live.Remove();
}

// A finishing cut off by a crash leaves its hidden copy beside the recording.
TEST(RecordingRecovery, RemovesCopiesCutOffWhileFinishing)
{
    QTemporaryDir tmp;
    const fs::path program = tmp.path().toStdString() + "/", temp = program / "Temp", media = program / "media";
    fs::create_directories(temp);
    const std::string ours = program.string();
    const std::vector<char>& whole = Fragmented();
    const std::vector<char> part(whole.begin(), whole.begin() + whole.size() / 2);
    auto copyOf = [&](const char* name) { return fs::path(Writer_Packet::FinishingPath((temp / name).string())); };

    Write(temp / "K.mp4", whole); // cut off while finishing: recording, marker and copy stay
    DeadMarker(temp / "K.mp4", "20261217_100000", ours);
    Write(copyOf("K.mp4"), part);
    Write(copyOf("L.mp4"), part); // its recording was finished since: the copy alone
    Write(temp / "M.mp4", whole); // being finished by this running copy
    RecordingMarker live;
    ASSERT_TRUE(live.Create((temp / "M.mp4").string(), nullptr));
    Write(copyOf("M.mp4"), part);
    Write(temp / "N.mp4", whole); // another program folder's, with its copy
    DeadMarker(temp / "N.mp4", "20261217_100100", "/elsewhere/program/");
    Write(copyOf("N.mp4"), part);
    Write(temp / ".finishing.mp4", part); // names that only look like copies
    Write(temp / ".O.mp4.finishing.mov", part);

    const RecordingRecovery::Result r = RecordingRecovery(temp.string(), media.string(), ours).Run();

    EXPECT_EQ(Names(media), std::vector<std::string>{"未保存的录制_20261217_100000.mp4"});
    EXPECT_EQ(Names(temp),
              (std::vector<std::string>{".M.mp4.finishing.mp4", ".N.mp4.finishing.mp4", ".O.mp4.finishing.mov",
                                        ".finishing.mp4", "M.mp4", "M.mp4.recording", "N.mp4", "N.mp4.recording"}));
    std::vector<std::string> removed = r.removed;
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{copyOf("K.mp4").string(), copyOf("L.mp4").string()}));
    live.Remove();
}

// A recovery cut off while finishing leaves its hidden copy in media/: the
// next start removes it, unless a process holds it open.
TEST(RecordingRecovery, RemovesItsOwnCopiesLeftInMedia)
{
    QTemporaryDir tmp;
    const fs::path program = tmp.path().toStdString() + "/", temp = program / "Temp", media = program / "media";
    fs::create_directories(temp);
    fs::create_directories(media);
    const std::string ours = program.string();
    const std::vector<char>& whole = Fragmented();
    const std::vector<char> part(whole.begin(), whole.begin() + whole.size() / 2);
    auto copyOf = [&](const std::string& name) {
        return fs::path(Writer_Packet::FinishingPath((media / name).string()));
    };
    // The recording is still there: finished again, and its old copy goes.
    Write(temp / "P.mp4", whole);
    DeadMarker(temp / "P.mp4", "20261217_110000", ours);
    Write(copyOf("未保存的录制_20261217_110000.mp4"), part);
    // Its recording is gone (a marker without a time, finished under another name).
    Write(copyOf("未保存的录制_20261217_090000.mp4"), part);
    // Held open by another process: left alone.
    const fs::path held = copyOf("未保存的录制_20261217_080000.mp4");
    Write(held, part);
    // The teacher's own hidden file, named like a copy of something else.
    Write(copyOf("lesson.mp4"), part);

    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = open(held.c_str(), O_RDONLY);
        char c = fd >= 0 ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(release[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');

    const RecordingRecovery::Result r = RecordingRecovery(temp.string(), media.string(), ours).Run();

    (void)!write(release[1], &c, 1);
    waitpid(holder, nullptr, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);
    EXPECT_EQ(Names(media), (std::vector<std::string>{copyOf("lesson.mp4").filename().string(),
                                                      held.filename().string(), "未保存的录制_20261217_110000.mp4"}));
    EXPECT_TRUE(Names(temp).empty());
    std::vector<std::string> removed = r.removed;
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{copyOf("未保存的录制_20261217_090000.mp4").string()}));
}
