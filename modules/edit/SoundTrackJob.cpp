#include "SoundTrackJob.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "SoundTrackFiles.h"
#include "ToolRunner.h"

SampleSource::~SampleSource()
{
    if (file_)
        std::fclose(file_);
}

bool SampleSource::Open(const std::string& path, bool loop)
{
    loop_ = loop;
    file_ = std::fopen(path.c_str(), "rb");
    return file_ != nullptr;
}

bool SampleSource::Read(std::int16_t* out, std::size_t count)
{
    if (!file_)
        return false;
    bool rewound = false;
    while (count > 0) {
        const std::size_t got = std::fread(out, sizeof(std::int16_t), count, file_);
        if (std::ferror(file_))
            return false;
        out += got;
        count -= got;
        if (count == 0)
            break;
        if (!loop_ || (got == 0 && rewound)) {
            std::fill(out, out + count, std::int16_t(0));
            break;
        }
        std::rewind(file_);
        rewound = got == 0;
    }
    return true;
}

SampleSpan Overlap(std::int64_t blockStart, std::size_t count, std::int64_t begin, std::int64_t end)
{
    const std::int64_t blockEnd = blockStart + static_cast<std::int64_t>(count) * 2;
    const std::int64_t from = std::max(blockStart, begin);
    const std::int64_t to = std::min(blockEnd, end);
    if (to <= from)
        return {};
    return {static_cast<std::size_t>((from - blockStart) / 2), static_cast<std::size_t>((to - from + 1) / 2)};
}

int SoundTrackJob::Run()
{
    reporter.Begin();
    reporter.Complete(Work());
    return 0;
}

bool SoundTrackJob::Work()
{
    TempFiles temp;
    const std::string track = temp.Make(".raw");
    const std::string other = temp.Make(".raw");
    if (RunFFmpeg(tool::RawMonoArgs(video_, trackPercent_, track)) != 0 || FileBytes(track) <= 0)
        return false;
    reporter.Report(20);
    if (RunFFmpeg(tool::RawMonoArgs(other_, otherPercent_, other)) != 0 || FileBytes(other) <= 0)
        return false;
    reporter.Report(40);

    const std::int64_t trackBytes = FileBytes(track) / 2 * 2;
    Plan(trackBytes, FileBytes(other) / 2 * 2);
    PendingOutput mixed(mixedWav_);
    {
        StereoWavWriter writer;
        SampleSource in;
        SampleSource second;
        if (!writer.Open(mixed.TempPath(), trackBytes / 2) || !in.Open(track, false) ||
            !second.Open(other, LoopOther()))
            return false;
        std::vector<std::int16_t> block(8192);
        for (std::int64_t pos = 0; pos < trackBytes;) {
            const auto n = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(block.size()), (trackBytes - pos) / 2));
            if (!in.Read(block.data(), n) || !Edit(pos, block.data(), n, second) || !writer.WriteMono(block.data(), n))
                return false;
            pos += static_cast<std::int64_t>(n) * 2;
        }
        if (!writer.Close())
            return false;
    }
    reporter.Report(60);

    PendingOutput out(dst_);
    if (RunFFmpeg(tool::MuxWavArgs(video_, mixed.TempPath(), out.TempPath())) != 0)
        return false;
    reporter.Report(100);
    if (!mixed.Commit())
        return false;
    if (out.Commit())
        return true;
    std::remove(mixedWav_.c_str());
    return false;
}
