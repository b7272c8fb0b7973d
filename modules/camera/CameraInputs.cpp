/*
 * Builds the list of capture inputs, either by parsing text from the environment or by probing
 * device nodes through V4L2. Both ways yield the same CameraInput records, so callers need not
 * know the source. Entries that fail a check are dropped one by one and do not end the listing.
 */
#include "CameraInputs.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "CameraLog.h"

std::vector<CameraInput> ParseCameraInputs(const std::string& text, std::vector<std::string>* refused)
{
    std::vector<CameraInput> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos)
            continue;
        line.erase(0, start);
        const size_t colon = line.find(':');
        const std::string format = colon == std::string::npos ? std::string() : line.substr(0, colon);
        // Without a colon the format is empty, so the first test already refuses the line and
        // colon + 1 is not evaluated. Only the first colon splits:
        // "lavfi:testsrc=size=640x480:rate=30" keeps "testsrc=size=640x480:rate=30" as its input.
        if ((format != "lavfi" && format != "v4l2") || colon + 1 >= line.size()) {
            if (refused)
                refused->push_back(line);
            continue;
        }
        out.push_back({format, line.substr(colon + 1), line});
    }
    return out;
}

namespace {

// The number after "video" in a node name, or -1.
int NodeNumber(const std::string& name)
{
    if (name.rfind("video", 0) != 0 || name.size() == 5)
        return -1;
    int n = 0;
    for (size_t i = 5; i < name.size(); ++i) {
        // The limit stops long digit strings before n can overflow. "video10" gives 10, "video1a"
        // gives -1.
        if (name[i] < '0' || name[i] > '9' || n > 100000)
            return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

} // namespace

std::vector<CameraInput> ListV4l2Nodes(const std::string& dir)
{
    std::vector<std::pair<int, std::string>> nodes;
    std::error_code ec;
    // With the error code overload a directory that cannot be read yields no entries instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        const int n = NodeNumber(name);
        if (n >= 0)
            nodes.emplace_back(n, entry.path().string());
    }
    // Sorting by number puts video2 before video10, which sorting by path would not.
    std::sort(nodes.begin(), nodes.end());
    std::vector<CameraInput> out;
    for (const auto& [n, path] : nodes) {
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            CameraLog("cannot open " + path + ": " + std::strerror(errno));
            continue;
        }
        v4l2_capability cap{};
        const int r = ::ioctl(fd, VIDIOC_QUERYCAP, &cap);
        // Saved at once, because close may change errno.
        const int err = errno;
        ::close(fd);
        if (r != 0) {
            CameraLog("cannot query " + path + ": " + std::strerror(err));
            continue;
        }
        // capabilities describes the whole physical device; device_caps, when present, describes
        // this node alone.
        const unsigned caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
        if (!(caps & V4L2_CAP_VIDEO_CAPTURE))
            continue;
        const char* card = reinterpret_cast<const char*>(cap.card);
        out.push_back({"v4l2", path, std::string(card, strnlen(card, sizeof(cap.card)))});
    }
    return out;
}

std::vector<CameraInput> ListCameraInputs()
{
    // A variable that is set but empty still counts as set: the result is an empty list and /dev
    // is not searched.
    if (const char* env = std::getenv("TAV_CAMERA_INPUTS")) {
        std::vector<std::string> refused;
        std::vector<CameraInput> inputs = ParseCameraInputs(env, &refused);
        for (const std::string& line : refused)
            CameraLog("TAV_CAMERA_INPUTS: refused \"" + line + "\" (lavfi or v4l2 only)");
        return inputs;
    }
    return ListV4l2Nodes("/dev");
}
