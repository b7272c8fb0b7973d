/*
 * Drives the dubbing dialog from opening a video through marking, recording and adding music to
 * saving, and tests on its own the function that trims a narration. Each finished job puts a new
 * result in place of the current video, and that result stays a temporary file until it is saved.
 * The tests queue file names in prompts before the click that asks for them, and see the end of a
 * job by a new box together with an idle dialog. Which buttons are enabled is the main sign of the
 * state the dialog is in.
 */
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "EditCtrlTestUtil.h"
#include "EditTestUtil.h"
#include "Edit_Player.h"
#include "Edit_Player_Wav.h"
#include "EditCtrlModules.h"
#include "ImgButton.h"
#include "VideoBgMusic.h"
#include "VideoDub.h"
#include "WavFile.h"

using namespace editctrltest;
namespace fs = std::filesystem;

namespace {

// The folder, the clip path and the ok flag come from ClipFolder. The music has another pitch,
// rate and length than the clip's own sound.
struct DubClips : ClipFolder {
    DubClips() : ClipFolder("配音") {}
    // clip: 3 s, a 440 Hz tone
    std::string music; // 1 s WAV, 1 kHz
};

const DubClips& Clips()
{
    static DubClips c = [] {
        DubClips c;
        c.music = c.dir + "/音乐.wav";
        edittest::ClipSpec spec;
        spec.seconds = 3;
        // Tool returns 0 on success. The file: prefix makes ffmpeg take the rest as a plain path,
        // whatever characters it holds.
        c.ok = edittest::MakeClip(c.clip, spec) &&
               edittest::Tool({"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=22050:duration=1", "-ac", "1",
                               "file:" + c.music}) == 0;
        return c;
    }();
    return c;
}

// While it lives, the music popup that opens is given the next file
// dialog's answer and confirmed.
std::unique_ptr<ModalDriver> AnswerMusic()
{
    // The caller must keep the returned driver until the popup has opened, and queue the music
    // file first: Choose takes it from prompts, and Confirm is disabled until a file is chosen.
    return std::make_unique<ModalDriver>("VideoBgMusic", [](QWidget* w) {
        auto* m = static_cast<VideoBgMusic*>(w);
        m->ChooseButton()->click();
        m->ConfirmButton()->click();
    });
}

bool SetupRecorder()
{
    static bool ok = [] {
        // The recorder is loaded once for the whole run; one function pointer being set is taken
        // as proof that the load worked.
        theEditCtrlModules.tavReocrdLoad.Load();
        return theEditCtrlModules.tavReocrdLoad.tavRecord_Audio_SetState != nullptr;
    }();
    return ok;
}

class VideoDubTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ready);
        ASSERT_TRUE(SetupRecorder());
        ASSERT_TRUE(Clips().ok);
        dlg.show();
    }
    void TearDown() override
    {
        // Reached with an open dialog when a test stops early or does not close it. The wait comes
        // first, because a busy dialog refuses to close, and No answers the question about an
        // unsaved result.
        if (dlg.isVisible()) {
            prompts.answer = QMessageBox::No;
            WaitUntil([&] { return !dlg.IsBusy() && !dlg.Pane()->loading; }, 60000);
            dlg.Close();
        }
    }
    QPushButton* B(int id) { return dlg.Button(id); }
    // Lists the ids of the enabled buttons in ascending order. It relies on the ids from kOpen to
    // kSave being consecutive; kStop is left out, so the lists say nothing about it.
    std::vector<int> Enabled()
    {
        std::vector<int> on;
        for (int id = VideoDub::kOpen; id <= VideoDub::kSave; ++id)
            if (id != VideoDub::kStop && B(id)->isEnabled())
                on.push_back(id);
        return on;
    }
    void Open()
    {
        prompts.files << QString::fromStdString(Clips().clip);
        B(VideoDub::kOpen)->click();
        // Loading goes on after the click; marking becomes possible when it is done.
        ASSERT_TRUE(WaitUntil([&] { return B(VideoDub::kMark)->isEnabled(); }, 60000));
    }
    // Starts a dub over the whole video and waits for its result.
    void DubAll()
    {
        B(VideoDub::kMarkAll)->click();
        // Prompts collects over the whole test, so the counts are taken before the job. Waiting
        // for any new box lets a failure end the wait at once, and the check on done + 1 then
        // tells the two apart.
        const int boxes = prompts.boxes.size();
        const int done = prompts.Count(QStringLiteral("配音已完成"));
        B(VideoDub::kRecord)->click();
        ASSERT_TRUE(dlg.Recording());
        ASSERT_TRUE(WaitUntil([&] { return prompts.boxes.size() > boxes && !dlg.IsBusy(); }, 120000));
        EXPECT_EQ(prompts.Count(QStringLiteral("配音已完成")), done + 1) << prompts.boxes.join(" / ").toStdString();
    }
    bool ready = SetupDialogs();
    Prompts prompts;
    VideoDub dlg;
};

