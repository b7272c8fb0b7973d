/*
 * Reads pixels of the screen, of parts of it or of one window, and can leave this process's own
 * windows out. Open sets up the connection, the picture memory and the extensions. Grabs write
 * into that memory and return an Image pointing at it, so a later grab into the same half
 * overwrites the pixels. To leave windows out, LeaveOutOwn repaints their areas from the desktop
 * background and the Composite pictures of the other windows. Impl has no lock, so calls on one
 * object must not overlap.
 */
#include "x11/ScreenGrab.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/composite.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <chrono>
#include <unordered_map>

namespace plat::x11 {
namespace {

// A connection to the display and its default screen's number; null when
// none can be had. xcb_connect reads the authority file through a static
// buffer of libXau: threads that connect at the same time take turns.
xcb_connection_t* Connect(int* screenNum)
{
    static std::mutex mutex;
    xcb_connection_t* conn = nullptr;
    {
        std::lock_guard<std::mutex> lk(mutex);
        conn = xcb_connect(nullptr, screenNum);
    }
    // xcb_connect reports failure through the error state of the object it returns, and that
    // object still has to be released.
    if (conn && xcb_connection_has_error(conn)) {
        xcb_disconnect(conn);
        return nullptr;
    }
    return conn;
}

// The screen lies in the connection's setup data: it is not freed by the caller and is valid only
// while the connection is open.
xcb_screen_t* ScreenOf(xcb_connection_t* conn, int screenNum)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int i = 0; i < screenNum && it.rem; ++i)
        xcb_screen_next(&it);
    return it.data;
}

// Owns a reply that xcb allocated with malloc and frees it at the end of the scope; null stands
// for a failed request. Do not copy one, since both copies would free the same pointer.
template <class T> struct Reply {
    T* p = nullptr;
    explicit Reply(T* r) : p(r) {}
    ~Reply() { std::free(p); }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

struct Area {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
};

// The overlap of two rectangles. {0, 0, 100, 50} and {80, 40, 50, 50} give {80, 40, 20, 10}.
// Without overlap a size turns zero or negative, for instance 100 - 120 = -20, which Empty()
// reports, so test that before using the result.
Area Cut(const Area& a, const Area& b)
{
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return Area{x0, y0, x1 - x0, y1 - y0};
}

} // namespace

struct ScreenGrab::Impl {
    xcb_connection_t* conn = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_window_t root = 0;
    int width = 0;
    int height = 0;
    bool shm = false;
    bool composite = false;
    bool redirected = false;
    bool xfixes = false;
    // The server assigns extension event numbers at run time; this is the base to which the XFixes
    // event constants are added.
    uint8_t xfixesEvent = 0;
    xcb_atom_t pidAtom = XCB_ATOM_NONE;
    // The desktop's wallpaper properties, _XROOTPMAP_ID and ESETROOT_PMAP_ID.
    xcb_atom_t wallpaperAtoms[2] = {XCB_ATOM_NONE, XCB_ATOM_NONE};
    // What the desktop shows where no window is, screen-sized; read again
    // when a wallpaper property changes and every few seconds (a plain root
    // background changes without telling anyone).
    std::vector<std::uint8_t> background;
    std::chrono::steady_clock::time_point backgroundAt;
    bool backgroundStale = true;
    // The picture memory: one segment of two screen-sized halves, the
    // first for screen pictures, the second for window pictures.
    xcb_shm_seg_t seg = 0;
    std::uint8_t* shmAddr = nullptr;
    // Bytes of one screen-sized picture at 4 bytes per pixel: 1920 x 1080 gives 8294400. The
    // segment and the plain buffer are both twice this.
    std::size_t half = 0;
    std::vector<std::uint8_t> plain;                          // without shared memory
    std::unordered_map<xcb_window_t, xcb_window_t> ownClient; // top-level -> own client (0: not ours)
    Cursor cursor;
    // Starts true, so the first GetCursor fetches the image without waiting for a change notice.
    bool cursorStale = true;

    std::uint8_t* Memory(int i) { return (shm ? shmAddr : plain.data()) + i * half; }

    // Detaches the server's side while the connection still exists, then unmaps ours, then
    // disconnects. The pointers are reset, so the destructor may call this again after a failed
    // Open has done so.
    void Close()
    {
        if (shmAddr) {
            if (conn && seg)
                xcb_shm_detach(conn, seg);
            shmdt(shmAddr);
            shmAddr = nullptr;
        }
        if (conn)
            xcb_disconnect(conn);
        conn = nullptr;
    }

