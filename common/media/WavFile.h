#pragma once
#include <QString>

#include <cstdint>
#include <cstdlib>

// PCM WAV files read whole into memory and written from one block of samples.
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;

#pragma pack(push, 1)
// The format record as a WAV file holds it; cbSize extra bytes follow it in
// the same block.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

constexpr WORD WAVE_FORMAT_PCM = 1;

// Result codes (0 is success).
constexpr int WAV_OK = 0;
constexpr int WAV_ERR_BUFFER = 1;
constexpr int WAV_ERR_NOMEM = 7;        // MMSYSERR_NOMEM
constexpr int WAV_ERR_BADFORMAT = 32;   // WAVERR_BADFORMAT
constexpr int WAV_ERR_CANNOTOPEN = 259; // MMIOERR_CANNOTOPEN
constexpr int WAV_ERR_CANNOTREAD = 261; // MMIOERR_CANNOTREAD
constexpr int WAV_ERR_CANNOTWRITE = 262;
constexpr int WAV_ERR_CANNOTSEEK = 263;
constexpr int WAV_ERR_CHUNKNOTFOUND = 265; // MMIOERR_CHUNKNOTFOUND

// Reads the format and the "data" chunk. The two blocks belong to the caller,
// who frees them with GlobalFree. A "data" chunk that claims more bytes than
// the file holds is read as far as it holds whole sample frames. On failure
// the outputs are 0 and null.
int LoadWavFile(const QString& path, UINT* size, WAVEFORMATEX** fmt, BYTE** data);

// Writes "fmt " (16 bytes for PCM, else 18 + cbSize), "fact" (samples) and
// "data" (size bytes). The file is written under a temporary name beside the
// target and renamed over it only when complete, so a failed save leaves any
// older file as it was.
int SaveWavFile(const QString& path, UINT size, DWORD samples, const WAVEFORMATEX* fmt, const BYTE* data);

// Frees a block returned by LoadWavFile.
inline void GlobalFree(void* block)
{
    std::free(block);
}
