#pragma once
// A second client of the display for the tests of the editing tools under
// X11: it presses keys and buttons as a person would, with XTest. Before a
// press it waits until the window that takes it is viewable and holds the
// input focus; after it, until the program has handled it (ProgramMarks).
// Every wait is bounded: the first that fails is kept as the hands' failure
// and later waits give up at once, so the steps end soon and the test fails
// saying what it waited for.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QThread>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/EventWait.h"
#include "tests/support/FakeInput.h"
#include "tests/support/Wait.h"

// The program's side of the hands' acknowledgement, made and used on the
// program's thread. The hands send a numbered client message to a window of
// its own after their input: the server delivers it behind that input, so
// when the program reads it, the input ahead of it is queued for delivery in
// the same pass. The number counts as handled from a posted call, which runs
// after that pass (or inside a modal loop the input opened). Nothing here
// runs on the hands' thread, and the program's thread never waits for them.
class ProgramMarks : public QAbstractNativeEventFilter {
public:
    static constexpr unsigned kMagic = 0x7461764d;

    ProgramMarks()
    {
        window_.create();
        id_ = static_cast<unsigned long>(window_.winId());
        if (qApp)
            qApp->installNativeEventFilter(this);
    }
    ~ProgramMarks() override
    {
        if (qApp)
            qApp->removeNativeEventFilter(this);
    }
    ProgramMarks(const ProgramMarks&) = delete;
    ProgramMarks& operator=(const ProgramMarks&) = delete;

    unsigned long Window() const { return id_; }
    unsigned Handled() const { return handled_.load(); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* m = static_cast<const xcb_client_message_event_t*>(message);
        if (m->window != id_ || m->format != 32 || m->data.data32[0] != kMagic)
            return false;
        const unsigned n = m->data.data32[1];
        QMetaObject::invokeMethod(
            &window_, [this, n] { handled_.store(n); }, Qt::QueuedConnection);
        return true;
    }

private:
    QWindow window_;
    unsigned long id_ = 0;
    std::atomic<unsigned> handled_{0};
};

class Hands {
public:
    // marks: the program's side; null for a program of another process, and
    // then a press counts as handled once the server has carried it out.
    explicit Hands(ProgramMarks* marks = nullptr) : d_(fake_input::OpenClient()), marks_(marks)
    {
        if (d_)
            markAtom_ = XInternAtom(d_, "_TAV_TEST_MARK", False);
    }
    ~Hands()
    {
        if (!d_)
            return;
        for (const auto& [c, key] : borrowed_) {
            KeySym none[2] = {NoSymbol, NoSymbol};
            XChangeKeyboardMapping(d_, key, 2, none, 1);
        }
        XCloseDisplay(d_);
    }
    Hands(const Hands&) = delete;
    Hands& operator=(const Hands&) = delete;
    bool Ok() const { return d_ != nullptr; }

    // The first wait of the hands that failed, saying what it waited for;
    // empty while all went well.
    std::string Failure() const
    {
        std::lock_guard<std::mutex> l(m_);
        return failure_;
    }
    // What the hands wait for now (empty between waits), for the report of
    // steps that do not end.
    std::string Doing() const
    {
        std::lock_guard<std::mutex> l(m_);
        return doing_;
    }