    // False makes Open fall back to plain memory, so each early return must leave neither a
    // segment nor a mapping behind.
    bool SetUpShm()
    {
        Reply<xcb_shm_query_version_reply_t> v(xcb_shm_query_version_reply(conn, xcb_shm_query_version(conn), nullptr));
        if (!v)
            return false;
        const std::size_t size = half * 2;
        const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (id < 0)
            return false;
        void* addr = shmat(id, nullptr, 0);
        // shmat signals failure with -1, not with null.
        if (addr == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return false;
        }
        seg = xcb_generate_id(conn);
        // The checked form waits for the server's answer. A server on another machine cannot reach
        // the segment and fails here.
        xcb_generic_error_t* err = xcb_request_check(conn, xcb_shm_attach_checked(conn, seg, id, 0));
        // Marked for removal only once the server has answered, because a marked segment cannot be
        // relied on to accept another attach. From then on the kernel frees it even if this
        // process crashes, and the failure path below needs no removal of its own.
        shmctl(id, IPC_RMID, nullptr); // freed when both sides detach
        if (err) {
            std::free(err);
            shmdt(addr);
            return false;
        }
        shmAddr = static_cast<std::uint8_t*>(addr);
        return true;
    }

    // Copies an area of a drawable into the picture memory at (0, 0) with
    // rows of w * 4 bytes.
    bool GetInto(xcb_drawable_t d, int x, int y, int w, int h, std::uint8_t* dst, int dstStride)
    {
        if (w <= 0 || h <= 0)
            return false;
        // The server writes tightly packed rows at an offset in the segment, so this route serves
        // only a destination at the start of one of the halves with a stride of w * 4. Other
        // destinations take the plain route, even when shared memory exists. The caller must see
        // to it that w * h * 4 bytes fit.
        if (shm && (dst == shmAddr || dst == shmAddr + half) && dstStride == w * 4) {
            Reply<xcb_shm_get_image_reply_t> r(xcb_shm_get_image_reply(
                conn,
                xcb_shm_get_image(conn, d, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(w),
                                  static_cast<uint16_t>(h), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, seg,
                                  static_cast<uint32_t>(dst - shmAddr)),
                nullptr));
            // A null reply means the server refused, for example because the area reaches outside
            // the drawable or the window is not viewable.
            return static_cast<bool>(r);
        }
        // Plain request, in bands that stay below the request size limit.
        const int band = std::max(1, static_cast<int>((4u << 20) / (static_cast<unsigned>(w) * 4)));
        // With 4 MiB per band a picture 1920 wide goes in bands of 4194304 / 7680 = 546 rows, so
        // 1080 rows take two requests of 546 and 534. The screen may change between bands.
        for (int row = 0; row < h; row += band) {
            const int bh = std::min(band, h - row);
            Reply<xcb_get_image_reply_t> r(xcb_get_image_reply(
                conn,
                xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, d, static_cast<int16_t>(x),
                              static_cast<int16_t>(y + row), static_cast<uint16_t>(w), static_cast<uint16_t>(bh), ~0u),
                nullptr));
            if (!r)
                return false;
            const std::uint8_t* src = xcb_get_image_data(r.p);
            const int len = xcb_get_image_data_length(r.p);
            // The copy below assumes 4 bytes per pixel. The length test rejects a server that
            // packs pixels more tightly, before memcpy could read past the reply.
            if (r->depth < 24 || len < w * 4 * bh)
                return false;
            // Source rows are packed while destination rows are dstStride apart, which lets
            // GrabScreenParts fill a rectangle inside a wider picture.
            for (int i = 0; i < bh; ++i)
                std::memcpy(dst + static_cast<std::size_t>(row + i) * dstStride,
                            src + static_cast<std::size_t>(i) * w * 4, static_cast<std::size_t>(w) * 4);
        }
        return true;
    }

    // Viewable means that the window and all its ancestors are mapped. A window that has vanished
    // gives no reply and counts as not viewable.
    bool Viewable(xcb_window_t w)
    {
        Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, w), nullptr));
        return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // Outer rectangle (with border) of a top-level window on the screen.
    bool OuterRect(xcb_window_t w, Area* out, int* border)
    {
        // The server's x and y name the outer corner, but its width and height leave the border
        // out, so the border is added twice: 800 with a border of 2 becomes 804. The position is
        // relative to the parent, hence a screen position only for children of the root.
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(conn, xcb_get_geometry(conn, w), nullptr));
        if (!g)
            return false;
        *out = Area{g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width};
        if (border)
            *border = g->border_width;
        return true;
    }

    bool HasOurPid(xcb_window_t w)
    {
        if (pidAtom == XCB_ATOM_NONE)
            return false;
        Reply<xcb_get_property_reply_t> p(
            xcb_get_property_reply(conn, xcb_get_property(conn, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        // One 32-bit item was requested, so a shorter value means that the property is absent or
        // has another form.
        if (!p || xcb_get_property_value_length(p.p) < 4)
            return false;
        std::uint32_t pid = 0;
        std::memcpy(&pid, xcb_get_property_value(p.p), 4);
        return pid == static_cast<std::uint32_t>(getpid());
    }

    // The window of this process at or under a top-level window (a window
    // manager's frame holds the client one or two levels down); 0 if none.
    xcb_window_t FindOurs(xcb_window_t w, int depth)
    {
        if (HasOurPid(w))
            return w;
        if (depth == 0)
            return 0;
        Reply<xcb_query_tree_reply_t> t(xcb_query_tree_reply(conn, xcb_query_tree(conn, w), nullptr));
        if (!t)
            return 0;
        // Depth first: the first match in a child's subtree ends the search. Each window visited
        // costs round trips to the server, which is why the depth is bounded and OwnClient
        // remembers the result.
        const xcb_window_t* c = xcb_query_tree_children(t.p);
        for (int i = 0; i < xcb_query_tree_children_length(t.p); ++i)
            if (const xcb_window_t found = FindOurs(c[i], depth - 1))
                return found;
        return 0;
    }

    // Caches the search per top-level window, the answer 0 included, because LeaveOutOwn asks for
    // each window on every grab. Entries go when LeaveOutOwn swaps in the map of windows that
    // still exist.
    xcb_window_t OwnClient(xcb_window_t top)
    {
        auto it = ownClient.find(top);
        if (it != ownClient.end())
            return it->second;
        const xcb_window_t found = FindOurs(top, 2);
        ownClient[top] = found;
        return found;
    }

    // Empties the event queue without blocking and turns what matters into the two stale flags;
    // Background and GetCursor call it before they trust their caches.
    void DrainEvents()
    {
        while (xcb_generic_event_t* ev = xcb_poll_for_event(conn)) {
            // The top bit only marks events that another client sent with SendEvent, so it is
            // masked off before comparing.
            const int type = ev->response_type & 0x7f;
            if (xfixes && type == xfixesEvent + XCB_XFIXES_CURSOR_NOTIFY)
                cursorStale = true;
            if (type == XCB_PROPERTY_NOTIFY) {
                const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(ev);
                backgroundStale = backgroundStale || p->atom == wallpaperAtoms[0] || p->atom == wallpaperAtoms[1];
            }
            std::free(ev);
        }
    }

    // The wallpaper pixmap a desktop names on the root, tiled over the
    // screen as the server tiles a root background; false when there is
    // none or it cannot be read (gone, or of another depth).
    bool WallpaperInto(std::uint8_t* dst)
    {
        // The atoms are tried in order, and the second counts only if the first gives no usable
        // pixmap.
        for (xcb_atom_t atom : wallpaperAtoms) {
            if (atom == XCB_ATOM_NONE)
                continue;
            Reply<xcb_get_property_reply_t> p(
                xcb_get_property_reply(conn, xcb_get_property(conn, 0, root, atom, XCB_ATOM_PIXMAP, 0, 1), nullptr));
            if (!p || p->type != XCB_ATOM_PIXMAP || xcb_get_property_value_length(p.p) < 4)
                continue;
            xcb_pixmap_t pm = 0;
            std::memcpy(&pm, xcb_get_property_value(p.p), 4);
            xcb_generic_error_t* err = nullptr;
            Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(conn, xcb_get_geometry(conn, pm), &err));
            // A pixmap id left behind by a client that has gone yields an error and a null g. On
            // success err is null, which free accepts.
            std::free(err);
            // The pixels are later copied into screen pictures unconverted, so the depth must
            // equal the root's.
            if (!g || g->depth != screen->root_depth || g->width == 0 || g->height == 0)
                continue;
            const int pw = g->width, ph = g->height;
            std::vector<std::uint8_t> tile(static_cast<std::size_t>(pw) * ph * 4);
            if (!GetInto(pm, 0, 0, pw, ph, tile.data(), pw * 4))
                continue;
            // Row y repeats tile row y % ph, and the last copy in a row is cut at the screen's
            // edge: a tile 100 wide on a screen 250 wide is copied as 100, 100 and 50 pixels.
            for (int y = 0; y < height; ++y) {
                const std::uint8_t* src = tile.data() + static_cast<std::size_t>(y % ph) * pw * 4;
                std::uint8_t* row = dst + static_cast<std::size_t>(y) * width * 4;
                for (int x = 0; x < width; x += pw)
                    std::memcpy(row + static_cast<std::size_t>(x) * 4, src,
                                static_cast<std::size_t>(std::min(pw, width - x)) * 4);
            }
            return true;
        }
        return false;
    }

    // The root window's own background (a colour or a tiled pixmap): a
    // window that shows its parent's background, at the bottom of the
    // stack where it looks like the bare desktop, is read from the picture
    // the server keeps of it.
    bool RootBackgroundInto(std::uint8_t* dst)
    {
        // The background is read through a named window pixmap, which needs Composite; Open has
        // already redirected the root's children by then.
        if (!composite)
            return false;
        const xcb_window_t w = xcb_generate_id(conn);
        // The values must follow the order of the mask bits: the background first, then
        // override-redirect, which keeps a window manager from framing or moving the window.
        const std::uint32_t values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, 1};
        xcb_create_window(conn, XCB_COPY_FROM_PARENT, w, root, 0, 0, static_cast<uint16_t>(width),
                          static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
        // Lowered while still unmapped, so it never appears above another window.
        const std::uint32_t below[] = {XCB_STACK_MODE_BELOW};
        xcb_configure_window(conn, w, XCB_CONFIG_WINDOW_STACK_MODE, below);
        xcb_map_window(conn, w);
        // A window has a pixmap to name only while it is redirected and viewable, so this must
        // come after the map request.
        const xcb_pixmap_t pm = xcb_generate_id(conn);
        xcb_composite_name_window_pixmap(conn, w, pm);
        // GetInto waits for the server's reply, so the pixmap and the window can be dropped right
        // after it, whether or not it succeeded.
        const bool ok = GetInto(pm, 0, 0, width, height, dst, width * 4);
        xcb_free_pixmap(conn, pm);
        xcb_destroy_window(conn, w);
        return ok;
    }

    // The desktop's background, or null when none can be read (black).
    const std::uint8_t* Background()
    {
        // Pending events go first, so a wallpaper change already announced marks the cache stale
        // before its age is tested.
        DrainEvents();
        const auto now = std::chrono::steady_clock::now();
        if (!backgroundStale && !background.empty() && now - backgroundAt < std::chrono::seconds(2))
            return background.data();
        backgroundStale = false;
        backgroundAt = now;
        background.resize(half);
        // The root's own background is tried only when no wallpaper pixmap could be read. If both
        // fail the buffer is emptied, and since an empty buffer never counts as fresh, the next
        // call tries again.
        if (!WallpaperInto(background.data()) && !RootBackgroundInto(background.data()))
            background.clear();
        return background.empty() ? nullptr : background.data();
    }

    // Makes the server draw the root's children into off-screen storage, so that covered parts
    // keep their pixels too. In automatic mode the server still shows them on the screen itself.
    // The flag keeps it to one request per connection.
    void Redirect()
    {
        if (!composite || redirected)
            return;
        xcb_composite_redirect_subwindows(conn, root, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        redirected = true;
    }

    // Paints an area of the picture (screen coordinates `area`, picture
    // origin at screen (ox, oy)) from the desktop's background and the
    // top-level windows that are not left out, bottom to top; black where
    // the desktop's background cannot be read.
    void Repaint(const Area& area, int ox, int oy, std::uint8_t* pic, int stride, const std::vector<xcb_window_t>& tops,
                 const std::vector<bool>& leftOut)
    {
        const std::uint8_t* desk = Background();
        for (int row = 0; row < area.h; ++row) {
            // Screen coordinates become picture coordinates: with the origin at (100, 50), an area
            // at (120, 60) starts at row 10, byte 20 * 4 = 80. The area must lie on the screen, as
            // the desk rows are indexed with it directly.
            std::uint8_t* dst = pic + static_cast<std::size_t>(area.y - oy + row) * stride + (area.x - ox) * 4;
            const std::size_t n = static_cast<std::size_t>(area.w) * 4;
            if (desk)
                std::memcpy(dst, desk + (static_cast<std::size_t>(area.y + row) * width + area.x) * 4, n);
            else
                std::memset(dst, 0, n);
        }
        // Without Composite no window pictures exist, so the area shows the bare desktop only.
        if (!composite)
            return;
        std::vector<std::uint8_t> part;
        // tops comes from the query-tree reply, which lists children from bottom to top, so later
        // windows rightly paint over earlier ones.
        for (std::size_t i = 0; i < tops.size(); ++i) {
            if (leftOut[i] || !Viewable(tops[i]))
                continue;
            Area r;
            if (!OuterRect(tops[i], &r, nullptr))
                continue;
            const Area a = Cut(r, area);
            if (a.Empty())
                continue;
            const xcb_pixmap_t pm = xcb_generate_id(conn);
            xcb_composite_name_window_pixmap(conn, tops[i], pm);
            part.resize(static_cast<std::size_t>(a.w) * a.h * 4);
            // The named pixmap begins at the window's outer corner, border included, hence the
            // subtraction: a window at x 300 and an area at x 350 read from column 50. If the read
            // fails, what was painted below it stays.
            if (GetInto(pm, a.x - r.x, a.y - r.y, a.w, a.h, part.data(), a.w * 4)) {
                for (int row = 0; row < a.h; ++row)
                    std::memcpy(pic + static_cast<std::size_t>(a.y - oy + row) * stride + (a.x - ox) * 4,
                                part.data() + static_cast<std::size_t>(row) * a.w * 4,
                                static_cast<std::size_t>(a.w) * 4);
            }
            // Each name keeps the window's storage alive on the server, so it is released even
            // when the read failed.
            xcb_free_pixmap(conn, pm);
        }
    }

    // Paints the areas of the program's own windows that are not kept (in
    // the picture of rows w * 4 bytes whose origin is the screen's (x, y);
    // `on` the picture's part on the screen) from what lies below them;
    // their areas, in picture coordinates, go to `repainted`.
    void LeaveOutOwn(int x, int y, int w, const Area& on, std::uint8_t* pic, const std::vector<std::uint32_t>& keep,
                     std::vector<ScreenGrab::Part>* repainted)
    {
        // The windows of this process that lie in the area and are not kept.
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(conn, xcb_query_tree(conn, root), nullptr));
        if (!tree)
            return;
        const xcb_window_t* c = xcb_query_tree_children(tree.p);
        const int n = xcb_query_tree_children_length(tree.p);
        // Copied in stacking order; leftOut runs parallel to it, index by index, and Repaint
        // relies on that.
        std::vector<xcb_window_t> tops(c, c + n);
        std::vector<bool> leftOut(tops.size(), false);
        std::vector<Area> areas;
        std::unordered_map<xcb_window_t, xcb_window_t> seen;
        for (int i = 0; i < n; ++i) {
            const xcb_window_t own = OwnClient(tops[i]);
            seen[tops[i]] = own;
            // keep may name either the program's window or the top-level frame around it.
            if (!own || std::find(keep.begin(), keep.end(), own) != keep.end() ||
                std::find(keep.begin(), keep.end(), tops[i]) != keep.end())
                continue;
            // Marked before the visibility and overlap tests, so a window that is hidden now but
            // appears before the repaint still stays out.
            leftOut[i] = true;
            Area r;
            if (!Viewable(tops[i]) || !OuterRect(tops[i], &r, nullptr))
                continue;
            const Area a = Cut(r, on);
            if (!a.Empty())
                areas.push_back(a);
        }
        ownClient.swap(seen); // forget windows that are gone
        // With none of our windows in view the picture stands as read, and the costly repaint is
        // skipped.
        if (areas.empty())
            return;
        Redirect();
        for (const Area& a : areas) {
            Repaint(a, x, y, pic, w * 4, tops, leftOut);
            // Given relative to the picture: an area at screen x 1000 in a picture starting at 900
            // is reported at 100.
            if (repainted)
                repainted->push_back(ScreenGrab::Part{a.x - x, a.y - y, a.w, a.h});
        }
    }
};

ScreenGrab::ScreenGrab() : impl_(std::make_unique<Impl>()) {}

ScreenGrab::~ScreenGrab()
{
    impl_->Close();
}

bool ScreenGrab::Open(std::string* error)
{
    int screenNum = 0;
    // A server busy undoing another client's redirection may refuse a
    // connection for a moment.
    for (int i = 0; i < 10; ++i) {
        impl_->conn = Connect(&screenNum);
        // Without DISPLAY, waiting would not help, so the loop ends at once. Otherwise ten failed
        // tries with 50 ms each take about half a second.
        if (impl_->conn || !std::getenv("DISPLAY"))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!impl_->conn) {
        if (error)
            *error = "no X11 display";
        impl_->Close();
        return false;
    }
    impl_->screen = ScreenOf(impl_->conn, screenNum);
    impl_->root = impl_->screen->root;
    impl_->width = impl_->screen->width_in_pixels;
    impl_->height = impl_->screen->height_in_pixels;
    // The buffer sizes and row copies here all assume 4-byte pixels, which shallower screens do
    // not deliver.
    if (impl_->screen->root_depth < 24) {
        if (error)
            *error = "the screen needs 24-bit colour";
        impl_->Close();
        return false;
    }
    // Widened before multiplying, so the product is not computed in int.
    impl_->half = static_cast<std::size_t>(impl_->width) * impl_->height * 4;
    impl_->shm = impl_->SetUpShm();
    if (!impl_->shm)
        impl_->plain.resize(impl_->half * 2);

    const xcb_query_extension_reply_t* comp = xcb_get_extension_data(impl_->conn, &xcb_composite_id);
    if (comp && comp->present) {
        Reply<xcb_composite_query_version_reply_t> v(
            xcb_composite_query_version_reply(impl_->conn, xcb_composite_query_version(impl_->conn, 0, 2), nullptr));
        // Naming a window's pixmap came with Composite 0.2, so an older version counts as no
        // Composite at all.
        impl_->composite = v && (v->major_version > 0 || v->minor_version >= 2);
    }
    // Redirected before the program's own windows come over others, the
    // server keeps every window's picture whole.
    impl_->Redirect();
    const xcb_query_extension_reply_t* fx = xcb_get_extension_data(impl_->conn, &xcb_xfixes_id);
    if (fx && fx->present) {
        // XFixes expects the version exchange before its other requests, so cursor notices are
        // selected only after the reply.
        Reply<xcb_xfixes_query_version_reply_t> v(
            xcb_xfixes_query_version_reply(impl_->conn, xcb_xfixes_query_version(impl_->conn, 4, 0), nullptr));
        impl_->xfixes = static_cast<bool>(v);
        impl_->xfixesEvent = fx->first_event;
        if (impl_->xfixes)
            xcb_xfixes_select_cursor_input(impl_->conn, impl_->root, XCB_XFIXES_CURSOR_NOTIFY_MASK_DISPLAY_CURSOR);
    }
    // With onlyIfExists false the server creates a missing atom. Its id is then known before any
    // desktop sets the property, and a later change can be recognised.
    const auto intern = [&](const char* name, bool onlyIfExists) -> xcb_atom_t {
        Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
            impl_->conn, xcb_intern_atom(impl_->conn, onlyIfExists, std::strlen(name), name), nullptr));
        return atom ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    };
    impl_->pidAtom = intern("_NET_WM_PID", false);
    impl_->wallpaperAtoms[0] = intern("_XROOTPMAP_ID", false);
    impl_->wallpaperAtoms[1] = intern("ESETROOT_PMAP_ID", false);
    // Other clients' event masks on the root stay as they are: each
    // client selects its own.
    const std::uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_change_window_attributes(impl_->conn, impl_->root, XCB_CW_EVENT_MASK, mask);
    return true;
}

