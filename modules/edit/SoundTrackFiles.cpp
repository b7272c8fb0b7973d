/*
 * Hands out temporary file names and streams mono samples into a stereo WAV file. The writer is
 * used as Open, then WriteMono for each block, then Close: Open writes a 44-byte header, WriteMono
 * counts left_ down and written_ up, and Close checks the promised length or patches the sizes. A
 * failed write leaves ok_ false, so later calls fail as well.
 */
#include "SoundTrackFiles.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "PathUtil.h"

namespace fs = std::filesystem;

TempFiles::~TempFiles()
{
    for (const auto& p : paths_) {
        // The error_code overload reports instead of throwing, which a destructor must not do.
        std::error_code ec;
        fs::remove(p, ec);
    }
}

std::string TempFiles::Make(const std::string& ext)
{
    paths_.push_back(GetTempDirA() + NewGuidStringA() + ext);
    return paths_.back();
}

void TempFiles::Remove(const std::string& path)
{
    std::error_code ec;
    // The name stays in paths_; removing a missing file again in the destructor does nothing.
    fs::remove(path, ec);
}

namespace {
void Put16(unsigned char*& p, unsigned v)
{
    *p++ = static_cast<unsigned char>(v);
    *p++ = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char*& p, std::uint32_t v)
{
    Put16(p, v & 0xFFFF);
    Put16(p, v >> 16);
}
} // namespace

StereoWavWriter::~StereoWavWriter()
{
    if (file_)
        std::fclose(file_);
}

bool StereoWavWriter::Open(const std::string& path, std::int64_t frames)
{
    unknown_ = frames < 0;
    written_ = 0;
    const std::int64_t dataBytes = unknown_ ? 0 : frames * 4;
    // RIFF sizes are 32 bits wide, and the first counts the 36 header bytes after itself plus the
    // data.
    if (dataBytes > 0xFFFFFFFFLL - 36)
        return false;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_)
        return false;
    unsigned char h[44];
    unsigned char* p = h;
    std::memcpy(p, "RIFF", 4);
    p += 4;
    Put32(p, static_cast<std::uint32_t>(36 + dataBytes));
    std::memcpy(p, "WAVEfmt ", 8);
    p += 8;
    Put32(p, 16);
    Put16(p, 1);             // PCM
    Put16(p, 2);             // channels
    Put32(p, kEditRate);     // samples per second
    Put32(p, kEditRate * 4); // bytes per second
    Put16(p, 4);             // block align
    Put16(p, 16);            // bits per sample
    std::memcpy(p, "data", 4);
    p += 4;
    Put32(p, static_cast<std::uint32_t>(dataBytes));
    // An unknown length may reach 1073741814 frames, the most whose sizes still fit the header.
    left_ = unknown_ ? (0xFFFFFFFFLL - 36) / 4 : frames;
    ok_ = std::fwrite(h, 1, sizeof h, file_) == sizeof h;
    return ok_;
}

bool StereoWavWriter::WriteMono(const std::int16_t* samples, std::size_t count)
{
    if (!file_ || !ok_ || static_cast<std::int64_t>(count) > left_)
        return ok_ = false;
    buffer_.resize(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        buffer_[2 * i] = samples[i]; // little-endian, as the file wants
        buffer_[2 * i + 1] = samples[i];
    }
    ok_ = std::fwrite(buffer_.data(), sizeof(std::int16_t), buffer_.size(), file_) == buffer_.size();
    left_ -= static_cast<std::int64_t>(count);
    written_ += static_cast<std::int64_t>(count);
    return ok_;
}

bool StereoWavWriter::Close()
{
    if (!file_)
        return false;
    // After 100 frames, offset 4 gets 436 and offset 40 gets 400; left_ is then cleared, as no
    // count was promised.
    if (unknown_ && ok_) {
        unsigned char size[4];
        unsigned char* p = size;
        Put32(p, static_cast<std::uint32_t>(36 + written_ * 4));
        ok_ = std::fseek(file_, 4, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file_) == 4;
        p = size;
        Put32(p, static_cast<std::uint32_t>(written_ * 4));
        ok_ = ok_ && std::fseek(file_, 40, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file_) == 4;
        left_ = 0;
    }
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok_ && closed && left_ == 0;
}
