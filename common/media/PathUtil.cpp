/*
 * Builds the program's paths from the folder of the running executable, makes random name parts
 * and finds output names that are not taken. The executable's folder is looked up once and kept,
 * while the Temp folder is checked on each request. A free name comes from FreeSetNumber trying
 * NumberedName with 1, 2, 3 and so on.
 */
#include "PathUtil.h"

#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "process/Process.h"

namespace {

std::string ExeDir()
{
    const std::string exe = plat::SelfExePath();
    const size_t slash = exe.find_last_of('/');
    // The slash is kept so that callers can append names directly: /opt/app/run gives /opt/app/.
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

std::string EnsureTempDir()
{
    const std::string dir = GetExeDirA() + "Temp";
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0)
        mkdir(dir.c_str(), 0700);
    return dir + "/";
}

} // namespace

std::string GetExeDirA()
{
    static const std::string dir = ExeDir();
    return dir;
}

QString GetExeDir()
{
    static const QString dir = QString::fromStdString(GetExeDirA());
    return dir;
}

std::string FFmpegToolPath()
{
    static const std::string path = GetExeDirA() + "bin/FFmpeg";
    return path;
}

// A Temp folder removed while the program runs is made again on the next
// name, so a later recording or save does not fail.
std::string GetTempDirA()
{
    return EnsureTempDir();
}
QString GetTempDir()
{
    return QString::fromStdString(EnsureTempDir());
}

std::string NewGuidStringA()
{
    unsigned char b[16] = {};
    size_t got = 0;
    while (got < sizeof b) {
        // getrandom may return fewer bytes than asked, so the loop goes on from where it stopped.
        ssize_t n = getrandom(b + got, sizeof b - got, 0);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    // The cast comes before the shift because a byte of 0x80 or more, promoted to int and shifted
    // by 24, would not fit a signed int.
    const unsigned d1 = (unsigned(b[0]) << 24) | (unsigned(b[1]) << 16) | (unsigned(b[2]) << 8) | b[3];
    const unsigned d2 = (unsigned(b[4]) << 8) | b[5];
    const unsigned d3 = (unsigned(b[6]) << 8) | b[7];
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X%04X-%02X%02X%02X%02X-%02X%02X%02X%02X", d1, d2, d3, b[8], b[9], b[10],
                  b[11], b[12], b[13], b[14], b[15]);
    return text;
}

QString NewGuidString()
{
    return QString::fromStdString(NewGuidStringA());
}

// Only the last extension moves behind the number: /v/a.tar.gz with 2 gives /v/a.tar (2).gz.
std::string NumberedName(const std::string& path, int n)
{
    if (n < 2)
        return path;
    const std::filesystem::path p(path);
    const std::string name = p.stem().string() + " (" + std::to_string(n) + ")" + p.extension().string();
    return (p.parent_path() / name).string();
}

int FreeSetNumber(const std::vector<std::string>& paths)
{
    for (int n = 1;; ++n) {
        bool taken = false;
        for (const std::string& p : paths) {
            std::error_code ec;
            // A dangling link still holds its name.
            taken = std::filesystem::exists(std::filesystem::symlink_status(NumberedName(p, n), ec));
            if (taken)
                break;
        }
        if (!taken)
            return n;
    }
}

std::string FreeFileNameA(const std::string& path)
{
    return NumberedName(path, FreeSetNumber({path}));
}

QString FreeFileName(const QString& path)
{
    return QString::fromStdString(FreeFileNameA(path.toStdString()));
}
