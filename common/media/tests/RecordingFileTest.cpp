/*
 * Tests MP4 files written in fragments, their conversion by CopyToOrdinary into plain files, and
 * the marker that shows whether a recording's writer is alive. A callback of WriteClip copies the
 * file just before it is completed, which gives the tests an unfinished recording without killing
 * a process. Results are judged from outside: TopBoxes reads the file structure, while Duration,
 * DecodesCleanly and clips::Probe use separate tools.
 */
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "MediaClips.h"
#include "PathUtil.h"
#include "RecordingMarker.h"
#include "WriteClip.h"
#include "Writer_Packet.h"

// Files that survive their writer: written as they are made, finished into
// ordinary MP4 files by a stream copy, and marked while they are recordings.
namespace {

// A file that cannot be opened gives an empty vector, not an error.
std::vector<char> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// The stream is closed on return, so the bytes can be read by another program right after.
void WriteAll(const std::string& path, const std::vector<char>& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// The file's top-level boxes in order ("ftyp", "moov", "mdat", ...).
std::vector<std::string> TopBoxes(const std::string& path)
{
    const std::vector<char> d = ReadAll(path);
    std::vector<std::string> boxes;
    std::size_t at = 0;
    // A box starts with 8 bytes: its length, highest byte first, then a four-letter name.
    while (at + 8 <= d.size()) {
        // Goes through unsigned char because a plain char of 0x80 or more may be negative and
        // would fill the upper bits of the sum.
        auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(d[i])); };
        std::uint64_t size = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        // Stored before the length is looked at, so a box cut off by the end of the file is still
        // listed.
        boxes.emplace_back(d.data() + at + 4, 4);
        // Length 1 means that the real one follows the name as 8 bytes.
        if (size == 1 && at + 16 <= d.size()) {
            size = 0;
            for (int i = 0; i < 8; ++i)
                size = size << 8 | byte(at + 8 + i);
        } else if (size == 0) {
            // Length 0 means that the box reaches to the end of the file.
            size = d.size() - at;
        }
        // A length below 8 does not even cover the header; stepping on by it would read the wrong
        // place as a box.
        if (size < 8)
            break;
        at += size;
    }
    return boxes;
}

double Duration(const std::string& path, const std::string& stream)
{
    const std::string d = clips::Probe(path, "stream=duration", stream);
    // No answer counts as 0 s, so the caller's comparison fails where std::stod would throw.
    return d.empty() || d == "N/A" ? 0.0 : std::stod(d);
}

// Decodes the whole file; true when the tool reports no error at all.
bool DecodesCleanly(const std::string& path)
{
    std::string out;
    const int code =
        clips::Run({clips::Tool("ffmpeg"), "-nostdin", "-v", "error", "-i", path, "-f", "null", "-"}, &out);
    // The exit code alone is not enough: ffmpeg can print decoding errors and still end with 0. At
    // this log level a good file prints nothing.
    return code == 0 && out.empty();
}

// Gives -1 for a missing box, so tests for order have to make sure first that the box exists.
int Index(const std::vector<std::string>& boxes, const char* name)
{
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i] == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace

TEST(GrowingFile, IsReadableWhileItIsWrittenAndAfterItsWriterIsGone)
{
    const std::string path = clips::Dir() + "growing.mp4";
    const std::string snapshot = clips::Dir() + "snapshot.mp4";
    // A copy taken before the trailer stands for a writer that was killed.
    ASSERT_EQ(
        WriteClip(path, 160, 120, 25, 22050, 4.0, nullptr, nullptr, true, [&] { WriteAll(snapshot, ReadAll(path)); }),
        0);
    EXPECT_GE(Duration(snapshot, "v"), 2.0); // at most a fragment and the encoder's delay missing
    EXPECT_GE(Duration(snapshot, "a"), 2.0);
    EXPECT_EQ(clips::Probe(snapshot, "stream=codec_name,width,height", "v"), "h264\n160\n120");
    EXPECT_TRUE(DecodesCleanly(snapshot));
    // Finished normally, the fragments hold the whole clip.
    EXPECT_NEAR(Duration(path, "v"), 4.0, 0.05);
    EXPECT_NEAR(Duration(path, "a"), 4.0, 0.15);
    // 4 s at 25 fps are 100 pictures.
    EXPECT_EQ(clips::CountOf(path, "v", true), 100);
    // A moof box is the header of a fragment; without one the file would not have been written
    // piece by piece.
    EXPECT_GE(Index(TopBoxes(path), "moof"), 0);
}