int ScreenGrab::ScreenWidth() const
{
    return impl_->width;
}
int ScreenGrab::ScreenHeight() const
{
    return impl_->height;
}
bool ScreenGrab::HasComposite() const
{
    return impl_->composite;
}

ScreenGrab::Image ScreenGrab::GrabScreen(int x, int y, int w, int h, const std::vector<std::uint32_t>& keep,
                                         std::vector<Part>* repainted)
{
    Impl& d = *impl_;
    if (repainted)
        repainted->clear();
    Image img;
    // The picture must fit into one half of the memory, so w and h are limited to the screen's
    // size. x and y are free, and parts off the screen come out black.
    if (!d.conn || w <= 0 || h <= 0 || w > d.width || h > d.height)
        return img;
    std::uint8_t* pic = d.Memory(0);
    img = Image{pic, w, h, w * 4};
    const Area want{x, y, w, h};
    const Area on = Cut(want, Area{0, 0, d.width, d.height});
    // The memory still holds an earlier grab, so what the screen does not cover has to be blacked
    // out.
    if (on.w != w || on.h != h)
        std::memset(pic, 0, static_cast<std::size_t>(w) * h * 4);
    // Entirely off the screen is no failure: the result is a valid black picture.
    if (on.Empty())
        return img;
    if (on.w == w && on.h == h) {
        if (!d.GetInto(d.root, x, y, w, h, pic, w * 4))
            return Image{};
    } else {
        // Partly off the screen: the visible part only, placed in the picture.
        std::vector<std::uint8_t> part(static_cast<std::size_t>(on.w) * on.h * 4);
        // The shared route packs rows of on.w pixels at the start of pic, which is not where they
        // belong. They are set aside in part, and pic is blackened again before they are placed.
        if (d.shm) {
            if (!d.GetInto(d.root, on.x, on.y, on.w, on.h, pic, on.w * 4))
                return Image{};
            std::memcpy(part.data(), pic, part.size());
            std::memset(pic, 0, static_cast<std::size_t>(w) * h * 4);
        } else if (!d.GetInto(d.root, on.x, on.y, on.w, on.h, part.data(), on.w * 4)) {
            return Image{};
        }
        // With x = -100 and w = 400 the visible part is 300 wide, and each row lands 100 * 4 = 400
        // bytes into its picture row.
        for (int row = 0; row < on.h; ++row)
            std::memcpy(pic + static_cast<std::size_t>(on.y - y + row) * w * 4 + (on.x - x) * 4,
                        part.data() + static_cast<std::size_t>(row) * on.w * 4, static_cast<std::size_t>(on.w) * 4);
    }

    d.LeaveOutOwn(x, y, w, on, pic, keep, repainted);
    return img;
}

