/*
 * Writes picture files to a path the caller gives: sound ones, arbitrary bytes, and ones whose
 * headers claim far more pixels than their data holds. The PNG writer assembles the file itself,
 * with zlib packing the rows, Chunk framing the blocks and Crc32 closing them. The other false
 * headers are made by patching a real JPEG or filling in a bare BMP. Writers return false when the
 * file could not be written, so a test can assert that first.
 */
#pragma once
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>

#include <array>
#include <cstdint>

#include <zlib.h>

// Picture files for the tests, good and bad, made on the spot.
namespace picture_files {

// Without a format Qt picks one from the file name's suffix.
inline bool Solid(const QString& path, QSize size, QColor colour, const char* format = nullptr)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    return img.save(path, format, 95);
}

inline bool Bytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Table-driven CRC-32 as PNG requires it: the table is built once on first use, and the register
// starts and ends inverted.
inline std::uint32_t Crc32(const QByteArray& data)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : data)
        c = table[(c ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The length counts the body alone, while the checksum covers type and body. An empty body thus
// gives 12 bytes: length 0, type and checksum.
inline QByteArray Chunk(const char* type, const QByteArray& body)
{
    QByteArray out(4, '\0');
    qToBigEndian<std::uint32_t>(static_cast<std::uint32_t>(body.size()), out.data());
    QByteArray typed = QByteArray(type) + body;
    QByteArray crc(4, '\0');
    qToBigEndian<std::uint32_t>(Crc32(typed), crc.data());
    return out + typed + crc;
}

// A black PNG of any size, written row by row without a picture in memory:
// truecolour, or one-bit greyscale.
inline bool HugePng(const QString& path, int w, int h, bool grey = false)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<std::uint32_t>(static_cast<std::uint32_t>(w), ihdr.data());
    qToBigEndian<std::uint32_t>(static_cast<std::uint32_t>(h), ihdr.data() + 4);
    ihdr[8] = grey ? 1 : 8; // bit depth
    ihdr[9] = grey ? 0 : 2; // greyscale or truecolour
    // A row starts with a filter byte, here 0 for none. One-bit pixels are rounded up to whole
    // bytes, so width 10000 takes 1 + 1250 bytes.
    const QByteArray row(grey ? 1 + (w + 7) / 8 : 1 + 3 * w, '\0');
    QByteArray zlib;
    z_stream z{};
    if (deflateInit(&z, 1) != Z_OK)
        return false;
    QByteArray out(1 << 16, '\0');
    // Runs h + 1 times: the extra pass supplies no input and only finishes the stream.
    for (int y = 0; y <= h; ++y) {
        const bool last = y == h;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        // A full output buffer may mean that more is pending, so deflate is called again until it
        // leaves room.
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            zlib.append(out.constData(), out.size() - static_cast<qsizetype>(z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    const QByteArray png =
        QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", zlib) + Chunk("IEND", QByteArray());
    return Bytes(path, png);
}

// A small JPEG whose frame header claims w x h (its data runs out early).
inline bool LyingJpeg(const QString& path, int w, int h)
{
    QImage img(64, 64, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray data;
    {
        QFile tmp(path);
        if (!img.save(path, "JPEG") || !tmp.open(QIODevice::ReadOnly))
            return false;
        data = tmp.readAll();
    }
    // Finds the baseline frame header. After the two marker bytes come a two-byte length and one
    // precision byte, so height starts at offset 5 and width at 7, both 16-bit big-endian.
    const qsizetype sof = data.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return false;
    qToBigEndian<std::uint16_t>(static_cast<std::uint16_t>(h), data.data() + sof + 5);
    qToBigEndian<std::uint16_t>(static_cast<std::uint16_t>(w), data.data() + sof + 7);
    return Bytes(path, data);
}

// A 24-bit BMP whose header claims w x h over a few bytes of pixels.
inline bool LyingBmp(const QString& path, int w, int h)
{
    // 14 bytes of file header and 40 of info header, then 64 bytes of pixels whatever size is
    // claimed. Fields not set below stay zero, which also means no compression.
    QByteArray b(54 + 64, '\0');
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<std::uint32_t>(static_cast<std::uint32_t>(b.size()), b.data() + 2);
    qToLittleEndian<std::uint32_t>(54, b.data() + 10);
    qToLittleEndian<std::uint32_t>(40, b.data() + 14);
    qToLittleEndian<std::int32_t>(w, b.data() + 18);
    qToLittleEndian<std::int32_t>(h, b.data() + 22);
    qToLittleEndian<std::uint16_t>(1, b.data() + 26);
    qToLittleEndian<std::uint16_t>(24, b.data() + 28);
    return Bytes(path, b);
}

} // namespace picture_files
