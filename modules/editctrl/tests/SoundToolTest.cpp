/*
 * Runs the volume and denoise tools as whole dialogs on real clips, and checks the defaults and
 * exits of the background music popup. The clips are made once and shared. Tool holds a dialog
 * with its Prompts: a test queues a path there, the open button takes it as the file dialog's
 * answer, and the job runs until the dialog is idle again. Outputs land in the shared clip folder,
 * so the tests remove them; one left behind would push a later run to a numbered name.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "EditCtrlTestUtil.h"
#include "EditTestUtil.h"
#include "ImgButton.h"
#include "VideoAudioZoom.h"
#include "VideoBgMusic.h"
#include "VideoDenoise.h"

using namespace editctrltest;
namespace fs = std::filesystem;

namespace {

// The folder, the clip path and the ok flag come from ClipFolder; this type adds the clip that the
// denoise tool has to refuse.
struct SoundClips : ClipFolder {
    SoundClips() : ClipFolder("声音") {}
    // clip: 2 s with a tone
    std::string silent; // no sound track
};

const SoundClips& Clips()
{
    // Made on the first call and kept for the whole run, so the encoding is paid for once. The
    // inner c hides the static one and is what the lambda returns.
    static SoundClips c = [] {
        SoundClips c;
        c.silent = c.dir + "/无声.mp4";
        edittest::ClipSpec none;
        none.acodec.clear();
        // If either clip cannot be made, ok stays false and SetUp stops each test of the fixture.
        c.ok = edittest::MakeClip(c.clip) && edittest::MakeClip(c.silent, none);
        return c;
    }();
    return c;
}

// A shown dialog together with the answers and boxes that belong to it. Two of them can live side
// by side, as the slider test does.
template <class Dlg> struct Tool {
    Tool()
    {
        dlg.show();
        dlg.activateWindow();
    }
    // Opens path through the open button and runs one job to its end.
    void Run(const std::string& path)
    {
        // Queued before the click, because the open button asks for a file at once.
        prompts.files << QString::fromStdString(path);
        dlg.OpenButton()->click();
        // A fatal assertion leaves only Run; the calling test goes on and has to check the output
        // itself.
        ASSERT_TRUE(dlg.StartButton()->isEnabled());
        dlg.StartButton()->click();
        EXPECT_TRUE(dlg.IsBusy());
        EXPECT_TRUE(dlg.ProgressBar()->isVisible());
        EXPECT_FALSE(dlg.OpenButton()->isEnabled());
        // The job ends through the event loop, so the test keeps that loop going instead of
        // blocking, with a limit for a job that hangs.
        ASSERT_TRUE(WaitUntil([&] { return !dlg.IsBusy(); }, 120000));
        EXPECT_FALSE(dlg.ProgressBar()->isVisible());
        EXPECT_TRUE(dlg.OpenButton()->isEnabled());
    }
    // Declared before dlg, so it is built first and destroyed last and covers the dialog's whole
    // life.
    Prompts prompts;
    Dlg dlg;
};

class SoundToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ready);
        ASSERT_TRUE(Clips().ok);
    }
    // Set while the fixture is built. The check waits for SetUp because gtest's fatal assertions
    // cannot be used in a constructor.
    bool ready = SetupDialogs();
};

TEST_F(SoundToolTest, SliderGivesTheEngineValueAndTheLabel)
{
    Tool<VideoAudioZoom> volume;
    Tool<VideoDenoise> denoise;
    EXPECT_EQ(volume.dlg.ValueLabel()->text(), QStringLiteral("放大倍数:100% "));
    EXPECT_EQ(denoise.dlg.ValueLabel()->text(), QStringLiteral("降噪系数:2 "));
    EXPECT_EQ(volume.dlg.Slider()->minimum(), 1);
    EXPECT_EQ(volume.dlg.Slider()->maximum(), 50);
    EXPECT_EQ(denoise.dlg.Slider()->minimum(), 1);
    EXPECT_EQ(denoise.dlg.Slider()->maximum(), 5);
    // The volume tool multiplies the slider position by 10 to get percent: 1 gives 10 and 50 gives
    // 500. Its label pads the number to three places, hence the blank before 10%. The denoise tool
    // passes its position on unchanged.
    const struct {
        SoundToolDlg* dlg;
        int position, value;
        const char* label;
    } cases[] = {
        {&volume.dlg, 1, 10, "放大倍数: 10% "},   {&volume.dlg, 10, 100, "放大倍数:100% "},
        {&volume.dlg, 50, 500, "放大倍数:500% "}, {&denoise.dlg, 1, 1, "降噪系数:1 "},
        {&denoise.dlg, 5, 5, "降噪系数:5 "},
    };
    for (const auto& c : cases) {
        c.dlg->Slider()->setValue(c.position);
        EXPECT_EQ(c.dlg->Value(), c.value) << c.label;
        EXPECT_EQ(c.dlg->ValueLabel()->text(), QString::fromUtf8(c.label));
    }
    EXPECT_FALSE(volume.dlg.MaxButton()->isVisible());
    EXPECT_TRUE(denoise.dlg.MaxButton()->isVisible());
    EXPECT_EQ(volume.dlg.size(), QSize(400, 130));
    // Saves pictures for viewing when the variable names a folder; nothing is asserted about them.
    if (const char* dir = std::getenv("TAV_SHOT_DIR")) {
        volume.dlg.grab().save(QString::fromUtf8(dir) + "/volume.png");
        denoise.dlg.grab().save(QString::fromUtf8(dir) + "/denoise.png");
        VideoBgMusic music;
        music.show();
        music.grab().save(QString::fromUtf8(dir) + "/music.png");
    }
}

TEST_F(SoundToolTest, VolumeWritesBesideTheSourceAndLinksItsFolder)
{
    Tool<VideoAudioZoom> t;
    EXPECT_FALSE(t.dlg.StartButton()->isEnabled());
    t.dlg.Slider()->setValue(20); // 200 %
    // The clip's name starts with a dash and holds a blank and a Chinese character, so the job
    // must not take it for an option or split it.
    const std::string out = Clips().dir + "/-课 1_扩音.mp4";
    t.Run(Clips().clip);
    ASSERT_TRUE(fs::exists(out));
    // Compares the two loudness values as a ratio, so the level of the tone itself does not
    // matter: position 20 is 200 %, which must come out near 2.
    EXPECT_NEAR(edittest::SoundRms(out) / edittest::SoundRms(Clips().clip), 2.0, 0.2);
    EXPECT_EQ(t.dlg.OutputPath(), QString::fromStdString(out));
    EXPECT_TRUE(t.dlg.OutputLabel()->isVisible());
    EXPECT_EQ(t.prompts.Count(QStringLiteral("视频扩音已完成")), 1);
    // The press goes to the dialog, not to the label, at the label's centre; the dialog has to
    // recognise the place by itself.
    const QPointF at = t.dlg.OutputLabel()->geometry().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, t.dlg.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&t.dlg, &press);
    ASSERT_EQ(t.prompts.opened.size(), 1);
    EXPECT_EQ(fs::path(t.prompts.opened[0].toLocalFile().toStdString()), fs::path(Clips().dir));
    // A second run keeps the first output; the box and the link name its own.
    const auto written = fs::file_size(out);
    t.Run(Clips().clip);
    const std::string second = Clips().dir + "/-课 1_扩音 (2).mp4";
    ASSERT_TRUE(fs::exists(second));
    EXPECT_EQ(fs::file_size(out), written);
    EXPECT_EQ(t.dlg.OutputPath(), QString::fromStdString(second));
    EXPECT_TRUE(t.dlg.OutputLabel()->toolTip().endsWith(QString::fromStdString(second)));
    EXPECT_EQ(t.prompts.Count(QStringLiteral("视频扩音已完成\n") + QString::fromStdString(second)), 1);
    // Both names must be free again, or a later run on the same clip would find them taken.
    fs::remove(out);
    fs::remove(second);
}

// Unlike the volume tool, this one reports success by the output label alone, so the list of boxes
// must stay empty.
TEST_F(SoundToolTest, DenoiseEndsWithoutABox)
{
    Tool<VideoDenoise> t;
    const std::string out = Clips().dir + "/-课 1_降噪.mp4";
    t.Run(Clips().clip);
    EXPECT_TRUE(fs::exists(out));
    EXPECT_TRUE(t.dlg.OutputLabel()->isVisible());
    EXPECT_TRUE(t.prompts.boxes.isEmpty()) << t.prompts.boxes.join(" / ").toStdString();
    fs::remove(out);
}

TEST_F(SoundToolTest, FailedJobSaysSoAndWritesNothing)
{
    // A video without sound is refused with a box that says so.
    Tool<VideoDenoise> t;
    t.prompts.files << QString::fromStdString(Clips().silent);
    t.dlg.OpenButton()->click();
    EXPECT_FALSE(t.dlg.StartButton()->isEnabled());
    EXPECT_EQ(t.prompts.boxes.size(), 1);
    EXPECT_EQ(t.prompts.Count(QStringLiteral("这个视频没有声音")), 1);
    // A source gone after opening: the job fails.
    const std::string gone = Clips().dir + "/gone.mp4";
    // Works on a copy, as the shared clip is needed by other tests; overwrite_existing lets a
    // leftover copy pass without an exception.
    fs::copy_file(Clips().clip, gone, fs::copy_options::overwrite_existing);
    t.prompts.files << QString::fromStdString(gone);
    t.dlg.OpenButton()->click();
    ASSERT_TRUE(t.dlg.StartButton()->isEnabled());
    // Removed between opening and starting: the check on opening has passed, so only the job
    // itself can meet the missing file.
    fs::remove(gone);
    t.dlg.StartButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return !t.dlg.IsBusy(); }, 120000));
    EXPECT_TRUE(t.dlg.HasError());
    EXPECT_FALSE(t.dlg.OutputLabel()->isVisible());
    EXPECT_EQ(t.prompts.Count(QStringLiteral("处理失败")), 1);
    EXPECT_FALSE(fs::exists(Clips().dir + "/gone_降噪.mp4"));
}

TEST_F(SoundToolTest, RefusedFileKeepsThePreviousSource)
{
    Tool<VideoAudioZoom> t;
    t.prompts.files << QString::fromStdString(Clips().clip);
    t.dlg.OpenButton()->click();
    const std::string text = Clips().dir + "/notes.txt";
    edittest::WriteFile(text, "not a video");
    // Comes in as a drop, after the first file came through the open button: a refusal on one way
    // in must not disturb a source chosen on the other.
    Drop(&t.dlg, {QString::fromStdString(text)});
    EXPECT_EQ(t.prompts.Count(QStringLiteral("请拖入标准的视频文件")), 1);
    EXPECT_EQ(t.dlg.SourcePath(), QString::fromStdString(Clips().clip));
    EXPECT_TRUE(t.dlg.StartButton()->isEnabled());
}

TEST_F(SoundToolTest, MusicPopupDefaultsAndChoices)
{
    Prompts prompts;
    {
        VideoBgMusic music;
        EXPECT_EQ(music.size(), QSize(350, 165));
        EXPECT_FALSE(music.ConfirmButton()->isEnabled());
        EXPECT_EQ(music.VoicePercent(), 80);
        EXPECT_EQ(music.loop, 1);
        EXPECT_TRUE(music.LoopYes()->isChecked());
        // No file is queued in prompts at this point, which counts as cancelling the file dialog.
        music.ChooseButton()->click(); // cancelled: stays as it was
        EXPECT_FALSE(music.ConfirmButton()->isEnabled());
        EXPECT_TRUE(music.musicPath.isEmpty());
        prompts.files << QStringLiteral("/音乐/a b.mp3");
        music.ChooseButton()->click();
        EXPECT_TRUE(music.ConfirmButton()->isEnabled());
        EXPECT_EQ(music.PathBox()->text(), QStringLiteral("/音乐/a b.mp3"));
        // The slider sets the music's volume, against which the voice gives way: at 100 the text
        // reads 100% and the voice is at 0.
        music.Slider()->setValue(100);
        EXPECT_EQ(music.VoicePercent(), 0);
        EXPECT_EQ(music.VolumeText()->text(), QStringLiteral("100%"));
        music.LoopNo()->click();
        EXPECT_EQ(music.loop, 0);
        EXPECT_FALSE(music.LoopYes()->isChecked());
        // exec blocks in its own event loop, so the click is scheduled beforehand and fires once
        // that loop runs.
        QTimer::singleShot(0, &music, [&] { music.ConfirmButton()->click(); });
        EXPECT_EQ(music.exec(), VideoBgMusic::kConfirmed);
    }
    // Cancel and the caption's close button must give the same result; each round needs a new
    // popup because exec ends it.
    for (int how = 0; how < 2; ++how) {
        VideoBgMusic music;
        QTimer::singleShot(0, &music, [&] {
            if (how == 0)
                music.CancelButton()->click();
            else
                music.CloseButton()->click();
        });
        EXPECT_EQ(music.exec(), VideoBgMusic::kCancelled);
    }
}

} // namespace
