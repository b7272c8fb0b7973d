/*
 * Makes the media files the tests read, by running the ffmpeg and ffprobe tools. Make and MakeClip
 * build the argument lists, Ffmpeg runs them, and Probe and CountOf read facts back from a
 * finished file. The named clips go through Make, which keeps one result per name for the life of
 * the program. They all lie in the folder from Dir, which appears on first use and is deleted when
 * the program exits.
 */
#include "MediaClips.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "process/Process.h"
#include "tests/support/RunProgram.h"

namespace clips {

namespace {

// The folder lives as long as the test program and is removed with it.
struct ClipFolder {
    // Ends with a slash, so a file name can be appended directly.
    std::string path;
    ClipFolder()
    {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::path(plat::SelfExePath()).parent_path();
        // The process number keeps test programs that run at the same time out of each other's
        // folders.
        std::filesystem::path d = base / ("media_clips_" + std::to_string(getpid()));
        std::filesystem::create_directories(d, ec);
        path = d.string() + "/";
    }
    ~ClipFolder()
    {
        // With this variable set to anything, the clips stay on disk for inspection.
        if (std::getenv("TAV_KEEP_CLIPS"))
            return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

const std::string& Dir()
{
    // Built at the first call and destroyed at normal program exit, which is when the clips are
    // removed.
    static const ClipFolder folder;
    return folder.path;
}

int Run(const std::vector<std::string>& argv, std::string* output)
{
    return test_support::RunProgram(argv, output);
}

// Tries the PATH folders in order and takes the first executable match. For
// "/usr/local/bin:/usr/bin" the first end is 14 and the next start 15; after the last folder start
// passes the string's size and the loop ends. Without a match the caller still gets a path, and
// running it is what fails.
std::string Tool(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string cand = dirs.substr(start, end - start) + "/" + name;
        if (access(cand.c_str(), X_OK) == 0)
            return cand;
        start = end + 1;
    }
    return "/usr/bin/" + name;
}

bool Ffmpeg(const std::vector<std::string>& args)
{
    // -y overwrites without asking and -nostdin keeps the tool from reading the test's own input,
    // so a run can never wait for an answer.
    std::vector<std::string> argv = {Tool("ffmpeg"), "-y", "-nostdin", "-loglevel", "error"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    const int rc = Run(argv, &out);
    if (rc != 0)
        fprintf(stderr, "ffmpeg failed (%d): %s\n", rc, out.c_str());
    return rc == 0;
}

// The output format drops section wrappers and key names, leaving bare values, one to a line. The
// exit code is not looked at, so a failed probe shows only in the returned text.
std::string Probe(const std::string& path, const std::string& entries, const std::string& select)
{
    std::vector<std::string> argv = {Tool("ffprobe"),    "-v", "error", "-show_entries", entries, "-of",
                                     "default=nw=1:nk=1"};
    if (!select.empty()) {
        argv.push_back("-select_streams");
        argv.push_back(select);
    }
    argv.push_back(path);
    std::string out;
    Run(argv, &out);
    // Without the trailing line ends a single value can be compared directly.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

std::string Make(const std::string& name, const std::vector<std::string>& args)
{
    static std::map<std::string, std::string> made;
    // The name alone is the key: a second call with the same name gets the first clip, even if its
    // args differ.
    auto it = made.find(name);
    if (it != made.end())
        return it->second;
    const std::string path = Dir() + name;
    std::vector<std::string> all = args;
    all.push_back(path);
    const std::string result = Ffmpeg(all) ? path : std::string();
    // A failure is remembered too, as an empty path, so a clip that cannot be made is not tried
    // again by each test.
    made[name] = result;
    return result;
}

bool MakeClip(const std::string& path, const Spec& s)
{
    std::ostringstream video;
    // A bare source name needs "=" before its first option, one that has options needs ":". So
    // "testsrc" becomes "testsrc=size=160x120:rate=10:duration=2", and "color=c=0x808080" goes on
    // with ":size=".
    video << s.picture << (s.picture.find('=') == std::string::npos ? "=" : ":") << "size=" << s.width << "x"
          << s.height << ":rate=" << s.rate << ":duration=" << s.seconds;
    std::ostringstream sound;
    if (s.sound.empty())
        sound << "sine=frequency=" << s.frequency << ":sample_rate=" << s.sampleRate;
    else
        sound << s.sound;
    // Always joined with ":", so a sound source set in the spec must already carry at least one
    // option.
    sound << ":duration=" << (s.soundSeconds > 0 ? s.soundSeconds : s.seconds);
    std::vector<std::string> a{"-f", "lavfi", "-i", video.str()};
    if (!s.acodec.empty())
        a.insert(a.end(), {"-f", "lavfi", "-i", sound.str()});
    // Input 0 is the picture and input 1, when there is one, the sound; the -map arguments depend
    // on that order.
    a.insert(a.end(), {"-map", "0:v", "-c:v", s.vcodec, "-pix_fmt", s.pixFmt});
    if (s.lossless)
        a.insert(a.end(), {"-qp", "0"});
    else if (s.vcodec == "libx264")
        a.insert(a.end(), {"-preset", "ultrafast"});
    if (!s.acodec.empty())
        a.insert(a.end(), {"-map", "1:a", "-c:a", s.acodec, "-ac", std::to_string(s.channels), "-ar",
                           std::to_string(s.sampleRate)});
    // The prefix keeps a path with a colon from being read as a protocol. The check after the run
    // uses the plain path, as the file system knows no prefix.
    a.push_back("file:" + path);
    return Ffmpeg(a) && access(path.c_str(), F_OK) == 0;
}

// clang-format off
std::string AvClip()
{
    // A key frame every second, exactly.
    return Make("av.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2",
                           "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-ac", "2",
                           "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                           "-x264-params", "keyint=25:min-keyint=25:scenecut=0",
                           "-c:a", "aac", "-b:a", "64k", "-shortest"});
}

std::string OddSizeClip()
{
    // 166 and 94 are even, as yuv420p needs, but no multiples of 16, so code that assumes lines
    // without padding shows itself.
    return Make("odd.mp4", {"-f", "lavfi", "-i", "testsrc=size=166x94:rate=25:duration=1",
                            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=1", "-ac", "1",
                            "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                            "-x264-params", "keyint=25:min-keyint=25:scenecut=0",
                            "-c:a", "aac", "-shortest"});
}

std::string SubtitleClip()
{
    const std::string srt = Dir() + "text.srt";
    if (FILE* f = std::fopen(srt.c_str(), "w")) {
        // Four lines a second, each 200 ms long with a 50 ms gap. For i = 5 the times are
        // 00:00:01,250 to 00:00:01,450, and the eighth line ends at 1.950 s, within the two
        // seconds of the clip.
        for (int i = 0; i < 8; ++i)
            std::fprintf(f, "%d\n00:00:0%d,%03d --> 00:00:0%d,%03d\nline %d\n\n", i + 1, i / 4, (i % 4) * 250,
                         i / 4, (i % 4) * 250 + 200, i);
        std::fclose(f);
    }
    // The text stream comes first, before the two that are chosen.
    return Make("subs.mp4", {"-i", srt,
                             "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2",
                             "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2",
                             "-map", "0", "-map", "1", "-map", "2", "-c:s", "mov_text",
                             "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                             "-c:a", "aac", "-t", "2"});
}
// clang-format on

int CountOf(const std::string& path, const std::string& stream, bool frames)
{
    // Counting frames decodes the stream, counting packets only reads it, so the two can differ
    // for a damaged file. Output without a number, as for a missing stream, counts as 0.
    std::vector<std::string> argv = {Tool("ffprobe"), "-v", "error", "-select_streams", stream};
    if (frames)
        argv.insert(argv.end(), {"-count_frames", "-show_entries", "stream=nb_read_frames"});
    else
        argv.insert(argv.end(), {"-count_packets", "-show_entries", "stream=nb_read_packets"});
    argv.insert(argv.end(), {"-of", "default=nw=1:nk=1", path});
    std::string out;
    Run(argv, &out);
    return std::atoi(out.c_str());
}

std::string VideoOnlyClip()
{
    return Make("video.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-c:v", "libx264",
                              "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

std::string AudioOnlyClip()
{
    return Make("audio.m4a", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1", "-c:a", "aac"});
}

std::string MkvClip()
{
    return Make("clip.mkv",
                {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25:duration=1", "-f", "lavfi", "-i",
                 "sine=frequency=440:sample_rate=22050:duration=1", "-c:v", "mjpeg", "-c:a", "pcm_s16le", "-shortest"});
}

} // namespace clips

extern "C" {
#include <libavutil/log.h>
}

namespace {
// The libraries' progress lines would drown the test output.
const int kQuiet = (av_log_set_level(AV_LOG_ERROR), 0);
} // namespace