TEST(GrowingFile, FinishedIntoAnOrdinaryFileWithItsIndexInFront)
{
    const std::string grown = clips::Dir() + "grown.mp4";
    std::vector<char> unfinished;
    // The callback keeps the bytes from before the trailer; they become the cut-off case below.
    ASSERT_EQ(WriteClip(grown, 160, 120, 25, 22050, 3.0, nullptr, nullptr, true, [&] { unfinished = ReadAll(grown); }),
              0);
    const std::vector<char> whole = ReadAll(grown);
    ASSERT_GT(unfinished.size(), 1000u);

    struct Case {
        const char* name;
        std::vector<char> data; // the input
        bool inPlace;
        // The bounds are wide where data is missing: three quarters of a 3 s file hold about 2.25
        // s, less a fragment that was cut in two.
        double minSeconds, maxSeconds; // of the finished file; 0, 0: refused
    } cases[] = {
        {"whole", whole, false, 2.95, 3.1},
        {"in-place", whole, true, 2.95, 3.1},
        {"cut-off", unfinished, false, 1.5, 3.0},
        {"half-written-fragment", std::vector<char>(whole.begin(), whole.begin() + whole.size() * 3 / 4), false, 1.0,
         2.9},
        {"header-only", std::vector<char>(whole.begin(), whole.begin() + 1200), false, 0, 0},
        {"empty", {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = clips::Dir() + "in-" + c.name + ".mp4";
        const std::string out = c.inPlace ? in : clips::Dir() + "out-" + c.name + ".mp4";
        WriteAll(in, c.data);
        double seconds = -1;
        const int r = Writer_Packet::CopyToOrdinary(in, out, &seconds);
        if (c.maxSeconds == 0) {
            EXPECT_LT(r, 0);
            // A refused input must leave no output behind. In place, the output path is the input
            // itself, which has to remain.
            EXPECT_EQ(access(out.c_str(), F_OK) == 0, c.inPlace);
        } else {
            ASSERT_EQ(r, 0);
            const auto boxes = TopBoxes(out);
            ASSERT_GE(Index(boxes, "moov"), 0);
            EXPECT_LT(Index(boxes, "moov"), Index(boxes, "mdat")) << "index in front";
            EXPECT_EQ(Index(boxes, "moof"), -1) << "no fragments";
            EXPECT_GE(seconds, c.minSeconds);
            EXPECT_LE(seconds, c.maxSeconds);
            const std::string v = clips::Probe(out, "stream=codec_name,width,height,duration", "v");
            // rfind from position 0 tests the beginning alone. That beginning is 5 + 4 + 4 = 13
            // characters long, so the duration starts at index 13.
            ASSERT_EQ(v.rfind("h264\n160\n120\n", 0), 0u) << v;
            EXPECT_NEAR(std::stod(v.substr(13)), seconds, 0.15);
            EXPECT_EQ(clips::Probe(out, "stream=codec_name,sample_rate,channels", "a"), "aac\n22050\n2");
            EXPECT_TRUE(DecodesCleanly(out));
        }
        // No work file is left beside it.
        EXPECT_NE(access((clips::Dir() + ".out-" + c.name + ".mp4.finishing.mp4").c_str(), F_OK), 0);
    }
    EXPECT_LT(Writer_Packet::CopyToOrdinary(clips::Dir() + "no-such.mp4", clips::Dir() + "never.mp4"), 0);
}

TEST(RecordingMarker, SaysWhoWritesSinceWhenAndIsHeldWhileItsWriterLives)
{
    const std::string recording = clips::Dir() + "rec.mp4";
    const std::string marker = RecordingMarker::PathFor(recording);
    EXPECT_EQ(RecordingMarker::RecordingOf(marker), recording);
    // None of these is a marker name: another ending, the ending with no name before it, a longer
    // ending, nothing at all.
    for (const char* notMarker : {"rec.mp4", ".recording", "rec.recordings", ""})
        EXPECT_EQ(RecordingMarker::RecordingOf(notMarker), "") << notMarker;
    {
        RecordingMarker m;
        std::string error;
        ASSERT_TRUE(m.Create(recording, &error)) << error;
        // Refused even inside the writer's own process. A lock that belongs to the process, as
        // with fcntl, would let this call through.
        EXPECT_EQ(RecordingMarker::Hold(marker), -1) << "held by its writer";
        RecordingMarker::Info info;
        ASSERT_TRUE(RecordingMarker::Read(marker, &info));
        EXPECT_EQ(info.pid, getpid());
        EXPECT_EQ(info.folder, GetExeDirA());
        EXPECT_TRUE(std::regex_match(info.started, std::regex("[0-9]{8}_[0-9]{6}"))) << info.started;
    } // the writer goes without ending the recording: the marker stays, free
    // Hold gives a descriptor that the caller owns; until it is closed the marker counts as held.
    const int fd = RecordingMarker::Hold(marker);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        RecordingMarker m;
        // Create takes over the marker left behind above. The error text is optional.
        ASSERT_TRUE(m.Create(recording, nullptr));
        m.Remove();
        EXPECT_FALSE(m.Active());
    }
    EXPECT_NE(access(marker.c_str(), F_OK), 0);
    // -1 stands for a missing marker as well as for a held one.
    EXPECT_EQ(RecordingMarker::Hold(marker), -1);
    RecordingMarker m;
    // Create does not make missing folders.
    EXPECT_FALSE(m.Create(clips::Dir() + "missing/dir/rec.mp4", nullptr));
}
