/*
 * Reads and writes set.ini through one object per section, with a handful of shared objects
 * defined here. ReadString, ReadInt and WriteString reach the file, and the other methods build on
 * them. Nothing is cached, so a read sees what was last stored. The grouped readers check what
 * they get and fall back to usable values, while the writers store what they are given.
 */
#include "ConfigSection.h"

#include <QGuiApplication>
#include <QScreen>

#include "PathUtil.h"
#include "ini/Profile.h"

// Built during static initialisation, like the sections below. Static objects in other source
// files must not use them while being built, because the order between files is not fixed.
QString SetIniPath = GetExeDir() + QStringLiteral("set.ini");
ConfigSection SoftSection(QStringLiteral("soft"));
ConfigSection TavSection(QStringLiteral("tav"));
ConfigSection GpySection(QStringLiteral("gpy"));
ConfigSection RecordSection(QStringLiteral("record"));
ConfigSection WatermarkSection(QStringLiteral("watermark"));
ConfigSection SubtitleSection(QStringLiteral("subtitle"));

QString ConfigSection::ReadString(QString key) const
{
    auto v = plat::ReadProfileString(SetIniPath.toStdString(), section_.toStdString(), key.toStdString());
    // At most 259 characters are returned, so a stored value of 300 loses its last 41. A missing
    // key gives an empty string, which callers cannot tell from a key stored empty.
    return v ? QString::fromStdString(*v).left(259) : QString();
}

int ConfigSection::ReadInt(QString key, int defaultValue) const
{
    return plat::ReadProfileInt(SetIniPath.toStdString(), section_.toStdString(), key.toStdString(), defaultValue);
}

bool ConfigSection::WriteString(QString key, QString value) const
{
    return plat::WriteProfileString(SetIniPath.toStdString(), section_.toStdString(), key.toStdString(),
                                    value.toStdString());
}

bool ConfigSection::WriteInt(QString key, int value) const
{
    return WriteString(key, QString::number(value));
}

QString ConfigSection::GetVersion() const
{
    // The version lives in the "soft" section whichever object this is called on; SetVersion
    // writes to the same place.
    return SoftSection.ReadString(QStringLiteral("version"));
}
void ConfigSection::SetVersion(QString value) const
{
    SoftSection.WriteString(QStringLiteral("version"), value);
}

QString ConfigSection::ReadCustomKey(int index) const
{
    return ReadString(QStringLiteral("CustomKey%1").arg(index));
}
bool ConfigSection::WriteCustomKey(int index, QString value) const
{
    return WriteString(QStringLiteral("CustomKey%1").arg(index), value);
}

RECT ConfigSection::ReadRecordRect(int screenWidth, int screenHeight) const
{
    // The default of -1 makes a missing left or top edge fail the test below, so a partly stored
    // area is not used.
    const int l = ReadInt(QStringLiteral("rect_left"), -1);
    const int t = ReadInt(QStringLiteral("rect_top"), -1);
    const int r = ReadInt(QStringLiteral("rect_right"), -1);
    const int b = ReadInt(QStringLiteral("rect_bottom"), -1);
    // Right and bottom are exclusive and may equal the screen size. For example, 100, 100, 900,
    // 700 is kept on a 1920 by 1080 screen, but on 800 by 600 it gives the whole screen, since 900
    // > 800.
    if (l >= 0 && t >= 0 && r - l > 0 && b - t > 0 && r <= screenWidth && b <= screenHeight)
        return RECT{l, t, r, b};
    return RECT{0, 0, screenWidth, screenHeight};
}

RECT ConfigSection::ReadRecordRect() const
{
    // Stands in for the screen size when Qt reports no primary screen.
    QSize size(1920, 1080);
    if (auto* screen = QGuiApplication::primaryScreen())
        size = screen->geometry().size();
    return ReadRecordRect(size.width(), size.height());
}

void ConfigSection::WriteRecordRect(int left, int top, int right, int bottom) const
{
    // The edges are stored unchecked, in four separate writes whose results are dropped;
    // ReadRecordRect does the checking.
    WriteInt(QStringLiteral("rect_left"), left);
    WriteInt(QStringLiteral("rect_top"), top);
    WriteInt(QStringLiteral("rect_right"), right);
    WriteInt(QStringLiteral("rect_bottom"), bottom);
}

void ConfigSection::ReadRecordOptions(RecordOptions& out) const
{
    // The default of -1 lies outside every range accepted below, so a missing number ends up at
    // its fallback: a stored fps of 25 is kept, while 30 or no entry gives 10.
    const int main = ReadInt(QStringLiteral("main"), -1);
    const int fps = ReadInt(QStringLiteral("fps"), -1);
    const int zoom = ReadInt(QStringLiteral("zoom"), -1);
    const int audiotype = ReadInt(QStringLiteral("audiotype"), -1);
    const int enable = ReadInt(QStringLiteral("audio_enable"), -1);
    const int volume = ReadInt(QStringLiteral("audio_volume"), -1);
    // Values outside what the panel and the options dialog can set count as missing.
    const auto within = [](int v, int low, int high, int otherwise) { return v >= low && v <= high ? v : otherwise; };
    // The two switches treat a missing entry differently: main needs a value above 0 and so is off
    // at -1, while audio_enable is off only at exactly 0 and so is on at -1.
    out.main = main > 0;
    out.fps = within(fps, 5, 25, 10);
    out.zoom = within(zoom, 1, 5, 2);
    out.audiotype = within(audiotype, 0, 2, 0);
    out.audio_enable = enable != 0;
    out.audio_volume = within(volume, 1, 100, 80);
}

void ConfigSection::WriteRecordOptions(bool main, int fps, int zoom, int audiotype, bool audio_enable,
                                       int audio_volume) const
{
    // The numbers are written unchecked; one outside the ranges in ReadRecordOptions comes back as
    // the fallback there.
    WriteInt(QStringLiteral("main"), main ? 1 : 0);
    WriteInt(QStringLiteral("fps"), fps);
    WriteInt(QStringLiteral("zoom"), zoom);
    WriteInt(QStringLiteral("audiotype"), audiotype);
    WriteInt(QStringLiteral("audio_enable"), audio_enable ? 1 : 0);
    WriteInt(QStringLiteral("audio_volume"), audio_volume);
}
