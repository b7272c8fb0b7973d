#pragma once
// A second client of the display for the tests of the editing tools under
// X11: it presses keys and buttons as a person would, with XTest.
#include <QGuiApplication>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/FakeInput.h"
#include "tests/support/Wait.h"

class Hands {
public:
    Hands() : d_(fake_input::OpenClient()) {}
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
    bool Ok() const { return d_ != nullptr; }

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
    // The window titled title once it shows, or 0 when it does not in time.
    Window WaitFor(const std::string& title, int ms = 20000)
    {
        Window w = 0;
        test_support::WaitFor([&] { return (w = Find(title)) != 0; }, ms);
        return w;
    }
    bool WaitGone(const std::string& title, int ms = 20000)
    {
        return test_support::WaitFor([&] { return !Find(title); }, ms);
    }
    // Waits until the program has handled what this client did so far: the
    // X server has carried out its requests (and so has sent the program the
    // input they make), then the program's thread reads its own connection
    // up to a round trip and handles what it read (QGuiApplication::sync).
    // From the program's thread the sync runs at once; from another it is
    // queued to the program's thread, which must be serving its events.
    void Handled(int ms = 10000)
    {
        XSync(d_, False);
        if (!qApp)
            return;
        if (QThread::currentThread() == qApp->thread()) {
            QGuiApplication::sync();
            return;
        }
        auto done = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(
            qApp,
            [done] {
                QGuiApplication::sync();
                done->store(true);
            },
            Qt::QueuedConnection);
        test_support::WaitFor([&] { return done->load(); }, ms);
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
    void Click(QPoint p)
    {
        fake_input::Click(d_, p.x(), p.y());
        Handled();
    }
    // Presses the left button at from, moves to to in steps, releases.
    void Drag(QPoint from, QPoint to, int steps = 10)
    {
        XTestFakeMotionEvent(d_, -1, from.x(), from.y(), 0);
        XTestFakeButtonEvent(d_, 1, True, 20);
        XSync(d_, False);
        for (int i = 1; i <= steps; ++i) {
            const QPoint p = from + (to - from) * i / steps;
            XTestFakeMotionEvent(d_, -1, p.x(), p.y(), 20);
            XSync(d_, False);
        }
        XTestFakeButtonEvent(d_, 1, False, 20);
        Handled();
    }
    void RightClick(QPoint p)
    {
        XTestFakeMotionEvent(d_, -1, p.x(), p.y(), 0);
        XTestFakeButtonEvent(d_, 3, True, 0);
        XTestFakeButtonEvent(d_, 3, False, 20);
        Handled();
    }
    // Gives w the keyboard: true once the server says w has it and the
    // program has handled the change.
    bool Focus(Window w)
    {
        XSetInputFocus(d_, w, RevertToPointerRoot, CurrentTime);
        const bool has = test_support::WaitFor([&] { return Focused() == w; }, 5000);
        Handled();
        return has;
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
        fake_input::PressKey(d_, sym, shift ? std::vector<KeySym>{XK_Shift_L} : std::vector<KeySym>{});
        Handled();
    }
    // Types printable ASCII text.
    void Type(const std::string& text)
    {
        fake_input::TypeText(d_, text, 0);
        Handled();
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
            XTestFakeKeyEvent(d_, key, True, 0);
            XTestFakeKeyEvent(d_, key, False, 0);
            Handled();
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
        return WaitGone("提示");
    }
    // Types a path into the file dialog titled title.
    bool ChooseFile(const std::string& title, const std::string& path)
    {
        const Window files = WaitFor(title);
        if (!files)
            return false;
        Focus(files);
        Type(path);
        Key(XK_Return);
        return WaitGone(title);
    }
    void Shot(const QString& path) { Import("root", path); }
    // A picture of one top-level window.
    void Shot(Window w, const QString& path) { Import(std::to_string(w), path); }

private:
    // Runs import on this thread with a plain fork: QProcess starts its child
    // with a clone that ThreadSanitizer does not see, and the child's steps
    // before exec then garble this thread's ordering (its join no longer
    // orders what it did before).
    static void Import(const std::string& window, const QString& path)
    {
        const std::string file = path.toStdString();
        const pid_t pid = fork();
        if (pid == 0) {
            execlp("import", "import", "-window", window.c_str(), file.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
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
        Handled();
        borrowed_[c] = spare;
        return spare;
    }

    Display* d_;
    std::map<uint, KeyCode> borrowed_;
};
