/*
 * Two grab threads build pictures of the recording region and hand them to a reader through two
 * slots. In GrabLoop a thread waits until its slot is free, grabs_ gives it the turn and its
 * picture is due; then Zoom names the rectangle, Grab builds the picture, and the slot's ready
 * flag publishes it. The reader calls TryTake, uses the picture, its time and its changes, then
 * calls Release, which frees the slot and moves on to the other one. The damage state has no lock
 * of its own: the turn that grabs_ passes on guards it.
 */
#include "VideoPick.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

extern "C" {
#include <libswscale/swscale.h>
}

#include "RecordClock.h"
#include "RecordGeometry.h"
#include "RecordLog.h"
#include "RecordSettings.h"
#include "RecordTargets.h"
#include "x11/NativeWindow.h"
#include "x11/ScreenDamage.h"
#include "x11/ScreenGrab.h"

using plat::x11::ScreenDamage;
using plat::x11::ScreenGrab;

namespace {

void FillBlack(std::uint8_t* pic, int stride, int x, int y, int w, int h)
{
    for (int row = 0; row < h; ++row)
        std::memset(pic + static_cast<std::size_t>(y + row) * stride + x * 4, 0, static_cast<std::size_t>(w) * 4);
}

// Scales (or copies) a BGRX picture into an area of another.
void Place(SwsContext** sws, const ScreenGrab::Image& src, std::uint8_t* dst, int dstStride, int dstW, int dstH, int x,
           int y, int w, int h)
{
    // Clip the target to the picture; a scaled part is cut proportionally.
    if (w <= 0 || h <= 0 || x >= dstW || y >= dstH || x + w <= 0 || y + h <= 0)
        return;
    // Equal sizes need no scaler, so what lies outside the picture is simply cut off. With x at
    // -10 and w at 100, x0 is 0 and a row copies 90 pixels, starting at source column 10.
    if (w == src.width && h == src.height) {
        const int x0 = std::max(x, 0), y0 = std::max(y, 0);
        const int x1 = std::min(x + w, dstW), y1 = std::min(y + h, dstH);
        for (int row = y0; row < y1; ++row)
            std::memcpy(dst + static_cast<std::size_t>(row) * dstStride + x0 * 4,
                        src.data + static_cast<std::size_t>(row - y) * src.stride + (x0 - x) * 4,
                        static_cast<std::size_t>(x1 - x0) * 4);
        return;
    }
    if (x < 0 || y < 0 || x + w > dstW || y + h > dstH)
        return; // the fit keeps every scaled part inside the picture
    *sws = sws_getCachedContext(*sws, src.width, src.height, AV_PIX_FMT_BGR0, w, h, AV_PIX_FMT_BGR0, SWS_BILINEAR,
                                nullptr, nullptr, nullptr);
    // The scaler context lives in the caller's pointer and is reused while the sizes stay the
    // same; without one the area keeps its old content.
    if (!*sws)
        return;
    const std::uint8_t* in[4] = {src.data, nullptr, nullptr, nullptr};
    const int inStride[4] = {src.stride, 0, 0, 0};
    std::uint8_t* out[4] = {dst + static_cast<std::size_t>(y) * dstStride + x * 4, nullptr, nullptr, nullptr};
    const int outStride[4] = {dstStride, 0, 0, 0};
    sws_scale(*sws, in, inStride, 0, src.height, out, outStride);
}

// Draws the cursor (premultiplied ARGB), scaled by k, at (x, y).
void DrawCursor(const ScreenGrab::Cursor& c, std::uint8_t* pic, int stride, int pw, int ph, int x, int y, double k)
{
    const int w = static_cast<int>(c.width * k), h = static_cast<int>(c.height * k);
    // A cursor hanging over the top or left edge starts at its first visible row and column: y at
    // -3 begins with row 3.
    for (int row = std::max(0, -y); row < h && y + row < ph; ++row) {
        // Each target pixel takes the source pixel it falls on: at k 0.5, row 5 reads source row
        // 10. The limit keeps a rounded index inside the image.
        const int sy = std::min(static_cast<int>(row / k), c.height - 1);
        std::uint8_t* d = pic + static_cast<std::size_t>(y + row) * stride;
        for (int col = std::max(0, -x); col < w && x + col < pw; ++col) {
            const int sx = std::min(static_cast<int>(col / k), c.width - 1);
            const std::uint32_t p = c.argb[static_cast<std::size_t>(sy) * c.width + sx];
            const unsigned a = p >> 24;
            if (a == 0)
                continue;
            std::uint8_t* px = d + (x + col) * 4;
            // The cursor's colours are already multiplied by alpha, so only the picture below is
            // weakened. With alpha 128, colour 100 and 200 below, the result is 100 + 200 * 127 /
            // 255 = 199.
            const unsigned inv = 255 - a;
            px[0] = static_cast<std::uint8_t>((p & 0xFF) + px[0] * inv / 255);
            px[1] = static_cast<std::uint8_t>(((p >> 8) & 0xFF) + px[1] * inv / 255);
            px[2] = static_cast<std::uint8_t>(((p >> 16) & 0xFF) + px[2] * inv / 255);
        }
    }
}

// Closed windows and those without a native id are left out, so the result may be shorter than the
// list.
std::vector<std::uint32_t> Natives(const OverlayWindowList::Entries& list)
{
    std::vector<std::uint32_t> out;
    for (HWND h : list)
        if (h && plat::IsWindow(h))
            if (const std::uint32_t x = plat::x11::NativeWindow(h))
                out.push_back(x);
    return out;
}

} // namespace

