/*
 * Searches for a slide show until a stop is requested. Run hands what FindShow returns to Publish,
 * which packs it into seen_, and Current unpacks that word for readers.
 */
#include "PPTCheck.h"

#include <chrono>
#include <thread>

int PPTCheck::Run()
{
    using namespace std::chrono;
    while (!stopRequested.load()) {
        // 500 ms between looks, in slices so that a stop is prompt.
        const auto next = steady_clock::now() + milliseconds(500);
        while (!stopRequested.load() && steady_clock::now() < next)
            std::this_thread::sleep_for(milliseconds(20));
        // A stop during the wait must not start another search.
        if (stopRequested.load())
            break;
        Publish(FindShow(x_));
    }
    // Readers must not go on seeing a show once the watcher has ended.
    Publish(FoundShow{});
    return 0;
}

void PPTCheck::Publish(const FoundShow& show)
{
    // A kind of 2 with window 0x1400003 becomes 0x0200000001400003.
    const std::uint64_t word = show.kind == SlideShowKind::NoShow ? 0 : (std::uint64_t(show.kind) << 56) | show.window;
    seen_.store(word);
}

FoundShow PPTCheck::Current() const
{
    const std::uint64_t word = seen_.load();
    FoundShow show;
    show.kind = static_cast<SlideShowKind>(word >> 56);
    show.window = static_cast<std::uint32_t>(word);
    return show;
}
