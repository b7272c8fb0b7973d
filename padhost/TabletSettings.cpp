/*
 * Loads and saves the tablet's settings in an INI file and works out areas on the tablet from
 * them. LoadSettings starts from the defaults and reads each key through Reader, which bounds
 * numbers and text; SaveSettings gathers keys in Writer and commits them. The calibration has its
 * own section and its own read, write and clear functions, and counts only when complete. The file
 * access goes through the plat profile functions, except that ClearCalibration rewrites the file
 * itself.
 */
#include "TabletSettings.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <vector>

#include "ini/Profile.h"

namespace padhost {
namespace {

const std::string kSection = "Graphics_Tablet";
const std::string kCalSection = "MonitorCalibration";

// Keeps a reference to the path, which must outlive it.
struct Reader {
    const std::string& path;
    int Int(const std::string& key, int def, int lo, int hi) const
    {
        // A number outside the range is moved to the nearest bound: 9 for a range of -3 to 3
        // becomes 3.
        return std::clamp(plat::ReadProfileInt(path, kSection, key, def), lo, hi);
    }
    bool Flag(const std::string& key, bool def) const { return plat::ReadProfileInt(path, kSection, key, def) != 0; }
    std::string Text(const std::string& key, std::size_t maxChars) const
    {
        std::string s = plat::ReadProfileString(path, kSection, key).value_or("");
        // Counted in characters of UTF-8 text, cut at a character's start.
        std::size_t chars = 0;
        // Bytes of the form 10xxxxxx continue a character and are not counted. With maxChars 2,
        // three characters of three bytes each are cut at i = 6.
        for (std::size_t i = 0; i < s.size(); ++i) {
            if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && chars++ == maxChars)
                return s.substr(0, i);
        }
        return s;
    }
    // For prefix "K0" the keys are K0MainKey, K0Ctrl and so on. Exist is the one flag that
    // defaults to true, so a record missing from the file counts as present.
    KeyRecord Record(const std::string& prefix) const
    {
        KeyRecord r;
        r.mainKey = Int(prefix + "MainKey", 0, 0, 255);
        r.ctrl = Flag(prefix + "Ctrl", false);
        r.alt = Flag(prefix + "Alt", false);
        r.shift = Flag(prefix + "Shift", false);
        r.exist = Flag(prefix + "Exist", true);
        r.name = Text(prefix + "Name", kNameMax);
        return r;
    }
};

std::string Prefix(char kind, int i)
{
    return std::string(1, kind) + std::to_string(i);
}

bool IsFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Collects the keys in the table's order, then writes them.
class Writer {
public:
    void Int(const std::string& key, int v) { lines_.push_back({key, std::to_string(v)}); }
    void Text(const std::string& key, const std::string& v) { lines_.push_back({key, v}); }
    void Record(const std::string& prefix, const KeyRecord& r)
    {
        Int(prefix + "MainKey", r.mainKey);
        Int(prefix + "Ctrl", r.ctrl);
        Int(prefix + "Alt", r.alt);
        Int(prefix + "Shift", r.shift);
        Text(prefix + "Name", r.name);
        Int(prefix + "Exist", r.exist);
    }
    bool Commit(const std::string& path) const
    {
        // Stops at the first key that fails; the keys before it have already been written.
        for (const auto& [key, value] : lines_)
            if (!plat::WriteProfileString(path, kSection, key, value))
                return false;
        return true;
    }

private:
    std::vector<std::pair<std::string, std::string>> lines_;
};

} // namespace

Rect TabletSettings::WorkArea(int maxX, int maxY) const
{
    // The ratios are percentages: maxX 40000 with 25 and 75 gives 10000 to 30000. An empty result,
    // as when left equals right, is replaced by the whole surface.
    Rect r{maxX * ratioLeft / 100, maxY * ratioTop / 100, maxX * ratioRight / 100, maxY * ratioBottom / 100};
    if (r.Empty())
        return Rect{0, 0, maxX, maxY};
    return r;
}

Rect TabletSettings::SoftKey(int i, int maxX, int maxY) const
{
    // At least one key, so the division never meets 0. With 4 keys on 40000 by 25600, key 1 spans
    // 10020 to 19980 across and 20 to 1600 down: a quarter of the width less 20 at each side.
    const int n = std::max(softKeyNum, 1);
    return Rect{i * maxX / n + 20, 20, maxX * (i + 1) / n - 20, maxY / 16};
}

std::string SettingsPath(const std::string& programDir)
{
    // An empty folder gives the bare file name, relative to the working directory.
    std::string dir = programDir;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir + "padsetup.ini";
}

