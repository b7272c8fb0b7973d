/*
 * Loads a WAV file into two malloc blocks, one for the format record and one for the samples, and
 * saves such a pair back. LoadWavFile opens the file and clears the outputs; LoadWav walks the
 * chunk list, notes where format and samples lie, checks the sizes against the file and fills the
 * outputs only once everything has been read. SaveWavFile builds the header in memory, writes
 * header and samples to a temporary file and renames that over the target.
 */
#include "WavFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "PathUtil.h"

namespace {

// Built byte by byte, so the result does not depend on the machine's byte order or on the
// alignment of p.
DWORD Le32(const BYTE* p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

void PutLe32(std::vector<BYTE>& out, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(BYTE(v >> (8 * i)));
}

void PutTag(std::vector<BYTE>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

// Closes its descriptor when it leaves scope, so LoadWavFile can return from any check. Copying is
// barred, as two owners would close the same number twice.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads exactly n bytes at offset; false on a short read.
bool ReadAt(int fd, std::uint64_t offset, void* buf, size_t n)
{
    auto* p = static_cast<BYTE*>(buf);
    while (n > 0) {
        ssize_t r = pread(fd, p, n, static_cast<off_t>(offset));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<size_t>(r);
        offset += static_cast<std::uint64_t>(r);
    }
    return true;
}

bool WriteAll(int fd, const BYTE* p, size_t n)
{
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

struct Chunk {
    std::uint64_t body = 0; // offset of the chunk's contents
    std::uint64_t size = 0; // declared size
    bool found = false;
};

int LoadWav(int fd, std::uint64_t fileSize, UINT* size, WAVEFORMATEX** fmtOut, BYTE** dataOut)
{
    BYTE head[12];
    if (fileSize < 12 || !ReadAt(fd, 0, head, sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return WAV_ERR_BADFORMAT;
    // A RIFF size beyond the file (a recording cut short) is read as far as
    // the file goes.
    const std::uint64_t riffEnd = std::min<std::uint64_t>(8 + std::uint64_t(Le32(head + 4)), fileSize);

    Chunk fmt, data;
    std::uint64_t pos = 12;
    // The two chunks may come in either order. The walk ends once both are found, and a repeated
    // chunk of the same name is passed over.
    while (pos + 8 <= riffEnd && !(fmt.found && data.found)) {
        BYTE ch[8];
        if (!ReadAt(fd, pos, ch, sizeof ch))
            return WAV_ERR_CANNOTREAD;
        const std::uint64_t len = Le32(ch + 4);
        Chunk* c = std::memcmp(ch, "fmt ", 4) == 0 ? &fmt : std::memcmp(ch, "data", 4) == 0 ? &data : nullptr;
        if (c && !c->found) {
            c->body = pos + 8;
            c->size = len;
            c->found = true;
        }
        // With len 5 at pos 36 the next chunk starts at 36 + 8 + 5 + 1 = 50. The 64-bit sum keeps
        // a huge len from wrapping pos back to an earlier chunk.
        pos += 8 + len + (len & 1); // odd chunks carry a pad byte
    }
    if (!fmt.found || !data.found)
        return WAV_ERR_CHUNKNOTFOUND;
    if (fmt.size < 16)
        return WAV_ERR_BADFORMAT;
    // The format must be whole, unlike the samples, which may be cut short.
    if (fmt.body + fmt.size > fileSize)
        return WAV_ERR_CANNOTREAD;

    WAVEFORMATEX base{};
    if (!ReadAt(fd, fmt.body, &base, 16))
        return WAV_ERR_CANNOTREAD;
    WORD extra = 0;
    // PCM keeps extra at 0 even if its chunk is longer than 16 bytes; other formats carry the
    // count in bytes 16 and 17.
    if (base.wFormatTag != WAVE_FORMAT_PCM) {
        if (fmt.size < 18 || !ReadAt(fd, fmt.body + 16, &extra, 2))
            return WAV_ERR_CANNOTREAD;
        if (std::uint64_t(18) + extra > fmt.size)
            return WAV_ERR_BADFORMAT;
    }
    // Callers divide by these.
    if (base.nChannels == 0 || base.nBlockAlign == 0 || base.nSamplesPerSec == 0)
        return WAV_ERR_BADFORMAT;

    auto* f = static_cast<WAVEFORMATEX*>(std::malloc(sizeof(WAVEFORMATEX) + extra));
    if (!f)
        return WAV_ERR_NOMEM;
    std::memcpy(f, &base, 16);
    f->cbSize = extra;
    if (extra > 0 && !ReadAt(fd, fmt.body + 18, reinterpret_cast<BYTE*>(f) + sizeof(WAVEFORMATEX), extra)) {
        std::free(f);
        return WAV_ERR_BADFORMAT;
    }

    // Never past the end of the file, and only whole sample frames.
    std::uint64_t avail = data.body < fileSize ? std::min(data.size, fileSize - data.body) : 0;
    // 1003 bytes with a block of 4 become 1000.
    avail -= avail % base.nBlockAlign;
    // malloc(0) may return null, which would pass for lack of memory, so an empty chunk still gets
    // a block.
    BYTE* d = static_cast<BYTE*>(std::malloc(avail > 0 ? avail : 1));
    if (!d) {
        std::free(f);
        return WAV_ERR_NOMEM;
    }
    if (avail > 0 && !ReadAt(fd, data.body, d, avail)) {
        std::free(f);
        std::free(d);
        return WAV_ERR_BUFFER;
    }
    *size = static_cast<UINT>(avail);
    *fmtOut = f;
    *dataOut = d;
    return WAV_OK;
}

} // namespace

int LoadWavFile(const QString& path, UINT* size, WAVEFORMATEX** fmt, BYTE** data)
{
    if (!size || !fmt || !data)
        return WAV_ERR_CANNOTOPEN;
    *size = 0;
    *fmt = nullptr;
    *data = nullptr;
    Fd fd(open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return WAV_ERR_CANNOTOPEN;
    struct stat st {};
    // The chunk checks rest on st_size, which says nothing useful for a pipe or a device.
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return WAV_ERR_CANNOTOPEN;
    return LoadWav(fd.get(), static_cast<std::uint64_t>(st.st_size), size, fmt, data);
}

int SaveWavFile(const QString& path, UINT size, DWORD samples, const WAVEFORMATEX* fmt, const BYTE* data)
{
    if (!fmt || (size > 0 && !data))
        return WAV_ERR_BADFORMAT;
    const std::uint64_t fmtLen = fmt->wFormatTag == WAVE_FORMAT_PCM ? 16 : 18 + std::uint64_t(fmt->cbSize);
    // Counts what follows the first 8 bytes of the file. PCM with 5 data bytes gives 4 + 24 + 12 +
    // 14 = 54: the pad byte counts here but not in the data chunk's own size.
    const std::uint64_t riffLen = 4 + (8 + fmtLen) + (8 + 4) + (8 + std::uint64_t(size) + (size & 1));
    if (riffLen > 0xFFFFFFFFull)
        return WAV_ERR_CANNOTWRITE;

    std::vector<BYTE> head;
    head.reserve(64 + fmt->cbSize);
    PutTag(head, "RIFF");
    PutLe32(head, DWORD(riffLen));
    PutTag(head, "WAVE");
    PutTag(head, "fmt ");
    PutLe32(head, DWORD(fmtLen));
    const auto* f = reinterpret_cast<const BYTE*>(fmt);
    // For formats other than PCM the caller's block must hold cbSize bytes behind the record, as
    // LoadWavFile's does. PCM stops before cbSize.
    head.insert(head.end(), f, f + fmtLen); // the extra bytes follow the record
    PutTag(head, "fact");
    PutLe32(head, 4);
    PutLe32(head, samples);
    PutTag(head, "data");
    PutLe32(head, size);

    const QByteArray target = QFile::encodeName(path);
    const std::string temp = target.toStdString() + "." + NewGuidStringA() + ".part";
    // O_EXCL refuses a name that already exists, so no other file is overwritten.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return WAV_ERR_CANNOTWRITE;
    const BYTE pad = 0;
    // fsync comes before the rename; otherwise a power cut could leave the target's name on a file
    // whose bytes never reached the disk.
    bool ok = WriteAll(fd, head.data(), head.size()) && (size == 0 || WriteAll(fd, data, size)) &&
              ((size & 1) == 0 || WriteAll(fd, &pad, 1)) && fsync(fd) == 0;
    // close stands first in the test so that the descriptor is released even when a write has
    // failed.
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), target.constData()) != 0)
        ok = false;
    if (!ok) {
        unlink(temp.c_str());
        return WAV_ERR_CANNOTWRITE;
    }
    return WAV_OK;
}