// Refreshes only the given parts, in picture coordinates, and leaves the other pixels of the first
// half as they were. The result is a whole picture only if that half still holds an earlier grab
// with the same x, y, w and h.
ScreenGrab::Image ScreenGrab::GrabScreenParts(int x, int y, int w, int h, const std::vector<Part>& parts,
                                              const std::vector<std::uint32_t>& keep, std::vector<Part>* repainted)
{
    Impl& d = *impl_;
    if (repainted)
        repainted->clear();
    // Unlike GrabScreen, this demands that the rectangle lie wholly on the screen.
    if (!d.conn || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > d.width || y + h > d.height)
        return Image{};
    std::uint8_t* pic = d.Memory(0);
    const int stride = w * 4;
    for (const Part& p0 : parts) {
        const Area p = Cut(Area{p0.x, p0.y, p0.w, p0.h}, Area{0, 0, w, h});
        if (p.Empty())
            continue;
        std::uint8_t* dst = pic + static_cast<std::size_t>(p.y) * stride + p.x * 4;
        // The plain route copies row by row, so it can write straight into the picture with its
        // wider stride.
        if (!d.shm) {
            if (!d.GetInto(d.root, x + p.x, y + p.y, p.w, p.h, dst, stride))
                return Image{};
            continue;
        }
        // The server writes packed rows: through the window pictures' half.
        std::uint8_t* tmp = d.Memory(1);
        // This overwrites any picture that GrabWindow left in the second half.
        if (!d.GetInto(d.root, x + p.x, y + p.y, p.w, p.h, tmp, p.w * 4))
            return Image{};
        for (int row = 0; row < p.h; ++row)
            std::memcpy(dst + static_cast<std::size_t>(row) * stride, tmp + static_cast<std::size_t>(row) * p.w * 4,
                        static_cast<std::size_t>(p.w) * 4);
    }
    d.LeaveOutOwn(x, y, w, Area{x, y, w, h}, pic, keep, repainted);
    return Image{pic, w, h, stride};
}

