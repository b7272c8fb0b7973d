/*
 * Checks the peak columns computed from WAV files and from the sound of videos, and the cache that
 * VideoPeaks fills and LoadCachedPeaks reads. The clips have known levels, so the expected peaks
 * follow from arithmetic. There are ten columns for each whole second, and a last part second gets
 * none. Success with an empty list means that there is no column to show, which is kept apart from
 * failure.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <fstream>

#include "PathUtil.h"
#include "PreviewClips.h"
#include "WavePeaks.h"

using namespace preview;

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

int MinOf(const std::vector<int>& v)
{
    // An empty list gives -1, so it can't pass for silence, whose peak is 0.
    return v.empty() ? -1 : *std::min_element(v.begin(), v.end());
}
int MaxOf(const std::vector<int>& v)
{
    return v.empty() ? -1 : *std::max_element(v.begin(), v.end());
}

} // namespace

TEST(WavePeaks, LoudestSampleOfEachColumnFromAWav)
{
    std::vector<int> peaks;
    QString error;
    ASSERT_TRUE(PeaksFromWav(Q(pclips::ToneWav()), &peaks, &error)) << error.toStdString();
    ASSERT_EQ(peaks.size(), 120u); // 12.7 s: the last 0.7 s have no column
    // The mono tone spread over two channels is 3 dB lower: 16384 / sqrt(2).
    EXPECT_NEAR(MinOf(peaks), 11585, 4);
    EXPECT_NEAR(MaxOf(peaks), 11585, 4);

    // Silent first second, loud second: the columns tell them apart.
    const std::string half =
        clips::Make("half.wav", {"-f", "lavfi", "-i", "aevalsrc=if(gt(t\\,1)\\,0.5*sin(2*PI*1000*t)\\,0):s=22050:d=2",
                                 "-ac", "1", "-c:a", "pcm_s16le"});
    ASSERT_TRUE(PeaksFromWav(Q(half), &peaks, &error));
    ASSERT_EQ(peaks.size(), 20u);
    EXPECT_EQ(MaxOf(std::vector<int>(peaks.begin(), peaks.begin() + 10)), 0);
    // Column 10, where the tone sets in, is left out; half of full scale is 32768 / 2 = 16384.
    EXPECT_NEAR(MinOf(std::vector<int>(peaks.begin() + 11, peaks.end())), 16384, 4);
}

TEST(WavePeaks, VideoSoundGivesTheSamePeaksAsItsWav)
{
    std::vector<int> fromVideo;
    QString error;
    ASSERT_TRUE(PeaksFromVideo(Q(pclips::Tone()), &fromVideo, &error)) << error.toStdString();
    ASSERT_EQ(fromVideo.size(), 10u); // 1.5 s
    const std::string wav = clips::Dir() + "/tone-extracted.wav";
    ASSERT_TRUE(clips::Ffmpeg({"-i", pclips::Tone(), "-vn", "-c:a", "pcm_s16le", wav}));
    std::vector<int> fromWav;
    ASSERT_TRUE(PeaksFromWav(Q(wav), &fromWav, &error));
    ASSERT_EQ(fromWav.size(), fromVideo.size());
    // Both lists come from the same coded sound and so agree within 2; the distance to the ideal
    // level below is allowed to be a tenth.
    for (std::size_t i = 0; i < fromWav.size(); ++i)
        EXPECT_NEAR(fromVideo[i], fromWav[i], 2) << i;
    EXPECT_NEAR(MaxOf(fromVideo), 11585, 11585 / 10);
}

TEST(WavePeaks, CacheIsUsedAndRenewed)
{
    const std::string src = clips::Dir() + "/cached.mp4";
    // QFile::copy refuses to overwrite, so a copy left by an earlier run has to go first.
    QFile::remove(Q(src));
    ASSERT_TRUE(QFile::copy(Q(pclips::Tone()), Q(src)));
    std::vector<int> peaks;
    QString error;
    EXPECT_FALSE(LoadCachedPeaks(Q(src), &peaks));
    ASSERT_TRUE(VideoPeaks(Q(src), &peaks, &error));
    const std::vector<int> first = peaks;
    std::vector<int> cached;
    ASSERT_TRUE(LoadCachedPeaks(Q(src), &cached));
    EXPECT_EQ(cached, first);

    // A changed file is stale.
    QFile f(Q(src));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Size and content stay the same; the modification time alone makes the entry stale, and the
    // peaks computed anew equal the first ones.
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_FALSE(LoadCachedPeaks(Q(src), &cached));
    ASSERT_TRUE(VideoPeaks(Q(src), &peaks, &error));
    EXPECT_EQ(peaks, first);
    ASSERT_TRUE(LoadCachedPeaks(Q(src), &cached));

    // A damaged entry is not trusted and is made again.
    const QStringList entries = QDir(GetTempDir()).entryList({"peaks-*.bin"}, QDir::Files, QDir::Time);
    ASSERT_FALSE(entries.isEmpty());
    // Every entry is damaged, so the one for src is surely among them.
    for (const QString& e : entries) {
        QFile c(GetTempDir() + e);
        // ReadWrite keeps the content, where WriteOnly would empty the file. Two bytes are
        // overwritten in place, so the length still fits and a check of the size alone would not
        // notice.
        ASSERT_TRUE(c.open(QIODevice::ReadWrite));
        const qint64 size = c.size();
        c.seek(size - 6);
        c.write("\x7f\x7f", 2);
        c.close();
    }
    EXPECT_FALSE(LoadCachedPeaks(Q(src), &cached));
    ASSERT_TRUE(VideoPeaks(Q(src), &peaks, &error));
    EXPECT_EQ(peaks, first);
    EXPECT_TRUE(LoadCachedPeaks(Q(src), &cached));
}

TEST(WavePeaks, FilesWithoutUsableSound)
{
    // Starts filled, so that an empty list afterwards proves the call cleared it.
    std::vector<int> peaks = {1};
    QString error;
    EXPECT_TRUE(PeaksFromVideo(Q(pclips::Silent()), &peaks, &error));
    EXPECT_TRUE(peaks.empty());
    EXPECT_FALSE(PeaksFromVideo(Q(pclips::TextAsMp4()), &peaks, &error));
    EXPECT_FALSE(error.isEmpty());

    // Short, damaged and foreign WAV files.
    const std::string dir = clips::Dir();
    const std::string shortWav = dir + "/short.wav";
    ASSERT_TRUE(
        clips::Ffmpeg({"-f", "lavfi", "-i", "sine=sample_rate=22050:duration=0.5", "-c:a", "pcm_s16le", shortWav}));
    EXPECT_TRUE(PeaksFromWav(Q(shortWav), &peaks, &error));
    EXPECT_TRUE(peaks.empty()); // under a second: no column
    const std::string cut = dir + "/cut.wav";
    // The length 16 is given because the text holds zero bytes, at which it would otherwise end.
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(cut, std::ios::binary) << std::string("RIFF\x10\x00\x00\x00WAVEfmt ", 16);
    EXPECT_FALSE(PeaksFromWav(Q(cut), &peaks, &error));
    const std::string eight = dir + "/eight.wav";
    ASSERT_TRUE(clips::Ffmpeg({"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "pcm_u8", eight}));
    EXPECT_FALSE(PeaksFromWav(Q(eight), &peaks, &error));
    EXPECT_FALSE(PeaksFromWav(Q(pclips::TextAsMp4()), &peaks, &error));
    EXPECT_FALSE(PeaksFromWav(Q(dir + "/missing.wav"), &peaks, &error));
}