    // A viewable top-level window titled title (UTF-8), or 0.
    Window Find(const std::string& title)
    {
        Window root = DefaultRootWindow(d_), r, parent, *kids = nullptr;
        unsigned n = 0;
        Window found = 0;
        if (!XQueryTree(d_, root, &r, &parent, &kids, &n))
            return 0;
        const Atom name = XInternAtom(d_, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(d_, "UTF8_STRING", False);
        for (unsigned i = n; i-- > 0 && !found;) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(d_, kids[i], &a) || a.map_state != IsViewable)
                continue;
            Atom type;
            int format;
            unsigned long items, after;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(d_, kids[i], name, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
                    Success &&
                data) {
                if (title == reinterpret_cast<char*>(data))
                    found = kids[i];
                XFree(data);
            }
        }
        if (kids)
            XFree(kids);
        return found;
    }
    // The window titled title once it shows, or 0 when it does not in time
    // (which the steps judge: it is not a failure of the hands).
    Window WaitFor(const std::string& title, int ms = 20000)
    {
        Window w = 0;
        Wait(
            "the window \"" + title + "\"", [&] { return (w = Find(title)) != 0; }, ms, false);
        return w;
    }
    bool WaitGone(const std::string& title, int ms = 20000)
    {
        return Wait(
            "the window \"" + title + "\" to go", [&] { return !Find(title); }, ms, false);
    }
    // Waits until the program has handled what this client did so far: the
    // server has carried out this client's requests, and the program has read
    // the mark sent behind them and delivered what came before it. False,
    // and the hands' failure, when that does not happen within ms.
    bool Handled(const std::string& what = "the last input", int ms = 20000)
    {
        const unsigned n = SendMark();
        if (!n)
            return true;
        return Wait(
            "the program to handle " + what, [&] { return marks_->Handled() >= n; }, ms, true);
    }
    // The window's top-left corner on the screen.
    QPoint Origin(Window w)
    {
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(d_, w, DefaultRootWindow(d_), 0, 0, &x, &y, &child);
        return QPoint(x, y);
    }
    QSize Size(Window w)
    {
        XWindowAttributes a;
        return XGetWindowAttributes(d_, w, &a) ? QSize(a.width, a.height) : QSize();
    }
    // Presses the left button at p once the window there can take it.
    void Click(QPoint p)
    {
        const std::string what = "a click at " + Where(p);
        TakeFor(p, what);
        fake_input::Click(d_, p.x(), p.y());
        Handled(what);
    }
    // Presses the left button at from, moves to to in steps, releases.
    void Drag(QPoint from, QPoint to, int steps = 10)
    {
        const std::string what = "a drag from " + Where(from) + " to " + Where(to);
        TakeFor(from, what);
        XTestFakeMotionEvent(d_, -1, from.x(), from.y(), 0);
        XTestFakeButtonEvent(d_, 1, True, 20);
        XSync(d_, False);
        for (int i = 1; i <= steps; ++i) {
            const QPoint p = from + (to - from) * i / steps;
            XTestFakeMotionEvent(d_, -1, p.x(), p.y(), 20);
            XSync(d_, False);
        }
        XTestFakeButtonEvent(d_, 1, False, 20);
        Handled(what);
    }
    void RightClick(QPoint p)
    {
        const std::string what = "a right click at " + Where(p);
        TakeFor(p, what);
        XTestFakeMotionEvent(d_, -1, p.x(), p.y(), 0);
        XTestFakeButtonEvent(d_, 3, True, 0);
        XTestFakeButtonEvent(d_, 3, False, 20);
        Handled(what);
    }
    // Gives w the keyboard: true once the server says w has it and the
    // program has handled the change. Keys go to w from then on.
    bool Focus(Window w)
    {
        keys_ = w;
        return Ready(w, "keys");
    }
    // The window that has the keyboard.
    Window Focused()
    {
        Window w = 0;
        int revert = 0;
        XGetInputFocus(d_, &w, &revert);
        return w;
    }
    void Key(KeySym sym, bool shift = false)
    {
        const char* name = XKeysymToString(sym);
        const std::string what = std::string("the key ") + (name ? name : "?");
        Ready(keys_, what);
        fake_input::PressKey(d_, sym, shift ? std::vector<KeySym>{XK_Shift_L} : std::vector<KeySym>{});
        Handled(what);
    }
    // Types printable ASCII text.
    void Type(const std::string& text)
    {
        const std::string what = "the typed text \"" + text + "\"";
        Ready(keys_, what);
        fake_input::TypeText(d_, text, 0);
        Handled(what);
    }
    // Types any text: characters without a key of their own (Chinese) are
    // put on keys that have no symbol, as input tools do. Each character keeps
    // its key until the hands go: a key mapped again while the program has
    // not yet read its last press would come out as the newer character.
    void TypeText(const QString& text)
    {
        for (const uint c : text.toUcs4()) {
            if (c >= 0x20 && c < 0x7f) {
                Type(std::string(1, static_cast<char>(c)));
                continue;
            }
            const KeyCode key = KeyFor(c);
            if (!key)
                continue;
            const std::string what = "the typed character U+" + Hex(c);
            Ready(keys_, what);
            XTestFakeKeyEvent(d_, key, True, 0);
            XTestFakeKeyEvent(d_, key, False, 0);
            Handled(what);
        }
    }
    // Answers the box titled "提示" with its default button.
    bool AcceptBox(int ms = 120000)
    {
        const Window box = WaitFor("提示", ms);
        if (!box)
            return false;
        Focus(box);
        Key(XK_Return);
        keys_ = 0;
        return WaitGone("提示");
    }
    // Types a path into the file dialog titled title.
    bool ChooseFile(const std::string& title, const std::string& path)
    {
        const Window files = WaitFor(title);
        if (!files)
            return false;
        Focus(files);
        // A dialog can come up with the keyboard on its list, whose search
        // then takes the typed path: the name box gets the keys, as a click
        // into it would give them, and is checked to hold the path.
        for (int typed = 0; typed < 3; ++typed) {
            NameBox(title, true);
            Type(path);
            if (NameBox(title, false) == path)
                break;
        }
        // One Return, also while the name box's completion list is open: the
        // box then closes the list and still takes the key for the dialog.
        Key(XK_Return);
        keys_ = 0;
        if (WaitGone(title))
            return true;
        // For a person to look at: what the dialog shows when it stays.
        Shot(files, QStringLiteral("file-dialog-stays.png"));
        return false;
    }
    // The text of the name box of the file dialog titled title, read on the
    // program's thread; with focus, the name box also takes the keyboard with
    // its text selected, so what is typed next replaces it.
    std::string NameBox(const std::string& title, bool focus)
    {
        struct Read {
            std::mutex m;
            std::string text;
        };
        const auto read = std::make_shared<Read>();
        const QString t = QString::fromStdString(title);
        QMetaObject::invokeMethod(
            qApp,
            [read, t, focus] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    QLineEdit* e = w->inherits("QFileDialog") && w->isVisible() && w->windowTitle() == t
                                       ? w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                                       : nullptr;
                    if (!e)
                        continue;
                    if (focus) {
                        e->setFocus(Qt::MouseFocusReason);
                        e->selectAll();
                    }
                    std::lock_guard<std::mutex> l(read->m);
                    read->text = e->text().toStdString();
                }
            },
            Qt::QueuedConnection);
        Handled("the name box of \"" + title + "\"");
        std::lock_guard<std::mutex> l(read->m);
        return read->text;
    }
    void Shot(const QString& path) { Import("root", path); }
    // A picture of one top-level window.
    void Shot(Window w, const QString& path) { Import(std::to_string(w), path); }