ScreenGrab::Image ScreenGrab::GrabWindow(std::uint32_t window, int x, int y, int w, int h, int buffer)
{
    Impl& d = *impl_;
    if (!d.conn || !window || w <= 0 || h <= 0 || w > d.width || h > d.height)
        return Image{};
    // Buffer 0 shares the half used by the screen grabs; any other value picks the second half, so
    // a screen picture and a window picture can be held together.
    std::uint8_t* pic = d.Memory(buffer == 0 ? 0 : 1);
    // The top-level ancestor holds the picture the server keeps.
    xcb_window_t top = window;
    // Climbs until the parent is the root. The root itself has no parent, so asking for it ends
    // the loop at the first step.
    for (;;) {
        Reply<xcb_query_tree_reply_t> t(xcb_query_tree_reply(d.conn, xcb_query_tree(d.conn, top), nullptr));
        if (!t)
            return Image{};
        if (t->parent == d.root || t->parent == XCB_WINDOW_NONE)
            break;
        top = t->parent;
    }
    if (d.composite) {
        d.Redirect();
        Area outer;
        int border = 0;
        if (!d.OuterRect(top, &outer, &border))
            return Image{};
        Reply<xcb_translate_coordinates_reply_t> tr(
            xcb_translate_coordinates_reply(d.conn, xcb_translate_coordinates(d.conn, window, top, 0, 0), nullptr));
        if (!tr)
            return Image{};
        // The translated position counts from inside the top-level window's border, while its
        // pixmap starts outside it: an offset of 5, a border of 1 and x = 10 read from column 16.
        const int ox = tr->dst_x + border + x, oy = tr->dst_y + border + y;
        // A rectangle that does not fit completely, say after the window shrank, gives an empty
        // Image rather than a partly filled one.
        const Area cut = Cut(Area{ox, oy, w, h}, Area{0, 0, outer.w, outer.h});
        if (cut.w != w || cut.h != h)
            return Image{};
        const xcb_pixmap_t pm = xcb_generate_id(d.conn);
        xcb_composite_name_window_pixmap(d.conn, top, pm);
        const bool ok = d.GetInto(pm, ox, oy, w, h, pic, w * 4);
        xcb_free_pixmap(d.conn, pm);
        if (ok)
            return Image{pic, w, h, w * 4};
    }
    // Reached without Composite or when the pixmap could not be read. A direct read needs a
    // viewable window, and where other windows cover it the content is not guaranteed.
    if (!d.GetInto(window, x, y, w, h, pic, w * 4))
        return Image{};
    return Image{pic, w, h, w * 4};
}

