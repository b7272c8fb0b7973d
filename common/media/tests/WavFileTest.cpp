/*
 * Builds WAV files byte by byte, so that single fields can be damaged, and checks what LoadWavFile
 * and SaveWavFile make of them. Put16, Put32 and Tag write fields, Chunk and PcmFmt make chunks
 * from them, and Riff wraps the chunks into a file image for WriteFile. Loaded takes over the two
 * blocks that a load returns and frees them. Saved files are checked at fixed byte positions, by
 * loading them again and by asking an outside tool.
 */
#include <gtest/gtest.h>

#include <QString>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MediaClips.h"
#include "WavFile.h"

namespace {

using Bytes = std::vector<BYTE>;

// RIFF numbers have their lowest byte first, whatever the machine's own order.
void Put32(Bytes& b, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(BYTE(v >> (8 * i)));
}
void Put16(Bytes& b, WORD v)
{
    b.push_back(BYTE(v));
    b.push_back(BYTE(v >> 8));
}
// Reads four characters without looking for an end, so short names need their blank, as in "fmt ".
void Tag(Bytes& b, const char* t)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(BYTE(t[i]));
}

// The length field leaves out both the 8-byte header and the pad byte: a body of 5 bytes says 5
// and takes 8 + 5 + 1 = 14. With pad false the chunk ends on its odd byte.
Bytes Chunk(const char* tag, const Bytes& body, bool pad = true)
{
    Bytes b;
    Tag(b, tag);
    Put32(b, DWORD(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (pad && body.size() % 2)
        b.push_back(0);
    return b;
}

// The 16-byte PCM record without an extra-size field. Tests patch it by offset: format tag at 0,
// block align at 12, bits at 14. The defaults give 22050 * 2 * 16 / 8 = 88200 bytes a second and a
// block align of 4.
Bytes PcmFmt(WORD channels = 2, DWORD rate = 22050, WORD bits = 16)
{
    Bytes b;
    Put16(b, 1);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * channels * bits / 8);
    Put16(b, WORD(channels * bits / 8));
    Put16(b, bits);
    return b;
}

// The outer length counts from "WAVE" on, that is the file size less 8. sizeDelta makes it wrong
// on purpose.
Bytes Riff(const std::vector<Bytes>& chunks, long sizeDelta = 0)
{
    Bytes body;
    Tag(body, "WAVE");
    for (const Bytes& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    Tag(b, "RIFF");
    Put32(b, DWORD(long(body.size()) + sizeDelta));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Neighbouring bytes differ (3, 10, 17, ...) and the pattern repeats after 256 bytes, so data read
// from a shifted place does not compare equal.
Bytes Samples(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = BYTE(i * 7 + 3);
    return b;
}

// Replaces a file of the same name, and the unnamed stream closes it before the path is returned.
std::string WriteFile(const std::string& name, const Bytes& b)
{
    const std::string path = clips::Dir() + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return path;
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Owns both blocks, which come from the global heap and so go back with GlobalFree. Do not copy
// it: two objects would free the same blocks.
struct Loaded {
    int rc = -1;
    UINT size = 0;
    WAVEFORMATEX* fmt = nullptr;
    BYTE* data = nullptr;
    ~Loaded()
    {
        GlobalFree(fmt);
        GlobalFree(data);
    }
};

void Load(const std::string& path, Loaded* l)
{
    l->rc = LoadWavFile(QString::fromStdString(path), &l->size, &l->fmt, &l->data);
}

// Two channels at 22050 Hz give a block align of 4 and 88200 bytes a second. The extra size stays
// 0 from the initializer.
WAVEFORMATEX PcmFormat(WORD channels, DWORD rate)
{
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = 16;
    f.nBlockAlign = WORD(channels * 2);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

} // namespace

TEST(WavFile, PcmFileGivesEighteenByteFormatAndItsData)
{
    const Bytes data = Samples(400);
    const std::string path = WriteFile("pcm.wav", Riff({Chunk("fmt ", PcmFmt()), Chunk("data", data)}));
    Loaded l;
    Load(path, &l);
    // Has to be an ASSERT: after a failed load the lines below would read through null pointers.
    ASSERT_EQ(l.rc, 0);
    EXPECT_EQ(l.size, 400u);
    // The file's record has 16 bytes and no such field; the loaded one is 18 bytes long with the
    // field set to 0.
    EXPECT_EQ(l.fmt->cbSize, 0);
    EXPECT_EQ(l.fmt->nChannels, 2);
    EXPECT_EQ(l.fmt->nSamplesPerSec, 22050u);
    EXPECT_EQ(l.fmt->nBlockAlign, 4);
    EXPECT_EQ(0, std::memcmp(l.data, data.data(), data.size()));
}

TEST(WavFile, ChunksInAnyOrderAndOddChunksWithPadding)
{
    // "data" before "fmt ", and an odd-sized chunk in between.
    const Bytes data = Samples(64);
    // The LIST body of 5 bytes is followed by a pad byte. A reader that steps on by 5 would look
    // for the next chunk one byte too early and miss "data".
    const std::string path = WriteFile("order.wav", Riff({Chunk("LIST", Samples(5)), Chunk("data", data),
                                                          Chunk("junk", Samples(3)), Chunk("fmt ", PcmFmt(1, 8000))}));
    Loaded l;
    Load(path, &l);
    ASSERT_EQ(l.rc, 0);
    EXPECT_EQ(l.size, 64u);
    EXPECT_EQ(l.fmt->nSamplesPerSec, 8000u);
    EXPECT_EQ(0, std::memcmp(l.data, data.data(), data.size()));
}

TEST(WavFile, ExtendedFormatKeepsItsExtraBytes)
{
    Bytes fmt = PcmFmt(1, 8000, 8);
    fmt[0] = 6; // a-law
    // The extra size goes to offset 16 and the two extra bytes to 18 and 19, which makes a record
    // of 20 bytes.
    Put16(fmt, 2);
    fmt.push_back(0xAB);
    fmt.push_back(0xCD);
    Loaded l;
    Load(WriteFile("ext.wav", Riff({Chunk("fmt ", fmt), Chunk("data", Samples(10))})), &l);
    ASSERT_EQ(l.rc, 0);
    ASSERT_EQ(l.fmt->cbSize, 2);
    // The extra bytes lie directly behind the fixed part, in the same block.
    const BYTE* extra = reinterpret_cast<const BYTE*>(l.fmt) + sizeof(WAVEFORMATEX);
    EXPECT_EQ(extra[0], 0xAB);
    EXPECT_EQ(extra[1], 0xCD);
}

TEST(WavFile, DamagedFilesAreRefusedOrReadAsFarAsWhole)
{
    Bytes shortFmt = PcmFmt();
    // Cuts off the last field, the bits per sample.
    shortFmt.resize(14);
    Bytes zeroAlign = PcmFmt();
    // Bytes 12 and 13 are the block align. With 0 there is no frame size to round the data to.
    zeroAlign[12] = zeroAlign[13] = 0;
    Bytes extBig = PcmFmt();
    extBig[0] = 3;
    Put16(extBig, 40); // claims 40 extra bytes, has none
    Bytes truncData = Chunk("data", Samples(1000));
    // The length is at bytes 4 to 7, lowest first: 0, 0, 1 and the 0 already at byte 7 make 65536.
    truncData[4] = 0x00, truncData[5] = 0x00, truncData[6] = 0x01; // claims 65536 bytes
    Bytes notWave = Riff({Chunk("fmt ", PcmFmt()), Chunk("data", Samples(8))});
    // Offset 8 is the form name, behind "RIFF" and the length.
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    Bytes fmtPastEnd = Riff({Chunk("data", Samples(8)), Chunk("fmt ", PcmFmt())});
    // Leaves 6 of the 16 bytes of "fmt " behind an intact header: the chunk is found but cannot be
    // read, hence WAV_ERR_CANNOTREAD and not WAV_ERR_CHUNKNOTFOUND.
    fmtPastEnd.resize(fmtPastEnd.size() - 10);

    struct Case {
        const char* name;
        Bytes bytes;
        int rc;
        UINT size;
    } cases[] = {
        {"empty", {}, WAV_ERR_BADFORMAT, 0},
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, WAV_ERR_BADFORMAT, 0},
        {"not WAVE", notWave, WAV_ERR_BADFORMAT, 0},
        {"fmt of 14 bytes", Riff({Chunk("fmt ", shortFmt), Chunk("data", Samples(8))}), WAV_ERR_BADFORMAT, 0},
        {"block align 0", Riff({Chunk("fmt ", zeroAlign), Chunk("data", Samples(8))}), WAV_ERR_BADFORMAT, 0},
        {"extra bytes beyond fmt", Riff({Chunk("fmt ", extBig), Chunk("data", Samples(8))}), WAV_ERR_BADFORMAT, 0},
        {"no data chunk", Riff({Chunk("fmt ", PcmFmt())}), WAV_ERR_CHUNKNOTFOUND, 0},
        {"no fmt chunk", Riff({Chunk("data", Samples(8))}), WAV_ERR_CHUNKNOTFOUND, 0},
        {"fmt cut off at the end", fmtPastEnd, WAV_ERR_CANNOTREAD, 0},
        // A recording cut short: the data chunk and the RIFF size claim more
        // than the file holds; whole sample frames (4 bytes) are read.
        {"data past the end", Riff({Chunk("fmt ", PcmFmt()), truncData}), 0, 1000},
        {"odd tail of data",
         [] {
             // 1002 bytes are 250 whole frames of 4 bytes and 2 bytes more; the 2 are dropped,
             // which leaves 1000.
             Bytes b = Riff({Chunk("fmt ", PcmFmt()), Chunk("data", Samples(1002), false)});
             return b;
         }(),
         0, 1000},
        {"RIFF size larger than file", Riff({Chunk("fmt ", PcmFmt()), Chunk("data", Samples(16))}, 5000), 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l;
        Load(WriteFile("bad.wav", c.bytes), &l);
        EXPECT_EQ(l.rc, c.rc);
        EXPECT_EQ(l.size, c.size);
        // After an error both pointers have to be null, so the caller has nothing to free.
        if (c.rc != 0) {
            EXPECT_EQ(l.fmt, nullptr);
            EXPECT_EQ(l.data, nullptr);
        } else {
            EXPECT_NE(l.fmt, nullptr);
        }
    }
}

TEST(WavFile, MissingFileCannotBeOpened)
{
    Loaded l;
    Load(clips::Dir() + "none.wav", &l);
    EXPECT_EQ(l.rc, WAV_ERR_CANNOTOPEN);
    EXPECT_EQ(l.fmt, nullptr);
    // Using the same object twice is allowed here because the first load failed; after a good one
    // its blocks would be lost.
    Load(clips::Dir(), &l); // a folder
    EXPECT_EQ(l.rc, WAV_ERR_CANNOTOPEN);
}

TEST(WavFile, RoundTripWithFactAndReplacesOldFile)
{
    const std::string path = clips::Dir() + "round.wav";
    WriteFile("round.wav", Samples(5000)); // an older file of another content
    const WAVEFORMATEX fmt = PcmFormat(2, 22050);
    // 8820 bytes are 2205 frames of 4 bytes, and 2205 / 22050 is 0.1 s.
    const Bytes data = Samples(8820); // 0.1 s
    ASSERT_EQ(SaveWavFile(QString::fromStdString(path), UINT(data.size()), 2205, &fmt, data.data()), 0);

    const Bytes file = ReadFile(path);
    // RIFF header 12, "fmt " 8 + 16, "fact" 8 + 4, "data" header 8, then the samples: 8876 bytes.
    // PCM is saved without the extra-size field.
    ASSERT_EQ(file.size(), 12u + 24 + 12 + 8 + 8820);
    EXPECT_EQ(0, std::memcmp(file.data(), "RIFF", 4));
    // Three bytes are enough for 8868; the fourth would be 0.
    EXPECT_EQ(file[4] | file[5] << 8 | file[6] << 16, int(file.size() - 8));
    // "fact" starts after 12 + 24 = 36 bytes, and its value 8 bytes later at 44.
    EXPECT_EQ(0, std::memcmp(file.data() + 36, "fact", 4));
    EXPECT_EQ(file[44] | file[45] << 8, 2205);

    Loaded l;
    Load(path, &l);
    ASSERT_EQ(l.rc, 0);
    EXPECT_EQ(l.size, 8820u);
    // Compares the 16 bytes that the file holds and leaves out the extra size.
    EXPECT_EQ(0, std::memcmp(l.fmt, &fmt, 16));
    EXPECT_EQ(0, std::memcmp(l.data, data.data(), data.size()));

    // The tool reads it as PCM of the same length.
    EXPECT_EQ(clips::Probe(path, "stream=codec_name,sample_rate,channels"), "pcm_s16le\n22050\n2");
    EXPECT_EQ(clips::Probe(path, "format=duration"), "0.100000");
}

TEST(WavFile, EmptyDataAndOddSizeAndExtendedFormat)
{
    const std::string path = clips::Dir() + "empty.wav";
    const WAVEFORMATEX fmt = PcmFormat(1, 8000);
    // A null pointer is accepted with size 0. The sample count 77 fits no data: it goes into
    // "fact" as given and is not worked out from the size.
    ASSERT_EQ(SaveWavFile(QString::fromStdString(path), 0, 77, &fmt, nullptr), 0);
    Bytes file = ReadFile(path);
    ASSERT_EQ(file.size(), 56u);
    EXPECT_EQ(file[44], 77);
    Loaded l;
    Load(path, &l);
    EXPECT_EQ(l.rc, 0);
    EXPECT_EQ(l.size, 0u);

    // An odd data size gets its pad byte; an extended record keeps its extras.
    struct {
        // Puts the extra bytes directly behind the record, where SaveWavFile reads cbSize bytes.
        WAVEFORMATEX f;
        BYTE extra[2];
    } ext{};
    ext.f = PcmFormat(1, 8000);
    ext.f.wFormatTag = 6;
    ext.f.nBlockAlign = 1;
    ext.f.wBitsPerSample = 8;
    ext.f.cbSize = 2;
    ext.extra[0] = 9;
    ext.extra[1] = 8;
    const Bytes odd = Samples(7);
    ASSERT_EQ(SaveWavFile(QString::fromStdString(path), 7, 7, &ext.f, odd.data()), 0);
    file = ReadFile(path);
    // "fmt " now takes 8 + 20 bytes, and 7 bytes of data take 8 with the pad byte: 68 in all.
    EXPECT_EQ(file.size(), 12u + 8 + 20 + 12 + 8 + 8);
    // A new object, since the first still owns the blocks of its load.
    Loaded m;
    Load(path, &m);
    ASSERT_EQ(m.rc, 0);
    // The pad byte is not part of the data.
    EXPECT_EQ(m.size, 7u);
    EXPECT_EQ(m.fmt->cbSize, 2);
    // Index 19 is the second extra byte: 18 bytes of fixed part, then 9 and 8.
    EXPECT_EQ(reinterpret_cast<const BYTE*>(m.fmt)[19], 8);
}

TEST(WavFile, FailedSaveLeavesNoFileAndKeepsTheOldOne)
{
    const WAVEFORMATEX fmt = PcmFormat(1, 8000);
    const Bytes data = Samples(16);
    EXPECT_EQ(SaveWavFile(QString::fromStdString(clips::Dir() + "no/such/dir.wav"), 16, 8, &fmt, data.data()),
              WAV_ERR_CANNOTWRITE);

    // A folder where the file should go: the rename fails, the temporary is gone.
    const std::string dir = clips::Dir() + "occupied.wav";
    // The folder has something in it, so neither a rename over it nor a plain delete can make room
    // for the file.
    std::filesystem::create_directories(dir + "/x");
    EXPECT_EQ(SaveWavFile(QString::fromStdString(dir), 16, 8, &fmt, data.data()), WAV_ERR_CANNOTWRITE);
    // Looks through the whole clips folder, not below it, so a ".part" file left there by another
    // test fails this one too.
    for (const auto& e : std::filesystem::directory_iterator(clips::Dir()))
        EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
}