// While a zoom runs, each call moves the shared step on by one, whichever thread makes it. With
// zoomFrames at 5 the calls use steps 2, 3 and 4, then step 5 returns the current rectangle and
// sets step_ back to 0. A following thread that finds 0 on its next call clears its own flag and
// ends the zoom.
RECT VideoPick::Zoom::Next(bool* following)
{
    auto& st = RecordSettings::Get();
    std::lock_guard<std::mutex> lk(mutex_);
    const RECT r = st.CurrentRect();
    const int n = st.zoomFrames.load();
    if (step_ == 0 && *following) {
        *following = false;
        st.zoomActive.store(false);
    } else if (st.zoomActive.load()) {
        if (n < 2) {
            st.zoomActive.store(false); // no transition: the region changes at once
            return r;
        }
        *following = true;
    }
    if (!*following)
        return r;
    const int s = std::max(step_, 1) + 1;
    step_ = s >= n ? 0 : s;
    if (s >= n)
        return r;
    const RECT z = rec::ZoomStepRect(st.PreviousRect(), r, s, n);
    // An empty step rectangle would leave nothing to grab, so the current one is used.
    return (z.Width() > 0 && z.Height() > 0) ? z : r;
}

void VideoPick::Zoom::Reset()
{
    std::lock_guard<std::mutex> lk(mutex_);
    step_ = 0;
}

// A rate of zero or less becomes 25, as GrabLoop divides by it.
VideoPick::VideoPick(const RecordClock* clock, double fps) : clock_(clock), fps_(fps > 0 ? fps : 25.0) {}

VideoPick::~VideoPick()
{
    // The threads use this object's members and must be joined before those go; destroying a
    // joinable std::thread would also end the program.
    Stop();
}

int VideoPick::Start()
{
    if (IsRunning())
        return 1;
    // Threads that ended by themselves are still joinable, and assigning to a joinable std::thread
    // ends the program.
    for (auto& t : threads_)
        if (t.joinable())
            t.join();
    // The picture size is fixed here for the whole run; a region of another size is later fitted
    // into it.
    const RECT r = RecordSettings::Get().CurrentRect();
    width_ = r.Width();
    height_ = r.Height();
    paused.store(false);
    stopRequested.store(false);
    running.store(true);
    readyCount_.store(0);
    readIndex_ = 0;
    for (auto& s : slots_) {
        s.ready.store(false);
        s.data = nullptr;
    }
    {
        std::lock_guard<std::mutex> lk(failMutex_);
        failure_.clear();
    }
    zoom_.Reset();
    RecordSettings::Get().zoomActive.store(false);
    grabs_.store(0);
    damage_.reset();
    if (useDamage_ && width_ > 0 && height_ > 0) {
        damage_ = std::make_unique<ScreenDamage>();
        std::string why;
        if (!damage_->Open(&why)) {
            RecordLog("pictures are read whole: " + why);
            damage_.reset();
        }
    }
    // Neither thread has a picture to build on yet, so the first one of each is read whole.
    for (auto& m : pending_) {
        m.Reset(width_, height_);
        m.SetAll();
    }
    lastPainted_.Reset(width_, height_);
    lastPlain_ = false;
    for (int i = 0; i < 2; ++i)
        threads_[i] = std::thread([this, i] { GrabLoop(i); });
    return 0;
}