bool ScreenGrab::GetWindowRect(std::uint32_t window, WindowRect* out)
{
    Impl& d = *impl_;
    *out = WindowRect{};
    if (!d.conn || !window || !d.Viewable(window))
        return false;
    // Geometry supplies the size without the border; its position is relative to the parent, so
    // the screen position comes from translating the inner corner to the root.
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(d.conn, xcb_get_geometry(d.conn, window), nullptr));
    Reply<xcb_translate_coordinates_reply_t> tr(
        xcb_translate_coordinates_reply(d.conn, xcb_translate_coordinates(d.conn, window, d.root, 0, 0), nullptr));
    if (!g || !tr)
        return false;
    *out = WindowRect{true, tr->dst_x, tr->dst_y, g->width, g->height};
    return true;
}

// Returns a reference to the cached cursor, which the next call changes. The image is fetched
// again only after a change notice; otherwise just the pointer's position is asked for.
const ScreenGrab::Cursor& ScreenGrab::GetCursor()
{
    Impl& d = *impl_;
    if (!d.conn || !d.xfixes) {
        d.cursor.valid = false;
        return d.cursor;
    }
    d.DrainEvents();
    if (d.cursorStale) {
        Reply<xcb_xfixes_get_cursor_image_reply_t> r(
            xcb_xfixes_get_cursor_image_reply(d.conn, xcb_xfixes_get_cursor_image(d.conn), nullptr));
        // cursorStale stays true here, so the next call tries the image again.
        if (!r) {
            d.cursor.valid = false;
            return d.cursor;
        }
        d.cursor.hotX = r->xhot;
        d.cursor.hotY = r->yhot;
        d.cursor.width = r->width;
        d.cursor.height = r->height;
        const std::uint32_t* px = xcb_xfixes_get_cursor_image_cursor_image(r.p);
        // Copied, because the pixels lie inside the reply.
        d.cursor.argb.assign(px, px + static_cast<std::size_t>(r->width) * r->height);
        d.cursor.x = r->x;
        d.cursor.y = r->y;
        d.cursorStale = false;
    } else {
        // If this fails, the last known position is kept.
        Reply<xcb_query_pointer_reply_t> p(xcb_query_pointer_reply(d.conn, xcb_query_pointer(d.conn, d.root), nullptr));
        if (p) {
            d.cursor.x = p->root_x;
            d.cursor.y = p->root_y;
        }
    }
    d.cursor.valid = d.cursor.width > 0 && d.cursor.height > 0;
    return d.cursor;
}

