// Keeps content on the X screen for the recorder benchmark: a full-screen
// window of coloured bands and blocks that move every frame, or that are
// drawn once and then stay ("still").
//   mover SECONDS [still]
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    const bool still = argc > 2 && std::string(argv[2]) == "still";
    int screenNum = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNum);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int w = s->width_in_pixels, h = s->height_in_pixels;
    xcb_window_t win = xcb_generate_id(c);
    const uint32_t values[] = {s->black_pixel, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, win, s->root, 0, 0, w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      s->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, win);
    xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, win, 0, nullptr);
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0;; ++frame) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds)
            break;
        if (still && frame > 0) { // the first picture stays
            xcb_flush(c);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        // Vertical bands that scroll, and a grid of blocks that change colour.
        for (int x = 0; x < w; x += 40) {
            const uint32_t colour = static_cast<uint32_t>(((x + frame * 7) * 2654435761u) & 0xFFFFFF);
            xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
            xcb_rectangle_t r{static_cast<int16_t>((x + frame * 9) % w), 0, 40, static_cast<uint16_t>(h / 2)};
            xcb_poly_fill_rectangle(c, win, gc, 1, &r);
        }
        for (int y = h / 2; y < h; y += 60)
            for (int x = 0; x < w; x += 80) {
                const uint32_t colour = static_cast<uint32_t>(((x * 31 + y * 17 + frame * 101) * 40503u) & 0xFFFFFF);
                xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
                xcb_rectangle_t r{static_cast<int16_t>(x + (frame * 3 + y) % 40), static_cast<int16_t>(y), 60, 50};
                xcb_poly_fill_rectangle(c, win, gc, 1, &r);
            }
        xcb_flush(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
    xcb_disconnect(c);
    return 0;
}
