/*
 * Reads and edits INI files as plain lists of lines. A read walks the lines, notes at each header
 * whether the wanted section has begun, and returns the first matching key's value. A write does
 * the same walk under a mutex and a folder lock, changes or inserts one line, or adds a section,
 * and puts the whole list back through a temporary file.
 */
#include "ini/Profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <strings.h>
#include <vector>

namespace plat {
namespace {

std::mutex gWriteMutex;

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool SameName(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// A file that cannot be opened gives an empty list, so a read finds no key and a write starts a
// new file.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool IsSection(const std::string& line, std::string* name)
{
    std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[')
        return false;
    size_t close = t.find(']');
    if (close == std::string::npos)
        return false;
    *name = Trim(t.substr(1, close - 1));
    return true;
}

// Splits at the first equals sign: "a=b=c" is key "a" with value "b=c". The outputs may be filled
// even when the result is false.
bool IsKey(const std::string& line, std::string* key, std::string* value)
{
    size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    *key = Trim(line.substr(0, eq));
    *value = Trim(line.substr(eq + 1));
    return !key->empty() && (*key)[0] != ';';
}

std::string Folder(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

} // namespace

std::optional<std::string> ReadProfileString(const std::string& path, const std::string& section,
                                             const std::string& key)
{
    bool inSection = false;
    for (const auto& line : ReadLines(path)) {
        std::string name, k, v;
        if (IsSection(line, &name)) {
            inSection = SameName(name, section);
        } else if (inSection && IsKey(line, &k, &v) && SameName(k, key)) {
            return v;
        }
    }
    return std::nullopt;
}

int ReadProfileInt(const std::string& path, const std::string& section, const std::string& key, int defaultValue)
{
    auto v = ReadProfileString(path, section, key);
    if (!v)
        return defaultValue;
    // A number beyond int is no value at all, not its low 32 bits.
    errno = 0;
    // 3000000000 fits long long but exceeds INT_MAX, 2147483647, and so gives the default.
    const long long n = std::strtoll(v->c_str(), nullptr, 10);
    if (errno == ERANGE || n < INT_MIN || n > INT_MAX)
        return defaultValue;
    return static_cast<int>(n);
}

bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value)
{
    // Any of these could change how the file is parsed afterwards, such as an equals sign that
    // ends the key early.
    if (key.empty() || key.find_first_of("=\r\n[]") != std::string::npos ||
        section.find_first_of("\r\n[]") != std::string::npos)
        return false;
    std::string clean = value;
    for (char& c : clean)
        if (c == '\r' || c == '\n')
            c = ' ';

    std::lock_guard<std::mutex> guard(gWriteMutex);
    // The folder is locked, not the file, because the rename replaces the file and with it any
    // lock on it. Locking before the read keeps changes that another locking writer has just made.
    int dirFd = open(Folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0)
        flock(dirFd, LOCK_EX);

    std::vector<std::string> lines = ReadLines(path);
    bool inSection = false, sectionFound = false, written = false;
    size_t insertAt = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name, k, v;
        if (IsSection(lines[i], &name)) {
            if (inSection) {
                // With the lines "[A]", "x=1", "" and "[B]", the header at index 3 ends section A
                // and the blank line moves the place back to 2, right after x=1.
                insertAt = i;
                // Keep blank lines between sections after the new key.
                while (insertAt > 0 && Trim(lines[insertAt - 1]).empty())
                    --insertAt;
                break;
            }
            inSection = SameName(name, section);
            sectionFound = sectionFound || inSection;
        } else if (inSection && IsKey(lines[i], &k, &v) && SameName(k, key)) {
            lines[i] = k + "=" + clean;
            written = true;
            break;
        }
    }
    if (!written) {
        if (sectionFound) {
            lines.insert(lines.begin() + static_cast<long>(insertAt), key + "=" + clean);
        } else {
            lines.push_back("[" + section + "]");
            lines.push_back(key + "=" + clean);
        }
    }

    const std::string tmp = path + ".tmp";
    bool ok = false;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        for (const auto& l : lines)
            out << l << "\r\n";
        // Flushed before the state is read, so that a full disk shows up here and the old file is
        // kept.
        out.flush();
        ok = static_cast<bool>(out);
    }
    if (ok)
        ok = rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(tmp.c_str());
    if (dirFd >= 0) {
        flock(dirFd, LOCK_UN);
        close(dirFd);
    }
    return ok;
}

} // namespace plat