// Opens a connection just for the question, so it works without a ScreenGrab. Both pointers must
// be non-null, and they are left untouched on failure.
bool ScreenSize(int* width, int* height)
{
    int screenNum = 0;
    xcb_connection_t* conn = Connect(&screenNum);
    if (!conn)
        return false;
    const xcb_screen_t* screen = ScreenOf(conn, screenNum);
    *width = screen->width_in_pixels;
    *height = screen->height_in_pixels;
    xcb_disconnect(conn);
    return true;
}

} // namespace plat::x11

namespace plat::x11 {

// Holds the redirection on a connection of its own, so it outlasts the ScreenGrab objects that
// come and go. keeper is set only on success, so a failed call can be repeated and a later one
// returns at once.
bool KeepWindowPictures()
{
    static std::mutex mutex;
    static xcb_connection_t* keeper = nullptr;
    std::lock_guard<std::mutex> lk(mutex);
    if (keeper)
        return true;
    int screenNum = 0;
    xcb_connection_t* conn = Connect(&screenNum);
    if (!conn)
        return false;
    const xcb_query_extension_reply_t* comp = xcb_get_extension_data(conn, &xcb_composite_id);
    if (!comp || !comp->present) {
        xcb_disconnect(conn);
        return false;
    }
    Reply<xcb_composite_query_version_reply_t> v(
        xcb_composite_query_version_reply(conn, xcb_composite_query_version(conn, 0, 2), nullptr));
    xcb_composite_redirect_subwindows(conn, ScreenOf(conn, screenNum)->root, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    // No reply is awaited after the redirect request, so without a flush it could stay in the
    // local buffer.
    xcb_flush(conn);
    keeper = conn; // kept for the process's life: the redirection ends with it
    return true;
}

} // namespace plat::x11
