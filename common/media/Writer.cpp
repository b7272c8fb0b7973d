/*
 * Writes one media file through libavformat, either over the library's own file access or, after
 * SetGrowing, over a descriptor this class opens and syncs itself. The calls go Open, AddStream,
 * WriteHeader, WritePacket, WriteTrailer. headerWritten gates the packets and the trailer, and fd_
 * tells CloseFile which of the two kinds of output it has to take down.
 */
#include "Writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
constexpr int kIoBufferBytes = 64 * 1024;
}

// Writes no trailer: a file whose WriteTrailer was not called stays unfinished. The output is
// closed first because CloseFile reaches it through fmtCtx.
Writer::~Writer()
{
    CloseFile();
    avformat_free_context(fmtCtx);
}

// Goes by muxer name, not by extension: a .m4a file, for one, gets the ipod muxer.
bool Writer::IsMp4Family(const AVOutputFormat* format)
{
    if (!format || !format->name)
        return false;
    for (const char* n : {"mp4", "mov", "ipod", "3gp", "3g2", "psp", "ismv", "f4v"})
        if (std::strcmp(format->name, n) == 0)
            return true;
    return false;
}

// Can be called again: both ways leave pb null, so a second call finds nothing to close.
void Writer::CloseFile()
{
    if (fd_ >= 0) {
        if (fmtCtx && fmtCtx->pb) {
            avio_flush(fmtCtx->pb);
            // avio_context_free leaves the buffer alone, and the library may have swapped the one
            // given at the start, so the current one is freed here.
            av_freep(&fmtCtx->pb->buffer);
            avio_context_free(&fmtCtx->pb);
        }
        fdatasync(fd_);
        close(fd_);
        fd_ = -1;
        return;
    }
    if (fmtCtx && outFmt && !(outFmt->flags & AVFMT_NOFILE) && fmtCtx->pb)
        avio_closep(&fmtCtx->pb);
}

int Writer::Open(std::string p)
{
    if (fmtCtx)
        return AVERROR(EINVAL); // one file per writer
    const int r = avformat_alloc_output_context2(&fmtCtx, nullptr, nullptr, p.c_str());
    if (r < 0 || !fmtCtx) {
        fmtCtx = nullptr;
        return r < 0 ? r : AVERROR_MUXER_NOT_FOUND;
    }
    outFmt = fmtCtx->oformat;
    // A muxer that opens its file again (the index moved to the front) does
    // so by this name: a local file, whatever the name holds.
    av_free(fmtCtx->url);
    fmtCtx->url = av_strdup(("file:" + p).c_str());
    fmtCtx->protocol_whitelist = av_strdup("file");
    path = std::move(p);
    return 0;
}

void Writer::AddStream(AVStream** out, bool audio)
{
    if (out)
        *out = nullptr;
    if (!fmtCtx)
        return;
    AVStream* st = avformat_new_stream(fmtCtx, nullptr);
    if (!st)
        return;
    st->id = st->index;
    st->codecpar->codec_type = audio ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO;
    st->codecpar->codec_id = audio ? outFmt->audio_codec : outFmt->video_codec;
    if (out)
        *out = st;
}

void Writer::SetGrowing(double syncSeconds)
{
    growing_ = true;
    // Zero, a negative value or NaN falls back to 5 seconds.
    syncSeconds_ = syncSeconds > 0 ? syncSeconds : 5.0;
}

