/*
 * Reduces sound to one peak per waveform column, taken from the first channel and kept on a 16-bit
 * scale. PeakAccumulator does the reduction; it is fed decoded frames by PeaksFromVideo or raw PCM
 * blocks by PeaksFromWav, and Finish then gives the list its final length. VideoPeaks puts a disk
 * cache in front of the video route: it tries the stored peaks, decodes only when they do not fit
 * the file, and stores the new result. The WAV route does not touch the cache.
 */
#include "WavePeaks.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CodeBase.h"
#include "PathUtil.h"
#include "PreviewMath.h"
#include "Reader.h"

PeakAccumulator::PeakAccumulator(int rate, int channels)
    : rate_(rate), channels_(channels), perColumn_(preview::FramesPerColumn(rate, channels))
{
}

// Works in int, so the lowest sample, -32768, gives a peak of 32768. The column closes as soon as
// it holds perColumn_ samples, and the next starts from 0.
inline void PeakAccumulator::Add(int s)
{
    const int a = s < 0 ? -s : s;
    if (a > peak_)
        peak_ = a;
    if (++inColumn_ == perColumn_) {
        peaks_.push_back(peak_);
        peak_ = 0;
        inColumn_ = 0;
    }
}

void PeakAccumulator::AddS16(const int16_t* s, long frames)
{
    if (perColumn_ <= 0)
        return;
    // Samples are interleaved, so stepping by channels_ stays on the first channel.
    for (long i = 0; i < frames; ++i)
        Add(s[i * channels_]);
    total_ += frames;
}

namespace {
inline int FromFloat(double x)
{
    // As the library's float to 16-bit conversion rounds.
    const long v = std::lrint(x * 32768.0);
    // Full scale 1.0 becomes 32768, one more than 16 bits hold, and is cut to 32767; -1.0 fits as
    // -32768.
    return static_cast<int>(std::clamp(v, -32768L, 32767L));
}
} // namespace

void PeakAccumulator::AddFrame(const AVFrame* f)
{
    if (!f || perColumn_ <= 0 || f->nb_samples <= 0)
        return;
    const auto fmt = static_cast<AVSampleFormat>(f->format);
    const int n = f->nb_samples;
    const bool planar = av_sample_fmt_is_planar(fmt);
    // A planar frame has a plane for each channel, so the first plane is read without gaps; a
    // packed one needs steps over the other channels.
    const int stride = planar ? 1 : f->ch_layout.nb_channels;
    const uint8_t* d = f->extended_data[0];
    // The packed name of the format lets one case serve both layouts, since stride already covers
    // the difference.
    switch (av_get_packed_sample_fmt(fmt)) {
    case AV_SAMPLE_FMT_S16:
        for (int i = 0; i < n; ++i)
            Add(reinterpret_cast<const int16_t*>(d)[i * stride]);
        break;
    case AV_SAMPLE_FMT_FLT:
        for (int i = 0; i < n; ++i)
            Add(FromFloat(reinterpret_cast<const float*>(d)[i * stride]));
        break;
    case AV_SAMPLE_FMT_DBL:
        for (int i = 0; i < n; ++i)
            Add(FromFloat(reinterpret_cast<const double*>(d)[i * stride]));
        break;
    case AV_SAMPLE_FMT_S32:
        for (int i = 0; i < n; ++i)
            Add(reinterpret_cast<const int32_t*>(d)[i * stride] >> 16);
        break;
    case AV_SAMPLE_FMT_U8:
        // Unsigned 8-bit sound is silent at 128: 128 gives 0, 0 gives -32768 and 255 gives 32512.
        for (int i = 0; i < n; ++i)
            Add((static_cast<int>(d[i * stride]) - 128) << 8);
        break;
    default:
        // Leaves before the total is raised, so a frame in another format adds neither peaks nor
        // length.
        return;
    }
    total_ += n;
}

std::vector<int> PeakAccumulator::Finish() const
{
    std::vector<int> out = peaks_;
    // The length follows the total number of samples, not the columns filled. The peak of an
    // unfinished column is not in peaks_, so a column added here reads 0.
    out.resize(static_cast<std::size_t>(preview::ColumnCount(total_, rate_)), 0);
    return out;
}

