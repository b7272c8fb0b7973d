// Uploads one file to the object store with HttpClient::UploadVideoFile and
// prints "SECONDS RSS_GROWTH_MIB": the upload's wall time and how much the
// peak resident memory grew during it.
#include <QString>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "HttpClient.h"

namespace {
// Finds the VmHWM line, whose value the kernel gives in kB. The six characters of the label are
// cut off, and stod skips the blanks and stops at the unit: 20480 kB returns 20.0. Without such a
// line the result is 0.
double PeakRssMib()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: web_bench STORE_URL CA_FILE FILE\n");
        return 2;
    }
    NetSettings settings;
    settings.caFile = QString::fromUtf8(argv[2]);
    HttpClient client(settings);
    const FormFields fields = {{"OSSAccessKeyId", "ACCESS-1"}, {"callback", "Y2FsbGJhY2s="},
                               {"key", "bench/upload.mp4"},    {"policy", "cG9saWN5"},
                               {"signature", "c2lnbmF0dXJl"},  {"success_action_status", "200"}};
    std::atomic<int> progress{0};
    std::atomic<UploadState> state{UploadState::Running};
    // The peak never falls by itself, so the later difference shows only growth beyond what the
    // process had already reached; memory used below that mark adds nothing.
    const double before = PeakRssMib();
    const auto t0 = std::chrono::steady_clock::now();
    const QString reply =
        client.UploadVideoFile(QString::fromUtf8(argv[1]), QString::fromUtf8(argv[3]), fields, &progress, &state);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Success is judged by the quoted key "fileid" in the reply. An empty reply or one without it
    // goes to stderr with exit code 1, and no figures are printed.
    if (!reply.contains(QLatin1String("\"fileid\""))) {
        std::fprintf(stderr, "upload failed: %s\n", reply.toUtf8().constData());
        return 1;
    }
    std::printf("%.3f %.1f\n", secs, PeakRssMib() - before);
    return 0;
}