// The defaults are set before the file is looked for, so *out is usable even when this returns
// false.
bool LoadSettings(const std::string& path, TabletSettings* out)
{
    *out = TabletSettings{};
    if (!IsFile(path))
        return false;
    const Reader r{path};
    TabletSettings& s = *out;
    // The clamped count bounds the index into s.express, so it has to be read before the records;
    // softKeyNum does the same for s.soft.
    s.expressKeyCount = r.Int("ExpressKeyCount", 8, 0, kMaxKeys);
    for (int i = 0; i < s.expressKeyCount; ++i)
        s.express[i] = r.Record(Prefix('K', i));
    s.forbidWinUsb = r.Flag("ForbidWINUSB", false);
    s.penMonitor = r.Flag("PenMonitor", false);
    s.softKeyNum = r.Int("SoftKeyNum", 0, 0, kMaxKeys);
    s.expressKeyColumn = r.Int("ExpressKeyColumn", 1, 1, 2);
    s.disableSoftKey = r.Flag("DisableSoftKey", false);
    // SaveSettings writes this same spelling of the key; a change to one of them alone would lose
    // the setting.
    s.simulateMouse = r.Flag("SimlateMouse", false);
    s.leftHand = r.Flag("LeftHand", false);
    s.pressureSensitive = r.Int("PressureSensitive", 0, -3, 3);
    s.screenSel = r.Int("ScreenSel", 0, 0, 255);
    for (int i = 0; i < s.softKeyNum; ++i)
        s.soft[i] = r.Record(Prefix('S', i));
    s.ratioLeft = r.Int("WorkAreaRatio_Left", 0, 0, 100);
    s.ratioRight = r.Int("WorkAreaRatio_Right", 100, 0, 100);
    s.ratioTop = r.Int("WorkAreaRatio_Top", 0, 0, 100);
    s.ratioBottom = r.Int("WorkAreaRatio_Bottom", 100, 0, 100);
    for (int i = 0; i < 2; ++i) {
        // Not clamped: an unknown action becomes kPenLeft, not the nearest valid one.
        int action = plat::ReadProfileInt(path, kSection, "P" + std::to_string(i) + "PenButton", kPenLeft);
        s.penButton[i] = action >= kPenLeft && action <= kPenNone ? action : kPenLeft;
        s.pen[i] = r.Record(Prefix('P', i));
    }
    s.website = r.Text("website", 519);
    s.webVisitAllow = r.Flag("webvisitallow", false);
    s.calibration = ReadCalibration(path);
    return true;
}

// Leaves out what is only read: both key counts, ForbidWINUSB, PenMonitor, ExpressKeyColumn,
// website and webvisitallow. The calibration goes through WriteCalibration instead.
bool SaveSettings(const std::string& path, const TabletSettings& s)
{
    Writer w;
    for (int i = 0; i < s.expressKeyCount; ++i)
        w.Record(Prefix('K', i), s.express[i]);
    for (int i = 0; i < s.softKeyNum; ++i)
        w.Record(Prefix('S', i), s.soft[i]);
    w.Int("P0PenButton", s.penButton[0]);
    w.Int("P1PenButton", s.penButton[1]);
    for (int i = 0; i < 2; ++i)
        w.Record(Prefix('P', i), s.pen[i]);
    w.Int("WorkAreaRatio_Left", s.ratioLeft);
    w.Int("WorkAreaRatio_Right", s.ratioRight);
    w.Int("WorkAreaRatio_Top", s.ratioTop);
    w.Int("WorkAreaRatio_Bottom", s.ratioBottom);
    w.Int("DisableSoftKey", s.disableSoftKey);
    w.Int("SimlateMouse", s.simulateMouse);
    w.Int("LeftHand", s.leftHand);
    w.Int("PressureSensitive", s.pressureSensitive);
    w.Int("ScreenSel", s.screenSel);
    return w.Commit(path);
}

std::optional<Calibration> ReadCalibration(const std::string& path)
{
    int v[7];
    const char* names[] = {"A", "B", "C", "D", "E", "F", "G"};
    for (int i = 0; i < 7; ++i) {
        // The text is checked first, since the 0 that ReadProfileInt gives for a missing key would
        // look like a real value. One missing value voids the whole calibration.
        auto text = plat::ReadProfileString(path, kCalSection, names[i]);
        if (!text || text->empty())
            return std::nullopt;
        v[i] = plat::ReadProfileInt(path, kCalSection, names[i], 0);
    }
    if (v[6] == 0)
        return std::nullopt;
    return Calibration{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
}

bool WriteCalibration(const std::string& path, const Calibration& c)
{
    // G comes last, so a write that fails part-way into a new section leaves a set that
    // ReadCalibration rejects.
    const std::pair<const char*, int> values[] = {{"A", c.a}, {"B", c.b}, {"C", c.c}, {"D", c.d},
                                                  {"E", c.e}, {"F", c.f}, {"G", c.g}};
    for (const auto& [name, value] : values)
        if (!plat::WriteProfileString(path, kCalSection, name, std::to_string(value)))
            return false;
    return true;
}

bool ClearCalibration(const std::string& path)
{
    if (!IsFile(path))
        return true;
    // Rewrite the file without the section's lines.
    std::ifstream in(path);
    std::ostringstream kept;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        std::string t = line;
        // A line of blanks only becomes empty and cannot be taken for a header.
        t.erase(0, t.find_first_not_of(" \t"));
        if (!t.empty() && t[0] == '[') {
            // In "[MonitorCalibration]" the bracket is at 19, so 18 characters are taken; without
            // a closing bracket the name is empty.
            std::string name = t.substr(1, t.find(']') == std::string::npos ? 0 : t.find(']') - 1);
            // Compared without regard to case. The state holds until the next header, so the
            // section's header and its lines are both dropped.
            inside = name.size() == kCalSection.size() &&
                     std::equal(name.begin(), name.end(), kCalSection.begin(),
                                [](char a, char b) { return std::tolower(a) == std::tolower(b); });
        }
        if (!inside)
            kept << line << '\n';
    }
    in.close();
    // The new text goes to a file beside the old one, and the rename then replaces the old one in
    // a single step. The inner block closes the stream first, which flushes it.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << kept.str();
        if (!out)
            return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

} // namespace padhost