int VideoPick::Stop()
{
    if (!running.load() && !threads_[0].joinable() && !threads_[1].joinable())
        return 2;
    running.store(false);
    ProcessPre::Stop(); // raises the stop flag, releases a wait for go
    paused.store(false);
    // Comes after the flags are set, so that a thread woken here finds the stop and leaves its
    // loop.
    changed_.Notify();
    for (auto& t : threads_)
        if (t.joinable())
            t.join();
    // The pictures lay in memory owned by the grab loops, which is gone after the join, so no
    // pointer to it may stay.
    for (auto& s : slots_) {
        s.ready.store(false);
        s.data = nullptr;
    }
    return 0;
}

int VideoPick::SetPause(bool pause)
{
    // The recording loop calls this on every pass, so only a real change wakes the threads.
    if (paused.exchange(pause) != pause)
        changed_.Notify();
    return 0;
}

bool VideoPick::TryTake()
{
    Slot& s = slots_[readIndex_];
    // Acquire pairs with the release store in GrabLoop: once ready is seen, the slot's data, time
    // and changes are complete. Only the slot next in order is looked at, even if the other is
    // ready.
    hasData = s.ready.load(std::memory_order_acquire);
    current = hasData ? s.data : nullptr;
    return hasData;
}

void VideoPick::Release()
{
    Slot& s = slots_[readIndex_];
    // Without a ready picture the index stays, so an extra call skips nothing. After the store the
    // grab thread may overwrite the slot, so its picture, time and changes must be used before.
    if (s.ready.load(std::memory_order_acquire)) {
        s.ready.store(false, std::memory_order_release);
        readIndex_ ^= 1;
        changed_.Notify();
    }
    current = nullptr;
    hasData = false;
}

double VideoPick::CurrentTime() const
{
    return slots_[readIndex_].time;
}

const ChangeMask* VideoPick::CurrentChanges() const
{
    const Slot& s = slots_[readIndex_];
    return s.changedAll ? nullptr : &s.changed;
}

std::string VideoPick::Failure()
{
    std::lock_guard<std::mutex> lk(failMutex_);
    return failure_;
}

void VideoPick::GrabLoop(int index)
{
    ScreenGrab g;
    std::string error;
    if (width_ <= 0 || height_ <= 0)
        error = "the recording region is empty";
    else if (g.Open(&error) && (width_ > g.ScreenWidth() || height_ > g.ScreenHeight()))
        error = "the recording region is larger than the screen";
    if (!error.empty()) {
        {
            // The cause is stored before the end is reported, so whoever is told can already read
            // it.
            std::lock_guard<std::mutex> lk(failMutex_);
            failure_ = error;
        }
        ReportEnded();
        return;
    }
    std::vector<std::uint8_t> own(static_cast<std::size_t>(width_) * height_ * 4, 0);
    SwsContext* sws = nullptr;
    // Both threads have their pictures: the prepare may return.
    if (readyCount_.fetch_add(1) + 1 == 2)
        ReportReady();
    if (!WaitGo()) {
        sws_freeContext(sws);
        return;
    }
    bool following = false;
    const double period = 1.0 / fps_;
    long long due = index; // the frame number this thread grabs next
    Slot& slot = slots_[index];
    Base base;
    base.painted.Reset(width_, height_);
    slot.changed.Reset(width_, height_);
    while (!stopRequested.load()) {
        // Read before the conditions are tested, so that a signal arriving between the test and
        // the wait still ends the wait.
        const std::uint64_t seen = changed_.Seen();
        if (paused.load() || slot.ready.load(std::memory_order_acquire) ||
            grabs_.load(std::memory_order_acquire) % 2 != index) {
            changed_.WaitFor(seen, std::chrono::milliseconds(100)); // until taken, resumed, stopped or our turn
            continue;
        }
        const double now = clock_ ? clock_->Now() : 0.0;
        // A thread that fell behind skips to its next due frame.
        if (due * period < now - period) {
            // At 25 fps and 0.30 s, behind is 7: thread 1 goes on with frame 7, thread 0 with
            // frame 8, so each keeps to its odd or even numbers.
            const long long behind = static_cast<long long>(std::floor(now / period));
            due = behind + (((behind - index) % 2) + 2) % 2;
        }
        const double wait = due * period - now;
        if (clock_ && wait > 0.0005) {
            changed_.WaitUntil(seen, clock_->FromLine(due * period)); // its time, or a stop
            continue;
        }
        // Asked only once the turn and the time have come, because each call uses up a zoom step.
        const RECT r = zoom_.Next(&following);
        RecordSettings::Get().SetGrabRect(r);
        const double taken = clock_ ? clock_->Now() : 0.0;
        slot.data = Grab(g, r, own, &sws, index, base, slot);
        slot.time = taken;
        due += 2;
        slot.ready.store(true, std::memory_order_release);
        // Passes the turn on, so it must follow the last use of the shared damage state; the other
        // thread's acquire load then sees all of it.
        grabs_.fetch_add(1, std::memory_order_acq_rel);
        changed_.Notify(); // the other thread's turn
        if (wake_)
            wake_->Notify();
    }
    sws_freeContext(sws);
}