private:
    static std::string Where(QPoint p) { return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")"; }
    static std::string Hex(unsigned long v)
    {
        char text[24];
        std::snprintf(text, sizeof text, "%lx", v);
        return text;
    }

    // Asks done() until it holds or ms have passed; on the program's own
    // thread its events are served meanwhile. A wait that fails and counts
    // becomes the hands' failure; once there is one, waits give up at once.
    template <class F>
    bool Wait(const std::string& what, F&& done, int ms, bool counts, const std::function<std::string()>& seen = {})
    {
        if (!Failure().empty())
            return done();
        {
            std::lock_guard<std::mutex> l(m_);
            doing_ = what;
        }
        const bool ok = qApp && QThread::currentThread() == qApp->thread() ? test_support::WaitUntil(done, ms)
                                                                           : test_support::WaitFor(done, ms);
        std::lock_guard<std::mutex> l(m_);
        doing_.clear();
        if (!ok && counts && failure_.empty()) {
            failure_ = "waited " + std::to_string(ms / 1000) + " s for " + what + (seen ? "; " + seen() : "");
            std::fprintf(stderr, "hands: %s\n", failure_.c_str());
        }
        return ok;
    }

    // Sends the program a numbered mark behind this client's requests; its
    // number, or 0 without a program to send it to.
    unsigned SendMark()
    {
        XSync(d_, False);
        if (!marks_)
            return 0;
        const unsigned n = ++sent_;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = marks_->Window();
        e.xclient.message_type = markAtom_;
        e.xclient.format = 32;
        e.xclient.data.l[0] = ProgramMarks::kMagic;
        e.xclient.data.l[1] = static_cast<long>(n);
        XSendEvent(d_, marks_->Window(), False, NoEventMask, &e);
        XSync(d_, False);
        return n;
    }

    // The top-level window at the point of the screen, or 0.
    Window TopAt(QPoint p)
    {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(d_, DefaultRootWindow(d_), DefaultRootWindow(d_), p.x(), p.y(), &x, &y, &child);
        return child;
    }
    // Whether the window takes the keyboard when clicked, as a window
    // manager decides: not a menu or pop-up (override-redirect), and not
    // one whose hints refuse input.
    bool TakesFocus(Window w)
    {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d_, w, &a) || a.override_redirect)
            return false;
        XWMHints* hints = XGetWMHints(d_, w);
        const bool refuses = hints && (hints->flags & InputHint) && !hints->input;
        if (hints)
            XFree(hints);
        return !refuses;
    }
    // Whether the window f is w or inside it.
    bool Inside(Window f, Window w)
    {
        for (Window at = f; at != None && at != PointerRoot;) {
            if (at == w)
                return true;
            Window root = 0, parent = 0, *kids = nullptr;
            unsigned n = 0;
            if (!XQueryTree(d_, at, &root, &parent, &kids, &n))
                return false;
            if (kids)
                XFree(kids);
            if (at == root)
                return false;
            at = parent;
        }
        return false;
    }
    bool OverrideRedirect(Window w)
    {
        XWindowAttributes a;
        return XGetWindowAttributes(d_, w, &a) && a.override_redirect;
    }

    // Before a press at p: the window there holds the keyboard when it is
    // one that takes it (as a window manager gives it on a click), and keys
    // go to it afterwards.
    void TakeFor(QPoint p, const std::string& what)
    {
        const Window top = TopAt(p);
        if (top && TakesFocus(top)) {
            keys_ = top;
            Ready(top, what);
        }
    }
    // Waits until w is viewable and holds the input focus (or a pop-up of
    // the program holds it, which has the keyboard grabbed), giving w the
    // focus while it does not hold it: as long as the program keeps the
    // focus on a modal box, the wait goes on. The focus counts only once the
    // program has handled the change and still leaves it there.
    bool Ready(Window w, const std::string& what)
    {
        if (!w)
            return true;
        return Wait(
            "the window 0x" + Hex(w) + " to be viewable and hold the input focus before " + what,
            [&] {
                XWindowAttributes a;
                if (!XGetWindowAttributes(d_, w, &a) || a.map_state != IsViewable)
                    return false;
                const Window f = Focused();
                if (f != None && f != PointerRoot && f != w && OverrideRedirect(f))
                    return true;
                if (!Inside(f, w))
                    XSetInputFocus(d_, w, RevertToPointerRoot, CurrentTime);
                const unsigned n = SendMark();
                if (n && !test_support::WaitFor([&] { return marks_->Handled() >= n; }, 1000))
                    return false;
                return Inside(Focused(), w);
            },
            10000, true, [&] { return "the input focus is on 0x" + Hex(Focused()); });
    }

    // Runs import on this thread with a plain fork: QProcess starts its child
    // with a clone that ThreadSanitizer does not see, and the child's steps
    // before exec then garble this thread's ordering (its join no longer
    // orders what it did before). An import that takes over 30 s is ended:
    // a picture for a person to look at is never worth a hang.
    static void Import(const std::string& window, const QString& path)
    {
        const std::string file = path.toStdString();
        const pid_t pid = fork();
        if (pid == 0) {
            execlp("import", "import", "-window", window.c_str(), file.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid < 0)
            return;
        int status = 0;
        if (!test_support::WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30000)) {
            std::fprintf(stderr, "hands: import of %s did not end in 30 s and is killed\n", file.c_str());
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }

    // The key that types the character c: a key without symbols, mapped to
    // c the first time; 0 when no such key is left.
    KeyCode KeyFor(uint c)
    {
        if (auto it = borrowed_.find(c); it != borrowed_.end())
            return it->second;
        int low = 0, high = 0, per = 0;
        XDisplayKeycodes(d_, &low, &high);
        KeySym* map = XGetKeyboardMapping(d_, low, high - low + 1, &per);
        if (!map)
            return 0;
        KeyCode spare = 0;
        for (int k = high; k >= low && !spare; --k) {
            bool empty = true;
            for (int j = 0; j < per; ++j)
                empty = empty && map[(k - low) * per + j] == NoSymbol;
            if (empty)
                spare = static_cast<KeyCode>(k);
        }
        XFree(map);
        if (!spare)
            return 0;
        KeySym sym[2] = {static_cast<KeySym>(0x01000000 + c), static_cast<KeySym>(0x01000000 + c)};
        XChangeKeyboardMapping(d_, spare, 2, sym, 1);
        // The program learns of the new mapping from an event of its own:
        // it has handled that event before the key comes.
        Handled("the new mapping of a spare key");
        borrowed_[c] = spare;
        return spare;
    }

    Display* d_;
    ProgramMarks* marks_;
    Atom markAtom_ = None;
    unsigned sent_ = 0;
    Window keys_ = 0; // the window that should have the keyboard, or 0
    std::map<uint, KeyCode> borrowed_;
    mutable std::mutex m_;
    std::string failure_;
    std::string doing_;
};