TEST_F(VideoDubTest, ButtonsFollowTheMarks)
{
    EXPECT_EQ(Enabled(), (std::vector<int>{1}));
    Open();
    using V = std::vector<int>;
    EXPECT_EQ(Enabled(), (V{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(dlg.MaxButton()->state, 1) << "maximised on load";
    Edit_Player_Wav* strip = dlg.Pane()->strip;
    // Sets the strip's cursor directly instead of playing up to it, at 100 ms a column: columns 6
    // and 20 give the range 600 to 2000.
    auto at = [&](int column) {
        strip->marks.cursor = column;
        strip->marks.position = column * 100;
    };
    at(6);
    // One button sets both ends. After a head its text changes to ask for the tail, and after the
    // tail it changes back.
    B(VideoDub::kMark)->click();
    EXPECT_EQ(B(VideoDub::kMark)->text(), QStringLiteral("标记尾"));
    EXPECT_EQ(Enabled(), (V{1, 2, 3, 4, 5, 6}));
    at(20);
    B(VideoDub::kMark)->click();
    EXPECT_EQ(B(VideoDub::kMark)->text(), QStringLiteral("标记头"));
    // Buttons 7, 8 and 10 need a complete range; a head alone does not enable them.
    EXPECT_EQ(Enabled(), (V{1, 2, 3, 4, 5, 6, 7, 8, 10}));
    std::vector<int> range;
    dlg.Pane()->GetMarks(&range);
    EXPECT_EQ(range, (V{600, 2000}));
    // A new head removes the range.
    at(10);
    B(VideoDub::kMark)->click();
    EXPECT_EQ(Enabled(), (V{1, 2, 3, 4, 5, 6}));
    // A tail the strip refuses (on the head) leaves no range.
    B(VideoDub::kMark)->click();
    EXPECT_EQ(Enabled(), (V{1, 2, 3, 4, 5, 6}));
    B(VideoDub::kMarkAll)->click();
    dlg.Pane()->GetMarks(&range);
    // The whole clip of 3 seconds.
    EXPECT_EQ(range, (V{0, 3000}));
    EXPECT_EQ(Enabled(), (V{1, 2, 3, 4, 5, 6, 7, 8, 10}));
}

TEST_F(VideoDubTest, StoppingTheNarrationDiscardsIt)
{
    Open();
    B(VideoDub::kMarkAll)->click();
    B(VideoDub::kRecord)->click();
    EXPECT_TRUE(dlg.Recording());
    EXPECT_EQ(B(VideoDub::kRecord)->text(), QStringLiteral("停止配音"));
    // While recording, only the record button works, and it now stops the narration.
    EXPECT_EQ(Enabled(), (std::vector<int>{8}));
    Drop(&dlg, {QString::fromStdString(Clips().music)});
    EXPECT_TRUE(prompts.boxes.isEmpty()) << "drops are refused while recording";
    B(VideoDub::kRecord)->click();
    EXPECT_FALSE(dlg.Recording());
    EXPECT_FALSE(dlg.IsBusy());
    EXPECT_EQ(B(VideoDub::kRecord)->text(), QStringLiteral("开始配音"));
    EXPECT_EQ(dlg.CurrentVideo(), QString::fromStdString(Clips().clip));
    // Nothing was dubbed, so there is nothing to save.
    EXPECT_FALSE(B(VideoDub::kSave)->isEnabled());
    // The range end that follows starts no job.
    B(VideoDub::kAudition)->click();
    WaitUntil([&] { return B(VideoDub::kPlay)->text() == QStringLiteral("播放"); }, 8000);
    EXPECT_FALSE(dlg.IsBusy());
    EXPECT_EQ(dlg.CurrentVideo(), QString::fromStdString(Clips().clip));
    // The same drop as during the recording. This time it is looked at, and refused with a box
    // because it is no video.
    Drop(&dlg, {QString::fromStdString(Clips().music)});
    EXPECT_EQ(prompts.Count(QStringLiteral("请拖入标准的视频文件")), 1) << "drops are taken again";
}

TEST_F(VideoDubTest, DubThenMusicThenSaveBesideTheSource)
{
    Open();
    DubAll();
    const QString firstResult = dlg.CurrentVideo();
    EXPECT_NE(firstResult, QString::fromStdString(Clips().clip));
    EXPECT_TRUE(dlg.Unsaved());
    EXPECT_TRUE(B(VideoDub::kSave)->isEnabled());
    // The microphone of the test server is silent: so is the dubbed range.
    EXPECT_LT(edittest::SoundRms(firstResult.toStdString()), 50);
    EXPECT_GT(edittest::SoundRms(Clips().clip), 1000);

    // Music under the range, through the popup.
    prompts.files << QString::fromStdString(Clips().music);
    // Has to be in place before the click on the music button, which opens the popup.
    const auto music = AnswerMusic();
    const int boxes = prompts.boxes.size();
    B(VideoDub::kMusic)->click();
    ASSERT_TRUE(WaitUntil([&] { return prompts.boxes.size() > boxes && !dlg.IsBusy(); }, 120000));
    // One message from the dub and one from the music.
    EXPECT_EQ(prompts.Count(QStringLiteral("配音已完成")), 2);
    EXPECT_NE(dlg.CurrentVideo(), firstResult);
    // The music job read this file as its input, so it can go only after that job has succeeded.
    EXPECT_FALSE(fs::exists(firstResult.toStdString())) << "an earlier result is removed";
    EXPECT_GT(edittest::SoundRms(dlg.CurrentVideo().toStdString()), 100) << "the music is heard";

    // A save that cannot be copied says so and keeps the result.
    const std::string result = dlg.CurrentVideo().toStdString();
    // With the result moved aside, the copy has no source and the save must fail. It is moved back
    // afterwards for the save that succeeds.
    fs::rename(result, result + ".aside");
    B(VideoDub::kSave)->click();
    EXPECT_EQ(prompts.Count(QStringLiteral("保存失败")), 1);
    EXPECT_TRUE(dlg.Unsaved());
    EXPECT_TRUE(dlg.isVisible());
    fs::rename(result + ".aside", result);
    // An earlier saved dub keeps its name; the box names the new file.
    const std::string earlier = Clips().dir + "/-课 1_配音.mp4";
    edittest::WriteFile(earlier, "an earlier dub");
    const std::string out = Clips().dir + "/-课 1_配音 (2).mp4";
    B(VideoDub::kSave)->click();
    EXPECT_EQ(prompts.Count(QStringLiteral("配音文件保存成功\n") + QString::fromStdString(out)), 1);
    EXPECT_FALSE(dlg.isVisible());
    ASSERT_TRUE(fs::exists(out));
    // 14 is the length of "an earlier dub", so the file was not written over.
    EXPECT_EQ(fs::file_size(earlier), 14u);
    EXPECT_FALSE(fs::exists(result)) << "the result in Temp goes with the dialog";
    EXPECT_GT(edittest::SoundRms(out), 100);
    fs::remove(out);
    fs::remove(earlier);
}

TEST_F(VideoDubTest, FailedJobKeepsTheVideo)
{
    Open();
    B(VideoDub::kMarkAll)->click();
    // Text named .mp3: the music job fails.
    const std::string text = Clips().dir + "/乐 'x'.mp3";
    edittest::WriteFile(text, "not sound");
    prompts.files << QString::fromStdString(text);
    const auto music = AnswerMusic();
    B(VideoDub::kMusic)->click();
    ASSERT_TRUE(WaitUntil([&] { return prompts.Count(QStringLiteral("处理失败")) == 1 && !dlg.IsBusy(); }, 60000))
        << prompts.boxes.join(" / ").toStdString();
    EXPECT_EQ(dlg.CurrentVideo(), QString::fromStdString(Clips().clip));
    EXPECT_FALSE(dlg.Unsaved());
    EXPECT_FALSE(B(VideoDub::kSave)->isEnabled());
    // The full list, including 7, 8 and 10, shows that the marked range has survived the failure.
    EXPECT_EQ(Enabled(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 10}));
    EXPECT_EQ(prompts.Count(QStringLiteral("配音已完成")), 0);
}

TEST_F(VideoDubTest, UnsavedResultIsOfferedBeforeClosingOrOpening)
{
    Open();
    DubAll();
    // Opening another file asks first; No drops the result.
    prompts.answer = QMessageBox::No;
    prompts.files << QString::fromStdString(Clips().clip);
    // Takes the queued clip after the question has been answered, so the dialog goes back from the
    // dubbed result to a plain video.
    B(VideoDub::kOpen)->click();
    EXPECT_EQ(prompts.Count(QStringLiteral("是否立刻保存")), 1);
    ASSERT_TRUE(WaitUntil([&] { return B(VideoDub::kMark)->isEnabled(); }, 60000));
    EXPECT_FALSE(dlg.Unsaved());
    DubAll();
    // Closing asks; Yes and a chosen file save there.
    const std::string chosen = Clips().dir + "/另存 1.mp4";
    prompts.answer = QMessageBox::Yes;
    // Answers the file dialog that asks where to save; unlike the save button, this way does not
    // choose the name by itself.
    prompts.files << QString::fromStdString(chosen);
    dlg.Close();
    EXPECT_EQ(prompts.Count(QStringLiteral("是否立刻保存")), 2);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(fs::exists(chosen));
    fs::remove(chosen);
}

} // namespace

// What was recorded before the range showed is cut from the narration's
// front in whole sample frames; a cut beyond its end leaves an empty sound.
TEST(VideoDubTrim, DropsWholeFramesFromTheFront)
{
    struct Case {
        const char* what;
        int rate, channels;
        double ms;
        int firstLeft; // the first frame that stays; -1: none stays
    };
    // The cut is rate x ms / 1000, rounded down to a whole frame: 22050 x 100.03 / 1000 = 2205.66
    // gives 2205, and 8000 x 250 / 1000 gives 2000. At 5000 ms it would be 110250 frames, more
    // than there are, so none is left.
    const Case cases[] = {
        {"nothing to cut", 22050, 2, 0.0, 0},
        {"a tenth of a second", 22050, 2, 100.0, 2205},
        {"a part of a frame is not cut", 22050, 2, 100.03, 2205},
        {"mono at another rate", 8000, 1, 250.0, 2000},
        {"beyond the end", 22050, 2, 5000.0, -1},
    };
    // Stays below 32767, the largest 16-bit value, so each frame's index fits its samples without
    // wrapping.
    const int frames = 22050;
    const std::string dir = edittest::MakeTempDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each sample holds its frame's index, so the first one left names it.
        std::vector<std::int16_t> samples(std::size_t(frames) * c.channels);
        for (int f = 0; f < frames; ++f)
            for (int ch = 0; ch < c.channels; ++ch)
                samples[std::size_t(f) * c.channels + ch] = static_cast<std::int16_t>(f);
        WAVEFORMATEX fmt{};
        fmt.wFormatTag = WAVE_FORMAT_PCM;
        fmt.nChannels = static_cast<WORD>(c.channels);
        fmt.nSamplesPerSec = static_cast<DWORD>(c.rate);
        fmt.wBitsPerSample = 16;
        // A frame holds one sample of 2 bytes for each channel, so 4 bytes in stereo. Cutting
        // anywhere else would swap channels or split a sample.
        fmt.nBlockAlign = static_cast<WORD>(2 * c.channels);
        fmt.nAvgBytesPerSec = fmt.nSamplesPerSec * fmt.nBlockAlign;
        const QString wav = QString::fromStdString(dir + "/narration.wav");
        ASSERT_EQ(SaveWavFile(wav, static_cast<UINT>(samples.size() * 2), frames, &fmt,
                              reinterpret_cast<const BYTE*>(samples.data())),
                  0);
        // Must succeed for a cut beyond the end too; that case leaves a valid file with no
        // samples.
        ASSERT_TRUE(VideoDub::TrimFront(wav, c.ms));
        UINT size = 0;
        WAVEFORMATEX* got = nullptr;
        BYTE* data = nullptr;
        ASSERT_EQ(LoadWavFile(wav, &size, &got, &data), 0);
        EXPECT_EQ(got->nSamplesPerSec, fmt.nSamplesPerSec);
        EXPECT_EQ(got->nChannels, fmt.nChannels);
        // For the cut of 2205 frames, 22050 - 2205 = 19845 remain, or 79380 bytes in stereo.
        const int left = c.firstLeft < 0 ? 0 : frames - c.firstLeft;
        EXPECT_EQ(size, static_cast<UINT>(left * fmt.nBlockAlign));
        // An empty sound has no first or last sample to read.
        if (left > 0) {
            std::int16_t first = 0, last = 0;
            std::memcpy(&first, data, 2);
            std::memcpy(&last, data + size - 2, 2);
            // The first sample names the frame where the sound now starts, and the last one shows
            // that the end was not touched.
            EXPECT_EQ(first, c.firstLeft);
            EXPECT_EQ(last, frames - 1);
        }
        // LoadWavFile hands over both blocks, so they are freed here in every round.
        GlobalFree(got);
        GlobalFree(data);
    }
    // Not a WAV: refused, and the file stays as it was.
    const QString text = QString::fromStdString(dir + "/not.wav");
    {
        // The inner block closes the file, so that its bytes are on disk before TrimFront reads
        // it.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a sound");
    }
    EXPECT_FALSE(VideoDub::TrimFront(text, 100));
    // 11 is the length of "not a sound".
    EXPECT_EQ(QFileInfo(text).size(), 11);
    fs::remove_all(dir);
}
