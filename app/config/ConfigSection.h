#pragma once
#include <QString>

#include "WinTypes.h"

// The recording options, read and written as one group.
struct RecordOptions {
    bool main = false;
    int fps = 10;
    int zoom = 2;
    int audiotype = 0;
    bool audio_enable = true;
    int audio_volume = 80;
};

// Access to one section of set.ini; every call reads or writes the file.
class ConfigSection {
public:
    explicit ConfigSection(QString section) : section_(std::move(section)) {}

    QString ReadString(QString key) const;
    int ReadInt(QString key, int defaultValue) const;
    // False when set.ini could not be written.
    bool WriteString(QString key, QString value) const;
    bool WriteInt(QString key, int value) const;

    QString GetVersion() const;
    void SetVersion(QString value) const;
    QString ReadCustomKey(int index) const;
    bool WriteCustomKey(int index, QString value) const;
    // The stored recording area when it lies on a screen of that size,
    // otherwise the whole screen.
    RECT ReadRecordRect(int screenWidth, int screenHeight) const;
    RECT ReadRecordRect() const;
    void WriteRecordRect(int left, int top, int right, int bottom) const;
    void ReadRecordOptions(RecordOptions& out) const;
    void WriteRecordOptions(bool main, int fps, int zoom, int audiotype, bool audio_enable, int audio_volume) const;

    const QString& Name() const { return section_; }

private:
    QString section_;
};

extern QString SetIniPath;
extern ConfigSection SoftSection;
extern ConfigSection TavSection;
extern ConfigSection GpySection;
extern ConfigSection RecordSection;
extern ConfigSection WatermarkSection;
extern ConfigSection SubtitleSection;
