#pragma once
#include <QString>

#include <string>
#include <vector>

// Recordings cut off by a crash, a kill or a power cut, found at start-up
// (before the Temp clean-up) by the marker beside each one, and finished into
// an ordinary MP4 in media/ under the name "未保存的录制_YYYYMMDD_HHMMSS.mp4"
// (the time the recording started). Left alone: a recording whose marker a
// live process holds or whose file another process has open, one written for
// another program folder, and files without a marker. A recording without
// usable data is removed, and so is a hidden copy that a finishing cut off
// left beside a recording or in media/ (unless a process holds it open).
class RecordingRecovery {
public:
    RecordingRecovery(std::string tempDir, std::string mediaDir, std::string programDir);

    struct Result {
        std::vector<std::string> kept;    // finished into media/
        std::vector<std::string> removed; // recordings (or lone markers) removed
        std::vector<std::string> log;     // one line per decision, with its cause
    };
    Result Run();

    // The one box that tells the teacher where the recordings are.
    static QString Message(const std::vector<std::string>& kept);
    // At start-up: runs over the program's Temp/, logs, tells the teacher.
    static void AtStartup();

private:
    void Recover(const std::string& marker, Result* r);
    std::string TargetFor(const std::string& started, const std::string& recording) const;
    static bool OpenElsewhere(const std::string& path);
    // The recording a finishing copy's name stands for; empty for other names.
    static std::string CopyOf(const std::string& path);
    void RemoveCopy(const std::string& copy, Result* r);

    std::string temp_;
    std::string media_;
    std::string program_;
};
