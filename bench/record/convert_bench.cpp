// Where converting only the changed parts of a 1920x1080 picture stops
// paying: for shares of changed tiles from 5 % to 100 %, in three shapes
// (one band of whole rows, scattered single tiles, blocks of 4 x 3 tiles in a
// grid as a busy screen makes them), the time of a picture converted in parts
// and of the path the converter chooses, against one converted whole, while
// the encoder still holds the frame before (so the kept frame is copied
// first, as in a recording).
//   convert_bench [ROUNDS]
// Prints "shape share parts_ms chosen_ms whole_ms" rows with the medians of
// the ratios taken round by round, then for each shape the lowest share at
// which the parts cost as much as the whole picture.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ChangeMask.h"
#include "PictureConverter.h"

namespace {

constexpr int kW = 1920, kH = 1080;

// Changed tiles: about `share` of the picture in the given shape.
ChangeMask Shape(const std::string& shape, double share, std::mt19937& rng)
{
    ChangeMask m;
    m.Reset(kW, kH);
    const int cols = (kW + ChangeMask::kTile - 1) / ChangeMask::kTile;
    const int rows = (kH + ChangeMask::kTile - 1) / ChangeMask::kTile;
    const int tiles = cols * rows;
    const int want = static_cast<int>(share * tiles + 0.5);
    if (shape == "band") {
        m.Add(0, 0, kW, static_cast<int>(share * kH + 0.5));
        return m;
    }
    const int bw = shape == "blocks" ? 4 : 1, bh = shape == "blocks" ? 3 : 1;
    std::uniform_int_distribution<int> cx(0, cols / bw - 1), cy(0, rows / bh - 1);
    for (int guard = 0; m.Share() * tiles < want && guard < tiles * 8; ++guard)
        m.Add(cx(rng) * bw * ChangeMask::kTile, cy(rng) * bh * ChangeMask::kTile, bw * ChangeMask::kTile,
              bh * ChangeMask::kTile);
    return m;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(kW) * kH * 4);
    std::mt19937 rng(7);
    for (auto& b : picture)
        b = static_cast<std::uint8_t>(rng());
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };

    for (const std::string shape : {"band", "tiles", "blocks"}) {
        double crossover = 1.0;
        bool found = false;
        for (int pct = 5; pct <= 100; pct += 5) {
            const ChangeMask mask = Shape(shape, pct / 100.0, rng);
            // The three side by side, each round in turn: the ratios hold
            // while the machine's speed drifts.
            PictureConverter conv[3] = {{kW, kH}, {kW, kH}, {kW, kH}}; // parts, chosen, whole
            FramePtr held[3];
            std::vector<double> times[3], partsRatio, chosenRatio;
            for (int kind = 0; kind < 3; ++kind)
                held[kind] = conv[kind].ConvertParts(picture.data(), mask); // the kept frame now exists
            for (int i = -2; i < rounds; ++i) { // two rounds to fill the converters' spare frames
                double t[3];
                for (int kind = 0; kind < 3; ++kind) {
                    const auto t0 = Clock::now();
                    FramePtr f = kind == 0   ? conv[kind].ConvertParts(picture.data(), mask)
                                 : kind == 1 ? conv[kind].Convert(picture.data(), &mask)
                                             : conv[kind].Convert(picture.data(), nullptr);
                    t[kind] = ms(Clock::now() - t0);
                    conv[kind].Recycle(std::move(held[kind]));
                    held[kind] = std::move(f); // the encoder holds the newest frame
                }
                if (i < 0)
                    continue;
                for (int kind = 0; kind < 3; ++kind)
                    times[kind].push_back(t[kind]);
                partsRatio.push_back(t[0] / t[2]);
                chosenRatio.push_back(t[1] / t[2]);
            }
            const double pr = Median(partsRatio);
            std::printf("%s %.2f %.3f %.3f %.3f parts/whole %.2f chosen/whole %.2f\n", shape.c_str(), mask.Share(),
                        Median(times[0]), Median(times[1]), Median(times[2]), pr, Median(chosenRatio));
            if (!found && pr >= 1.0) {
                crossover = mask.Share();
                found = true;
            }
        }
        std::printf("record.convert_parts_crossover_%s: %.2f\n", shape.c_str(), crossover);
    }
    return 0;
}
