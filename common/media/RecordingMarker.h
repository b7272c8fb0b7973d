#pragma once
#include <string>

// The marker file beside a recording that is being written, "NAME.recording":
// it tells a recording apart from any other work file, and says who writes it
// (process, program folder) and since when. Its writer holds a lock on it for
// as long as it lives; the system drops the lock when the process ends, however
// it ends, so a marker nobody holds belongs to a recording that was cut off.
class RecordingMarker {
public:
    static constexpr const char* kSuffix = ".recording";

    struct Info {
        long pid = 0;
        std::string started; // local time of the start, "YYYYMMDD_HHMMSS"
        std::string folder;  // program folder of the writer
    };

    RecordingMarker() = default;
    ~RecordingMarker(); // lets the lock go, keeps the file
    RecordingMarker(const RecordingMarker&) = delete;
    RecordingMarker& operator=(const RecordingMarker&) = delete;

    // Writes and locks the marker of `recording`; false with the cause.
    bool Create(const std::string& recording, std::string* error);
    // The recording ended normally: the marker goes.
    void Remove();
    bool Active() const { return fd_ >= 0; }

    static std::string PathFor(const std::string& recording);
    // The recording a marker stands for; empty when the name is not a marker's.
    static std::string RecordingOf(const std::string& marker);
    static bool Read(const std::string& marker, Info* info);
    // Locks a marker for its finisher: the descriptor, or -1 when a live
    // process holds it (or it cannot be opened).
    static int Hold(const std::string& marker);
    // The local time as the marker writes it.
    static std::string Now();

private:
    int fd_ = -1;
    std::string path_;
};