namespace preview {

bool PeaksFromVideo(const QString& path, std::vector<int>* peaks, QString* error, const std::atomic<bool>* stop)
{
    peaks->clear();
    Reader reader;
    if (reader.Open(path.toStdString()) < 0 || !reader.fmtCtx) {
        if (error)
            *error = QStringLiteral("cannot open %1").arg(path);
        return false;
    }
    // A video without sound is a success with an empty list, not an error.
    if (!reader.audioStream)
        return true;
    // Only the sound packets are read: the demuxer skips the rest.
    for (unsigned i = 0; i < reader.fmtCtx->nb_streams; ++i)
        reader.fmtCtx->streams[i]->discard =
            static_cast<int>(i) == reader.audioIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    Decoder decoder;
    if (decoder.Open(reader.audioStream->codecpar, reader.audioStream->time_base) < 0) {
        if (error)
            *error = QStringLiteral("cannot decode the sound of %1").arg(path);
        return false;
    }
    PeakAccumulator acc(decoder.ctx->sample_rate, std::max(1, decoder.ctx->ch_layout.nb_channels));
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool stopped = false;
    // A packet can hold more than one frame, so whatever remains after the first is fetched before
    // the next packet is read.
    auto take = [&] {
        while (decoder.Receive(frame) == CODE_FRAME)
            acc.AddFrame(frame);
    };
    while (av_read_frame(reader.fmtCtx, pkt) >= 0) {
        if (pkt->stream_index == reader.audioIndex) {
            if (decoder.Decode(pkt, frame) == CODE_FRAME)
                acc.AddFrame(frame);
            take();
        }
        av_packet_unref(pkt);
        if (stop && stop->load()) {
            stopped = true;
            break;
        }
    }
    if (!stopped) {
        // At the end of the file the decoder may still hold frames; without this step the last
        // sound would be lost. A stopped run skips it because its result is dropped.
        while (decoder.Decode(nullptr, frame) == CODE_FRAME)
            acc.AddFrame(frame);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    // A stop returns false with peaks empty and error untouched, which lets a caller tell it from
    // a failure.
    if (stopped)
        return false;
    *peaks = acc.Finish();
    return true;
}

namespace {

uint32_t Le32(const uint8_t* p)
{
    // The top byte is widened to unsigned first: as an int, a value of 128 or more shifted by 24
    // would reach the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

bool Fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// Walks the chunks in file order until the sound data, skipping unknown ones. The format has to
// come first, because the accumulator needs the rate and channels.
bool PeaksFromWav(const QString& path, std::vector<int>* peaks, QString* error)
{
    peaks->clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Fail(error, QStringLiteral("cannot open %1").arg(path));
    uint8_t head[12];
    if (f.read(reinterpret_cast<char*>(head), 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return Fail(error, QStringLiteral("%1 is not a WAV file").arg(path));
    int channels = 0;
    int rate = 0;
    bool haveFormat = false;
    const qint64 fileSize = f.size();
    while (true) {
        uint8_t ch[8];
        if (f.read(reinterpret_cast<char*>(ch), 8) != 8)
            return Fail(error, QStringLiteral("%1 has no sound data").arg(path));
        // Held in 64 bits, so a size above 2 GB stays positive in the sums below.
        const qint64 size = Le32(ch + 4);
        if (std::memcmp(ch, "fmt ", 4) == 0) {
            // The fields read below reach up to byte 15, so 16 bytes are the least that will do.
            if (size < 16 || size > 4096)
                return Fail(error, QStringLiteral("%1 has a damaged format").arg(path));
            QByteArray fmt = f.read(size);
            if (fmt.size() != size)
                return Fail(error, QStringLiteral("%1 is cut short").arg(path));
            const auto* p = reinterpret_cast<const uint8_t*>(fmt.constData());
            channels = Le16(p + 2);
            rate = static_cast<int>(Le32(p + 4));
            const int align = Le16(p + 12);
            const int bits = Le16(p + 14);
            // The reading loop takes a sample frame as channels * 2 bytes, so a format with any
            // other alignment is refused.
            if (Le16(p) != 1 || bits != 16 || channels < 1 || channels > 16 || rate < 1 || rate > 384000 ||
                align != channels * 2)
                return Fail(error, QStringLiteral("%1 is not 16-bit PCM").arg(path));
            haveFormat = true;
            if ((size & 1) && !f.seek(f.pos() + 1))
                return Fail(error, QStringLiteral("%1 is cut short").arg(path));
            continue;
        }
        if (std::memcmp(ch, "data", 4) == 0) {
            if (!haveFormat)
                return Fail(error, QStringLiteral("%1 has no format").arg(path));
            // A size beyond the file is read as far as the file goes.
            qint64 left = std::min(size, fileSize - f.pos());
            PeakAccumulator acc(rate, channels);
            // Rounded down to whole sample frames so that no block splits one: with 6 channels a
            // frame is 12 bytes and the block 65532.
            const qint64 block = 65536 - 65536 % (channels * 2);
            std::vector<int16_t> buf(static_cast<std::size_t>(block / 2));
            // Stops when less than one sample frame is left, so a cut-off tail is ignored.
            while (left >= channels * 2) {
                const qint64 want = std::min(block, left - left % (channels * 2));
                const qint64 got = f.read(reinterpret_cast<char*>(buf.data()), want);
                if (got <= 0)
                    break;
                acc.AddS16(buf.data(), static_cast<long>(got / (channels * 2)));
                left -= got;
            }
            *peaks = acc.Finish();
            return true;
        }
        // Chunks are padded to an even size.
        if (!f.seek(f.pos() + size + (size & 1)))
            return Fail(error, QStringLiteral("%1 is cut short").arg(path));
    }
}

namespace {

// Size and modification time are part of the key, so an edited file no longer matches its old
// peaks.
QString CacheKey(const QString& path)
{
    const QFileInfo fi(path);
    return fi.absoluteFilePath() + QLatin1Char('\n') + QString::number(fi.size()) + QLatin1Char('\n') +
           QString::number(fi.lastModified().toMSecsSinceEpoch());
}

QString CacheFile(const QString& key)
{
    // Hashing gives a file name of fixed length without path separators, whatever the key
    // contains.
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return GetTempDir() + QStringLiteral("peaks-") + QString::fromLatin1(hash) + QStringLiteral(".bin");
}

constexpr quint32 kMagic = 0x4B455050; // "PPEK"
// Raise this when the layout or the way peaks are computed changes, or older cache files will
// still be accepted.
constexpr quint32 kVersion = 1;
constexpr quint32 kMaxColumns = 10 * 3600 * 24; // a day of sound

// Depends on the order of the values as well as on their size; overflow wraps, as the type is
// unsigned. Storing and loading must both use it unchanged.
quint32 Checksum(const std::vector<int>& peaks)
{
    quint32 h = 2166136261u;
    for (int v : peaks) {
        h ^= static_cast<quint32>(v);
        h *= 16777619u;
    }
    return h;
}

} // namespace

// Leaves peaks as it was unless the whole file passes its checks.
bool LoadCachedPeaks(const QString& path, std::vector<int>* peaks)
{
    const QString key = CacheKey(path);
    QFile f(CacheFile(key));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&f);
    quint32 magic = 0, version = 0, count = 0, sum = 0;
    QString storedKey;
    in >> magic >> version >> storedKey >> count;
    // The full key is compared as well as the hashed name, and the count is limited before memory
    // is reserved for it.
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion || storedKey != key ||
        count > kMaxColumns)
        return false;
    std::vector<int> p(count);
    for (quint32 i = 0; i < count; ++i) {
        qint32 v = 0;
        in >> v;
        // 32768 is allowed because it is the peak of sample -32768. In a file cut short the reads
        // give 0, which passes here and is caught by the status test after the loop.
        if (v < 0 || v > 32768)
            return false;
        p[i] = v;
    }
    in >> sum;
    if (in.status() != QDataStream::Ok || sum != Checksum(p) || !in.atEnd())
        return false;
    *peaks = std::move(p);
    return true;
}

void StoreCachedPeaks(const QString& path, const std::vector<int>& peaks)
{
    const QString key = CacheKey(path);
    // The cache file is replaced only on commit, so a reader does not meet a half-written one.
    // Failures are silent because the caller already has its peaks.
    QSaveFile f(CacheFile(key));
    if (!f.open(QIODevice::WriteOnly))
        return;
    QDataStream out(&f);
    out << kMagic << kVersion << key << static_cast<quint32>(peaks.size());
    for (int v : peaks)
        out << static_cast<qint32>(v);
    out << Checksum(peaks);
    f.commit();
}

bool VideoPeaks(const QString& path, std::vector<int>* peaks, QString* error, const std::atomic<bool>* stop)
{
    if (LoadCachedPeaks(path, peaks))
        return true;
    // A failed or stopped run returns before the store, so partial peaks never reach the cache.
    // The empty list of a silent video is stored like any other.
    if (!PeaksFromVideo(path, peaks, error, stop))
        return false;
    StoreCachedPeaks(path, *peaks);
    return true;
}

} // namespace preview
