/*
 * Loads the built module with dlopen and works it only through its exported functions, as the
 * program does. One test goes through the module's whole life: calls before a valid Init, drawing,
 * undo, the two page lists, backgrounds and release. The module keeps its state between the calls,
 * so each step builds on the ones before it and their order matters. The board is found among Qt's
 * top-level windows by its title, mouse events are sent to it directly, and the results are read
 * by rendering the widget into an image.
 */
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "CallerTokens.h"
#include "BoardTestUtil.h"
#include "SysMessages.h"
#include "DrawTestApp.h"
#include "tavDrawApi.h"

namespace {

// The module's exports, bound by name as the program binds them.
struct DrawApi {
    void* lib = nullptr;
    // F is the export's function type, which dlsym can't check, so it must match the module's
    // declaration. A missing name is reported with the name but doesn't stop the test here.
    template <class F> F* Get(const char* name)
    {
        auto* f = reinterpret_cast<F*>(dlsym(lib, name));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
};

QWidget* BoardWidget()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == "DrawBoard")
            return w;
    return nullptr;
}

// Counts all windows with the title, so a second Init that made another board would show up, as
// would one left behind by release.
int BoardWidgets()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->windowTitle() == "DrawBoard";
    return n;
}

void Drag(QWidget* w, QPoint from, QPoint to)
{
    Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // Move events carry no button of their own and only report the left one as held; the release
    // reports none as held. This is how Qt itself fills in these events.
    for (int i = 1; i <= 10; ++i)
        Mouse(w, QEvent::MouseMove, from + (to - from) * i / 10, Qt::NoButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

QRgb Pixel(QWidget* w, QPoint at)
{
    // grab() has the widget paint itself anew, so the pixel is right even if no repaint has
    // happened since the last call.
    return w->grab().toImage().pixel(at);
}

TEST(DrawExports, GateBoardAndRelease)
{
    TestApp();
    // RTLD_NOW makes the load fail here if the module needs a symbol nobody provides, instead of
    // at some later call. RTLD_LOCAL keeps its symbols from being used by other libraries.
    DrawApi api{dlopen(TAVDRAW_PATH, RTLD_NOW | RTLD_LOCAL)};
    ASSERT_NE(api.lib, nullptr) << dlerror();
    auto init = api.Get<tavDraw_Init_t>("tavDraw_Init");
    auto setMain = api.Get<tavDraw_SetMainHwnd_t>("tavDraw_SetMainHwnd");
    auto getHwnd = api.Get<tavDraw_GetDrawBoardHnwd_t>("tavDraw_GetDrawBoardHnwd");
    auto show = api.Get<tavDraw_Show_t>("tavDraw_Show");
    auto getShow = api.Get<tavDraw_GetShow_t>("tavDraw_GetShow");
    auto setStyle = api.Get<tavDraw_SetPenStyle_t>("tavDraw_SetPenStyle");
    auto setWidth = api.Get<tavDraw_SetPenWidth_t>("tavDraw_SetPenWidth");
    auto setColor = api.Get<tavDraw_SetPenColor_t>("tavDraw_SetPenColor");
    auto setBgColor = api.Get<tavDraw_SetBgColor_t>("tavDraw_SetBgColor");
    auto func = api.Get<tavDraw_BoardFunc_t>("tavDraw_BoardFunc");
    auto setState = api.Get<tavDraw_SetBoardState_t>("tavDraw_SetBoardState");
    auto setStrength = api.Get<tavDraw_SetStrengthPtr_t>("tavDraw_SetStrengthPtr");
    auto click = api.Get<tavDraw_ClickTavDlg_t>("tavDraw_ClickTavDlg");
    auto deal = api.Get<tavDraw_DealMessage_t>("tavDraw_DealMessage");
    auto release = api.Get<tavDraw_Release_t>("tavDraw_Release");
    for (const char* name : {"tavDraw_SetBgImg", "tavDraw_GpyExport", "tavDraw_InsertFile", "tavDraw_SetCopyImg"})
        EXPECT_NE(dlsym(api.lib, name), nullptr) << name;

    Toolbar toolbar;
    // A made-up handle that is only compared. If it is unchanged after the call, the export wrote
    // nothing.
    HWND sentinel = reinterpret_cast<HWND>(0x1234);
    HWND out = sentinel;

    // Before a matching Init every gated export does nothing.
    init("wrong token");
    init(nullptr);
    getHwnd(&out);
    EXPECT_EQ(out, sentinel);
    func(5);
    show(true);
    EXPECT_FALSE(getShow());
    EXPECT_EQ(BoardWidgets(), 0);

    init(tav_token::kDraw);
    init(tav_token::kDraw);
    EXPECT_EQ(BoardWidgets(), 1) << "one window for two Inits";
    getHwnd(&out);
    EXPECT_NE(out, sentinel);
    EXPECT_TRUE(plat::IsWindow(out));
    QWidget* board = BoardWidget();
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->isVisible());

    int strength = 50;
    setMain(toolbar.Hwnd());
    setState(1);
    setStrength(&strength);
    setStyle(1);
    setWidth(6);
    setColor(RGB(255, 0, 0));
    func(5);
    show(true);
    EXPECT_TRUE(getShow());
    EXPECT_TRUE(board->isVisible());
    QApplication::processEvents();

    Drag(board, {100, 200}, {400, 200});
    // One stroke gives the toolbar one click, however many moves it has.
    EXPECT_EQ(toolbar.clicks, 1);
    EXPECT_EQ(Pixel(board, {250, 200}), qRgb(255, 0, 0));

    // The board logs its presses and releases in its own log file.
    QFile log(QCoreApplication::applicationDirPath() + "/tavDraw.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    EXPECT_TRUE(lines.contains("] : OnLButtonDown \r\n")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("] : OnLButtonUp \r\n"));

    // Undo acts only while the board is shown.
    show(false);
    EXPECT_FALSE(getShow());
    // If this undo were carried out while the board is hidden, the stroke would be gone after
    // show(true). It must still be there, and the next undo must remove it.
    func(0);
    show(true);
    EXPECT_EQ(Pixel(board, {250, 200}), qRgb(255, 0, 0));
    func(0);
    EXPECT_EQ(Pixel(board, {250, 200}), qRgb(255, 255, 255));
    func(1);
    EXPECT_EQ(Pixel(board, {250, 200}), qRgb(255, 0, 0));

    // The whiteboard list is separate, and has its own background.
    setState(0);
    func(5);
    setBgColor(RGB(0, 0, 255));
    EXPECT_EQ(Pixel(board, {250, 200}), qRgb(0, 0, 255));
    // Back in the other list the red stroke is still there, so neither the new page nor the blue
    // background reached it.
    setState(1);
    EXPECT_EQ(Pixel(board, {250, 200}), qRgb(255, 0, 0));

    // A picture background, then a document-camera picture over it.
    QTemporaryDir dir;
    QImage green(64, 64, QImage::Format_RGB32), red(64, 64, QImage::Format_RGB32);
    green.fill(Qt::green);
    red.fill(Qt::red);
    ASSERT_TRUE(green.save(dir.filePath("desk.png")) && red.save(dir.filePath("cam.png")));
    setState(0);
    auto setBgImg = api.Get<tavDraw_SetBgImg_t>("tavDraw_SetBgImg");
    auto gpy = api.Get<tavDraw_GpyExport_t>("tavDraw_GpyExport");
    setBgImg(dir.filePath("desk.png"));
    // The 64 x 64 picture must fill the board, so the probe is in the far right corner. The second
    // picture lies at the top left over the first, so below (5, 5) turns red while this corner
    // stays green.
    EXPECT_EQ(Pixel(board, {board->width() - 5, 5}), qRgb(0, 255, 0));
    gpy(dir.filePath("cam.png"));
    board->update();
    func(4); // clear repaints the page with its background
    EXPECT_EQ(Pixel(board, {5, 5}), qRgb(255, 0, 0));
    EXPECT_EQ(Pixel(board, {board->width() - 5, 5}), qRgb(0, 255, 0));
    gpy(QString());
    func(4);
    EXPECT_EQ(Pixel(board, {5, 5}), qRgb(0, 255, 0));
    setState(1);

    // Ctrl+V needs Ctrl; other keys and messages are ignored.
    MSG key;
    key.message = 0x0100;
    key.wParam = 'V';
    deal(&key);
    deal(nullptr);
    click();

    // Release destroys the window, so the board pointer must not be used after this line. The
    // count of windows is checked instead.
    release();
    EXPECT_FALSE(getShow());
    EXPECT_EQ(BoardWidgets(), 0);
    // After release the exports do nothing.
    func(5);
    show(true);
    click();
    EXPECT_FALSE(getShow());
}

} // namespace
