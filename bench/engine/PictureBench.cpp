// picture_bench runs one picture job through the engine module as the program
// does and prints the seconds from the export call to the completion report
// (non-zero exit when the job failed):
//   picture_bench scale SRC WIDTH HEIGHT DST
//   picture_bench transcode SRC WIDTH HEIGHT FPS DST
//   picture_bench watermark SRC PICTURE TEXT DST   (the text at 40,40, the picture at 900,500)
//   picture_bench subtitle SRC COUNT DST           (COUNT texts, 3 s apart, each shown 2.5 s)
//   picture_bench subtitle-memory SRC COUNT CHARS TOGETHER DST
//       COUNT texts of CHARS characters spread over the first 10 minutes,
//       TOGETHER of them shown at once; prints the peak resident memory in
//       MiB of this process and of the largest tool run, not the seconds.
#include <QGuiApplication>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "EngineModule.h"

namespace {
LOGFONTW Font(int height)
{
    LOGFONTW f;
    f.lfHeight = height;
    f.lfWeight = 400;
    const std::u16string face = u"宋体";
    std::copy(face.begin(), face.end(), f.lfFaceName);
    return f;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string job = argv[1];
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    EngineModule engine;
    if (!engine.Open())
        return 3;
    auto scale = engine.Export<tavEdit_VideoScale_t>("tavEdit_VideoScale");
    auto transcode = engine.Export<tavEdit_VideoTranscode_2_t>("tavEdit_VideoTranscode_2");
    auto mark = engine.Export<tavEdit_VideoWaterMark_t>("tavEdit_VideoWaterMark");
    auto subtitle = engine.Export<tavEdit_VideoSubtitle_t>("tavEdit_VideoSubtitle");
    if (!scale || !transcode || !mark || !subtitle)
        return 3;
    std::function<void()> start;
    if (job == "scale" && argc == 6) {
        start = [&] { scale(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]); };
    } else if (job == "transcode" && argc == 7) {
        VideoInfo p;
        p.width = std::atoi(argv[3]);
        p.height = std::atoi(argv[4]);
        p.fps = std::atof(argv[5]);
        p.channels = 2;
        p.sampleRate = 22050;
        start = [&, p] { transcode(argv[2], argv[6], p); };
    } else if (job == "watermark" && argc == 6) {
        WaterMarkItem text;
        text.text = argv[4];
        text.font = Font(-48);
        text.colour = 0x0000FF;
        text.x = text.y = 40;
        WaterMarkItem picture;
        picture.image = argv[3];
        picture.x = 900;
        picture.y = 500;
        start = [&, text, picture] { mark(argv[2], {text, picture}, argv[5]); };
    } else if (job == "subtitle" && argc == 5) {
        std::vector<SubtitleItem> items;
        for (int i = 0; i < std::atoi(argv[3]); ++i) {
            SubtitleItem s;
            s.text = "第" + std::to_string(i + 1) + "句字幕 subtitle";
            s.font = Font(-40);
            s.colour = 0xFFFFFF;
            s.startMs = i * 3000;
            s.endMs = i * 3000 + 2500;
            s.offsetY = -20;
            items.push_back(s);
        }
        start = [&, items] { subtitle(argv[2], items, argv[4]); };
    } else if (job == "subtitle-memory" && argc == 7) {
        const int count = std::atoi(argv[3]);
        const int chars = std::atoi(argv[4]);
        const int together = std::max(1, std::atoi(argv[5]));
        std::vector<SubtitleItem> items;
        for (int i = 0; i < count; ++i) {
            SubtitleItem s;
            // Wide letters, a different one for each text.
            s.text = std::string(static_cast<size_t>(chars), static_cast<char>('A' + i % 26));
            s.font = Font(80);
            s.colour = 0xFFFFFF;
            const int slot = i / together;
            const int slotCount = (count + together - 1) / together;
            s.startMs = slot * (600000 / slotCount) + i % together;
            s.endMs = s.startMs + 600000 / slotCount - together;
            s.offsetY = -(i % together) * 60;
            items.push_back(s);
        }
        start = [&, items] { subtitle(argv[2], items, argv[6]); };
        bool ok = false;
        engine.Run(start, ok);
        std::ifstream status("/proc/self/status");
        long engineKb = 0;
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0)
                engineKb = std::atol(line.c_str() + 6);
        rusage children{};
        getrusage(RUSAGE_CHILDREN, &children);
        std::printf("%.1f %.1f\n", engineKb / 1024.0, children.ru_maxrss / 1024.0);
        return ok ? 0 : 1;
    } else {
        return 2;
    }
    bool ok = false;
    std::printf("%.3f\n", engine.Run(start, ok));
    return ok ? 0 : 1;
}