// Reads the captured window or the screen, then paints overlays and the cursor on top, noting in
// `base.painted` what it covered. The result points into this thread's own memory and holds until
// its next grab.
const std::uint8_t* VideoPick::Grab(ScreenGrab& g, const RECT& r, std::vector<std::uint8_t>& own, SwsContext** sws,
                                    int index, Base& base, Slot& slot)
{
    auto& st = RecordSettings::Get();
    const int w = r.Width(), h = r.Height();
    const bool same = w == width_ && h == height_;
    const rec::Fit fit = rec::FitInto(w, h, width_, height_);
    const int stride = width_ * 4;

    // What changed on the screen since the previous picture, in this
    // picture's coordinates, owed to both threads' next pictures.
    std::vector<ScreenDamage::Rect> damaged;
    const bool known = damage_ && same && damage_->Take(&damaged);
    ChangeMask news;
    news.Reset(width_, height_);
    for (const auto& d : damaged)
        news.Add(d.x - r.left, d.y - r.top, d.w, d.h);
    // Both masks get the news, since each thread grabs only every second picture and must also
    // catch up on what changed before the other one's.
    for (auto& m : pending_)
        known ? m.Add(news) : m.SetAll();

    // Windows of this process that stay in a screen picture.
    std::vector<std::uint32_t> keep = Natives(st.cameraWindows.Snapshot());
    for (auto x : Natives(st.playerWindows.Snapshot()))
        keep.push_back(x);
    for (auto x : Natives(st.presetWindows.Snapshot()))
        keep.push_back(x);
    const HWND extra = st.extraWindow.load();
    const std::uint32_t extraX = extra && plat::IsWindow(extra) ? plat::x11::NativeWindow(extra) : 0;
    if (extraX && st.extraOverlayOn.load())
        keep.push_back(extraX);

    // The main picture: the captured window when it is shown, else the screen.
    const HWND cap = st.captureWindow.load();
    const std::uint32_t capX = cap && plat::IsWindow(cap) ? plat::x11::NativeWindow(cap) : 0;
    ScreenGrab::WindowRect wr;
    // The region is in screen coordinates, the grab in the window's: a region at 500 over a window
    // at 480 starts at its column 20. Without data the screen is read.
    ScreenGrab::Image img;
    if (capX && g.GetWindowRect(capX, &wr))
        img = g.GrabWindow(capX, r.left - wr.x, r.top - wr.y, w, h, 0);
    const bool fromWindow = img.data != nullptr;
    std::vector<ScreenGrab::Part> repainted;
    // The parts read again: what changed since this thread's own picture
    // and what was painted over it.
    ChangeMask& read = pending_[index];
    read.Add(base.painted);
    bool whole = true;
    // Reading parts works only on top of an unscaled screen picture of the very same rectangle;
    // after a move the old pixels would be in the wrong place.
    if (!fromWindow && known && base.fresh && base.rect == r && read.Share() <= kReadWholeShare) {
        std::vector<ScreenGrab::Part> parts;
        for (const auto& p : read.Rects())
            parts.push_back(ScreenGrab::Part{p.x, p.y, p.w, p.h});
        if (parts.size() <= kMaxReadParts) {
            img = g.GrabScreenParts(r.left, r.top, w, h, parts, keep, &repainted);
            // If the parts gave no picture, `whole` stays true and the screen is read in full
            // below.
            whole = img.data == nullptr;
        }
    }
    if (!img.data)
        img = g.GrabScreen(r.left, r.top, w, h, keep, &repainted);
    const bool plain = !fromWindow && same && img.data;

    // Where this picture may differ from the one before it.
    slot.changedAll = !known || !plain || whole || !lastPlain_ || !(lastRect_ == r);
    if (!slot.changedAll) {
        slot.changed.Clear();
        slot.changed.Add(read);
        slot.changed.Add(news);
        // The previous overlays and cursor are no longer there, so their places count as changed.
        // A moved cursor thus marks its old place here and its new one at the end.
        slot.changed.Add(lastPainted_);
    }
    // Must come after the mask was copied into the slot: `read` is this thread's entry in
    // pending_.
    read.Clear();
    base.fresh = plain;
    base.rect = r;
    base.painted.Clear();
    auto painted = [&](int x, int y, int pw, int ph) { base.painted.Add(x, y, pw, ph); };
    for (const auto& p : repainted)
        painted(p.x, p.y, p.w, p.h);

    std::uint8_t* pic;
    if (same && img.data) {
        pic = const_cast<std::uint8_t*>(img.data); // our own shared memory
    } else {
        pic = own.data();
        if (!img.data) {
            std::memset(pic, 0, own.size());
        } else {
            // During a zoom: fitted into the picture, black strips beside it.
            FillBlack(pic, stride, 0, 0, width_, fit.y);
            FillBlack(pic, stride, 0, fit.y + fit.h, width_, height_ - fit.y - fit.h);
            FillBlack(pic, stride, 0, fit.y, fit.x, fit.h);
            FillBlack(pic, stride, fit.x + fit.w, fit.y, width_ - fit.x - fit.w, fit.h);
            Place(sws, img, pic, stride, width_, height_, fit.x, fit.y, fit.w, fit.h);
        }
    }

    // Overlays by capture mode, each list from its first place to its last.
    std::vector<HWND> overlays;
    auto add = [&](const OverlayWindowList::Entries& e) { overlays.insert(overlays.end(), e.begin(), e.end()); };
    const int mode = st.captureMode.load();
    const bool extraOn = st.extraOverlayOn.load();
    // Later windows are painted over earlier ones, so the cameras end on top in both modes. Other
    // modes paint no overlays here.
    if (mode == tav_record::kBoard) {
        add(st.playerWindows.Snapshot());
        if (extraOn)
            overlays.push_back(extra);
        add(st.cameraWindows.Snapshot());
    } else if (mode == tav_record::kSlideShow) {
        if (extraOn)
            overlays.push_back(extra);
        add(st.presetWindows.Snapshot());
        add(st.cameraWindows.Snapshot());
    }
    for (HWND hw : overlays) {
        if (!hw || !plat::IsWindow(hw))
            continue;
        const std::uint32_t x = plat::x11::NativeWindow(hw);
        // The captured window is not painted as an overlay of itself.
        if (!x || x == capX || !g.GetWindowRect(x, &wr))
            continue;
        const RECT win{wr.x, wr.y, wr.x + wr.width, wr.y + wr.height};
        const rec::OverlayPlace p = rec::PlaceOverlay(win, r, fit);
        if (!p.visible)
            continue;
        const ScreenGrab::Image part = g.GrabWindow(x, p.srcX, p.srcY, p.srcW, p.srcH, 1);
        if (part.data) {
            Place(sws, part, pic, stride, width_, height_, p.dstX, p.dstY, p.w, p.h);
            painted(p.dstX, p.dstY, p.w, p.h);
        }
    }

    // The cursor, when it is inside the region.
    const ScreenGrab::Cursor& c = g.GetCursor();
    // The hot spot decides whether the cursor is inside, with the right and bottom edges excluded.
    if (c.valid && c.x >= r.left && c.x < r.right && c.y >= r.top && c.y < r.bottom) {
        // The image starts up and left of the hot spot, so near an edge these can be negative;
        // DrawCursor clips that. With cx 396, fit.x 240 and k 0.5, x is 240 + 198 = 438.
        const int cx = c.x - c.hotX - r.left, cy = c.y - c.hotY - r.top;
        const int x = static_cast<int>(fit.x + cx * fit.k), y = static_cast<int>(fit.y + cy * fit.k);
        DrawCursor(c, pic, stride, width_, height_, x, y, fit.k);
        painted(x, y, static_cast<int>(c.width * fit.k), static_cast<int>(c.height * fit.k));
    }

    if (!slot.changedAll)
        slot.changed.Add(base.painted);
    // Kept for the other thread, whose next picture is compared with this one.
    lastPainted_.Clear();
    lastPainted_.Add(base.painted);
    lastPlain_ = plain;
    lastRect_ = r;
    return pic;
}