int Writer::WriteOut(void* opaque, uint8_t* data, int size)
{
    auto* w = static_cast<Writer*>(opaque);
    int done = 0;
    while (done < size) {
        const ssize_t n = write(w->fd_, data + done, static_cast<std::size_t>(size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return AVERROR(errno);
        }
        done += static_cast<int>(n);
    }
    const auto now = std::chrono::steady_clock::now();
    // Looked at after the write, so a sync takes in the bytes just written. With 5 seconds, a
    // write 3 seconds after the last sync does not sync and one after 6 does.
    if (now - w->lastSync_ >= std::chrono::duration<double>(w->syncSeconds_)) {
        fdatasync(w->fd_);
        w->lastSync_ = now;
    }
    return size;
}

int64_t Writer::SeekOut(void* opaque, int64_t offset, int whence)
{
    auto* w = static_cast<Writer*>(opaque);
    // AVSEEK_SIZE asks for the file's size and must not move the position.
    if (whence & AVSEEK_SIZE) {
        struct stat st {};
        return fstat(w->fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is the library's own flag and means nothing to lseek, so it is masked out.
    const off_t r = lseek(w->fd_, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return r < 0 ? AVERROR(errno) : static_cast<int64_t>(r);
}

// Our own descriptor under the muxer, so the data can be synced to the disk.
int Writer::OpenGrowingFile()
{
    fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0)
        return AVERROR(errno);
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    AVIOContext* pb =
        buffer ? avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, &Writer::WriteOut, &Writer::SeekOut)
               : nullptr;
    if (!pb) {
        av_free(buffer);
        close(fd_);
        fd_ = -1;
        return AVERROR(ENOMEM);
    }
    fmtCtx->pb = pb;
    // Tells the library that pb is not its own to close; CloseFile does that.
    fmtCtx->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Every fragment goes to the kernel as soon as the muxer has it.
    fmtCtx->flush_packets = 1;
    lastSync_ = std::chrono::steady_clock::now();
    return 0;
}

int Writer::WriteHeader(AVDictionary** options)
{
    if (!fmtCtx)
        return AVERROR(EINVAL);
    if (headerWritten)
        return 0;
    if (av_log_get_level() >= AV_LOG_VERBOSE)
        av_dump_format(fmtCtx, 0, path.c_str(), 1);
    // A copy, since avformat_write_header swaps the dictionary for one with the options it did not
    // use; the caller's stays as it was.
    AVDictionary* muxOpts = nullptr;
    if (options && *options)
        av_dict_copy(&muxOpts, *options, 0);
    if (growing_ && !(outFmt->flags & AVFMT_NOFILE)) {
        const int r = OpenGrowingFile();
        if (r < 0) {
            av_dict_free(&muxOpts);
            return r;
        }
        // The two entries set here replace any the caller passed under the same keys.
        if (IsMp4Family(outFmt)) {
            // An empty index in front and one fragment per key frame or per
            // half second: every complete fragment can be read on its own.
            av_dict_set(&muxOpts, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
            av_dict_set(&muxOpts, "frag_duration", "500000", 0);
        }
    } else if (!(outFmt->flags & AVFMT_NOFILE)) {
        AVDictionary* opts = nullptr;
        av_dict_set(&opts, "protocol_whitelist", "file", 0);
        // "file:" keeps a name with a colon from naming another protocol.
        const std::string url = "file:" + path;
        const int r = avio_open2(&fmtCtx->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, &opts);
        av_dict_free(&opts);
        if (r < 0) {
            av_dict_free(&muxOpts);
            return r;
        }
    }
    int r = avformat_write_header(fmtCtx, &muxOpts);
    av_dict_free(&muxOpts);
    if (r >= 0 && fd_ >= 0) {
        // The header is on the disk before the first picture is taken.
        avio_flush(fmtCtx->pb);
        // EINVAL and EROFS come from targets that cannot be synced, such as special files; they do
        // not fail the header.
        if (fmtCtx->pb->error < 0)
            r = fmtCtx->pb->error;
        else if (fdatasync(fd_) != 0 && errno != EINVAL && errno != EROFS)
            r = AVERROR(errno);
    }
    if (r < 0) {
        CloseFile();
        return r;
    }
    headerWritten = true;
    return 0;
}

int Writer::WriteTrailer()
{
    if (!fmtCtx || !headerWritten)
        return AVERROR(EINVAL);
    int r = av_write_trailer(fmtCtx);
    // From here on WritePacket drops what it gets, and a second WriteTrailer returns EINVAL.
    headerWritten = false;
    if (fmtCtx->pb) {
        avio_flush(fmtCtx->pb);
        // A failed write may show only in pb->error, so it is read before CloseFile frees pb.
        if (fmtCtx->pb->error < 0 && r >= 0)
            r = fmtCtx->pb->error;
    }
    CloseFile();
    return r < 0 ? r : 0;
}

int Writer::WritePacket(AVPacket* pkt)
{
    if (!fmtCtx || !pkt)
        return AVERROR(EINVAL);
    // The packet is emptied here, as av_interleaved_write_frame would do, so the caller can reuse
    // it in both cases.
    if (!headerWritten) {
        av_packet_unref(pkt);
        return 0;
    }
    return av_interleaved_write_frame(fmtCtx, pkt);
}
