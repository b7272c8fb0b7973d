/*
 * Follows a device key along its whole path: LookUpKey turns map and code into a KeyEntry,
 * DeviceKeys runs the entry, and the calls that reach the drawing, slide show and recording
 * modules are noted as text and compared in order. The same key is tried on the board and over a
 * slide show, where it may take another route or do nothing. The fixture redirects the settings
 * file and catches message boxes and dialogs. Noted calls pile up, so tests clear them right
 * before the key they measure. The last test sends keys from another process.
 */
#include <QDialog>
#include <QMessageBox>
#include <QFileDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ConfigSection.h"
#include "DeviceKeys.h"
#include "DispatchParts.h"
#include "CtavDlg.h"
#include "FileDialogs.h"
#include "KeyLabels.h"
#include "KeyMaps.h"
#include "LogWriter.h"
#include "PathUtil.h"
#include "tests/support/Wait.h"
#include "NotedToolbarTest.h"
#include "RecordPrompt.h"
#include "Skin.h"
#include "SysMessages.h"
#include "ToolbarCommands.h"
#include "ipc/ToolbarServer.h"
#include "tests/support/QtApp.h"

// Pen and tablet keys: the six maps, the actions in both layouts, the custom
// keys and the keys that arrive through the socket.
namespace {
using namespace device_keys;
using Calls = std::vector<std::string>;
using A = KeyAction;

// Box and Nothing are different answers to a key without a function: Box later tells the user the
// code, Nothing stays silent. In maps 1, 2, 5 and 6 the unlisted codes give Box, in 3 and 4
// Nothing, yet code 27 of map 1 is silent by its own entry. An entry's second value is the colour;
// the third is the width, or for Custom the number of the custom key.
TEST(KeyMaps, CodesByMap)
{
    struct Case {
        int map, code;
        KeyEntry want;
    } const cases[] = {
        // Map 1: every kind of entry, the quick colours and the default box.
        {1, 1, {A::Undo}},
        {1, 15, {A::Eraser}},
        {1, 5, {A::Material}},
        {1, 11, {A::PenColor, 0x0000FF, kWidthP1}},
        {1, 24, {A::Highlighter, 0, kWidthP2}},
        {1, 27, {A::Nothing}},
        {1, 31, {A::PenColor, kColorC1, 4}},
        {1, 35, {A::Line}},
        {1, 41, {A::DocCamera}},
        {1, 42, {A::Toolbar}},
        {1, 46, {A::Box}},
        {1, 54, {A::PenColor, 0x067C15, 3}},
        {1, 57, {A::PenColor, 0x03477C, 3}},
        {1, 58, {A::Box}},
        {1, 0, {A::Box}},
        // Map 2 and map 5, which differs in three codes.
        {2, 4, {A::Text}},
        {2, 5, {A::Insert}},
        {2, 20, {A::Box}},
        {2, 32, {A::PenColor, 0xFF0000, kWidthP1}},
        {2, 43, {A::WebOrStop}},
        {2, 44, {A::Highlighter, 0, kWidthP2}},
        {2, 46, {A::Pan}},
        {2, 47, {A::Box}},
        {5, 4, {A::Nothing}},
        {5, 45, {A::Text}},
        {5, 43, {A::Stop}},
        {5, 44, {A::Highlighter, 0, 18}},
        {5, 39, {A::Polygon}},
        {5, 99, {A::Box}},
        // Map 3: unlisted codes do nothing.
        {3, 1, {A::Nothing}},
        {3, 9, {A::Nothing}},
        {3, 31, {A::Line}},
        {3, 38, {A::PenColor, 0x000000, kWidthP1}},
        {3, 46, {A::Desk}},
        // Map 4.
        {4, 2, {A::RegionShot}},
        {4, 11, {A::Toolbar}},
        {4, 20, {A::Nothing}},
        {4, 36, {A::Eraser}},
        {4, 42, {A::PrevPage}},
        {4, 43, {A::NextPage}},
        {4, 46, {A::Insert}},
        {4, 200, {A::Nothing}},
        // Map 6 and the custom keys; other map numbers are map 6.
        {6, 1, {A::Whiteboard}},
        {6, 7, {A::Pan}},
        {6, 13, {A::Custom, 0, 1}},
        {6, 16, {A::Custom, 0, 4}},
        {6, 17, {A::Box}},
        {0, 13, {A::Custom, 0, 1}},
        {9, 2, {A::Clear}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookUpKey(c.map, c.code), c.want) << "map " << c.map << " code " << c.code;
}

// The dialog's labels are also what the settings store and what a custom key is matched by, so a
// changed character in a label cuts off the choices already saved.
TEST(KeyMaps, LabelsForTheSettingsDialog)
{
    const QStringList labels = CustomKeyLabels();
    ASSERT_EQ(labels.size(), 23);
    EXPECT_EQ(labels.front(), QStringLiteral("铅笔(黄色)"));
    EXPECT_EQ(labels[14], QStringLiteral("教具（30°直角）"));
    EXPECT_EQ(labels.back(), QStringLiteral("桌面/返回"));
    EXPECT_EQ(DefaultCustomKey(4), QStringLiteral("桌面/返回"));
    // The custom keys are numbered 1 to 4; a number beyond them has no default and gives an empty
    // text.
    EXPECT_EQ(DefaultCustomKey(5), QString());
    EXPECT_EQ(FindCustomKeyLabel(QStringLiteral("教具(直尺)")), nullptr) << "ASCII brackets are another text";
    ASSERT_NE(FindCustomKeyLabel(QStringLiteral("截屏")), nullptr);
}

// The device keys with only the parts they call: the button commands, the
// panel dispatch, the board and the recording, over the toolbar's stand-in
// with the real panels; a folder of their own for the settings file. The
// recording frame and panel report to the stand-in's window.
class DeviceKeysTest : public ::testing::Test {
protected:
    // Members are made in the order written, after the base. commands must stay before keys, which
    // takes a reference to it, and both take references to parts held in the base.
    struct Parts : DispatchParts {
        using DispatchParts::DispatchParts;
        ToolbarCommands commands{view, modules, shape, board, record, panels, show};
        DeviceKeys keys{view, modules, shape, commands, panels, board, record};
    };

    void SetUp() override
    {
        test_support::App<QApplication>();
        CreateSkins(QStringLiteral(TAV_PROGRAM_DIR "/res/"));
        ASSERT_TRUE(dir.isValid());
        // Kept so that TearDown can restore it; the path is global and would otherwise go on
        // pointing into a folder that is deleted with the fixture.
        savedIni = SetIniPath;
        SetIniPath = dir.filePath(QStringLiteral("set.ini"));
        // Takes the place of showing the box: the text is kept for comparison and OK is returned
        // at once.
        record_prompt::SetBoxHook([this](const QString& text) {
            boxes.push_back(text.toStdString());
            return QMessageBox::Ok;
        });
        record_prompt::SetDialogHook(
            [](QDialog* d) { QTimer::singleShot(0, d, [d]() { d->done(QDialog::Rejected); }); });
        // Made only now, when the skins, the settings path and both hooks are in place for
        // whatever the parts need while they start.
        parts = std::make_unique<Parts>(modules);
        parts->InitRecording();
        // 0x4242 is 16962 in decimal, the number that appears in the expected tavRecord_SetHwnd
        // calls.
        parts->board.SetBoardWindow(FakeWindow(0x4242));
        // Drops the calls made by the set-up itself.
        modules.Clear();
    }
    void TearDown() override
    {
        // The parts go first, while the hooks and the test's settings path still hold.
        parts.reset();
        record_prompt::SetBoxHook({});
        record_prompt::SetDialogHook({});
        SetIniPath = savedIni;
        CreateSkins();
    }
    // The handler returns 0 for a key whether it acted on it, showed a box or dropped it.
    void Key(int code) { EXPECT_EQ(parts->keys.OnDeviceKey(code, 0), 0); }
    Calls calls() const { return modules.Calls(); }
    // Sets the layout flag and the show's state together, so that code asking either of them gets
    // the same answer.
    void SetShow(bool show, HWND window = nullptr)
    {
        parts->shape.SlideShowLayout = show;
        parts->show = {show ? SlideShowKind::Impress : SlideShowKind::NoShow, window};
    }

    QTemporaryDir dir;
    QString savedIni;
    // Has to outlive parts, which works on it by reference; that is why it is declared first.
    NotedModules modules;
    std::unique_ptr<Parts> parts;
    std::vector<std::string> boxes;
};

const std::string T = "tavRecord_SetHwnd #16962 1 0"; // the board becomes the recorder's target
// The calls that choosing the plain pencil makes. Colour keys on the board start with this whole
// sequence and then set their own colour and width, so black and width 2 are sent first and
// replaced at once.
const Calls kPencil{"tavDraw_SetPenWidth 2", "tavDraw_SetPenColor 000000", T, "tavDraw_Show 1",
                    "tavDraw_SetPenStyle 1"};

Calls Then(Calls a, const Calls& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Code 54 of map 1 is a pen of colour 067C15 and width 3. On the board that gives the pencil
// sequence, then the colour, then the width; over a show it gives the show's pen and the colour,
// and the width is not sent. Some keys, such as the ruler or undo, make the same calls in both
// places.
TEST_F(DeviceKeysTest, ActionsOnTheBoardAndOnTheShow)
{
    struct Case {
        int map, code;
        Calls board, show;
    } const cases[] = {
        {6,
         4,
         Then(kPencil, {"tavDraw_SetPenColor 0000FF", "tavDraw_SetPenWidth 2"}),
         {"tavPPT_Func 2", "tavPPT_SetColor 0000FF"}},
        {1,
         30,
         Then(kPencil, {"tavDraw_SetPenColor 000000", "tavDraw_SetPenWidth 1"}),
         {"tavPPT_Func 2", "tavPPT_SetColor 000000"}},
        {1,
         54,
         Then(kPencil, {"tavDraw_SetPenColor 067C15", "tavDraw_SetPenWidth 3"}),
         {"tavPPT_Func 2", "tavPPT_SetColor 067C15"}},
        {1,
         24,
         {"tavDraw_SetPenWidth 2", "tavDraw_SetPenColor 000000", T, "tavDraw_Show 1", "tavDraw_SetPenStyle 3",
          "tavDraw_SetPenColor 00FFFF", "tavDraw_SetPenWidth 18"},
         {"tavPPT_Func 3"}},
        {5,
         44,
         {"tavDraw_SetPenWidth 2", "tavDraw_SetPenColor 000000", T, "tavDraw_Show 1", "tavDraw_SetPenStyle 3",
          "tavDraw_SetPenColor 00FFFF", "tavDraw_SetPenWidth 18"},
         {"tavPPT_Func 3"}},
        {6, 3, {"tavDraw_SetPenWidth 8", "tavDraw_SetPenStyle 5"}, {"tavPPT_Func 4"}},
        {6, 2, {"tavDraw_BoardFunc 4"}, {"tavPPT_Func 5"}},
        {6, 9, {"tavDraw_ClickTavDlg", "tavDraw_BoardFunc 2"}, {"tavPPT_Func 0"}},
        {6, 10, {"tavDraw_ClickTavDlg", "tavDraw_BoardFunc 3"}, {"tavPPT_Func 1"}},
        {6, 8, {"tavDraw_ClickTavDlg", "tavDraw_BoardFunc 0"}, {"tavDraw_ClickTavDlg", "tavDraw_BoardFunc 0"}},
        {3, 46, {"tavDraw_ClickTavDlg", "tavRecord_SetHwnd null 0 0", "tavDraw_Show 0"}, {"tavPPT_Func 6"}},
        {1,
         18,
         {"tavDraw_SetPenWidth 3", "tavDraw_SetPenColor 0000FF", T, "tavDraw_Show 1", "tavDraw_SetPenStyle 8"},
         {}},
        {2,
         39,
         {"tavDraw_SetPenWidth 3", "tavDraw_SetPenColor 0000FF", T, "tavDraw_Show 1", "tavDraw_SetPenStyle 13"},
         {}},
        {1, 39, {T, "tavDraw_Show 1", "tavDraw_SetPenStyle 17"}, {T, "tavDraw_Show 1", "tavDraw_SetPenStyle 17"}},
        {6, 7, {"tavDraw_SetPenStyle 24"}, {"tavDraw_SetPenStyle 24"}},
        {3, 9, {}, {}},
        {1, 27, {}, {}},
    };
    for (const Case& c : cases) {
        for (bool show : {false, true}) {
            SCOPED_TRACE("map " + std::to_string(c.map) + " code " + std::to_string(c.code) +
                         (show ? " over a show" : " on the board"));
            SetShow(show);
            // Set again for each run, so that a run such as the desktop key, which sends
            // tavDraw_Show 0, does not decide how the next one starts.
            modules.boardShown = true;
            parts->keys.SetKeyMap(c.map);
            // Cleared after the map and the state are set, so that only the key's own calls are
            // compared.
            modules.Clear();
            Key(c.code);
            EXPECT_EQ(calls(), show ? c.show : c.board);
        }
    }
    EXPECT_TRUE(boxes.empty());
}

// Every action of the key maps, run as an entry, against the modules: what
// it does on the board and what over a slide show. Actions that open a
// window of their own (record, screenshot) are followed in their own tests.
TEST_F(DeviceKeysTest, EveryActionHasItsEffect)
{
    // What drawing a shape sends before its own pen style. Over a show DashLine, Ellipse, Rect,
    // Cylinder and Cube send the same calls as on the board, while Line, Polygon and Arrow send
    // none.
    const Calls shape{"tavDraw_SetPenWidth 3", "tavDraw_SetPenColor 0000FF", T, "tavDraw_Show 1"};
    struct Case {
        KeyEntry entry;
        Calls board, show;
    } const cases[] = {
        {{A::Nothing}, {}, {}},
        {{A::Undo}, {"tavDraw_ClickTavDlg", "tavDraw_BoardFunc 0"}, {"tavDraw_ClickTavDlg", "tavDraw_BoardFunc 0"}},
        {{A::Stop}, {}, {}},
        {{A::WebOrStop}, {"tavDraw_ClickTavDlg"}, {"tavDraw_ClickTavDlg"}},
        {{A::Text}, {T, "tavDraw_Show 1", "tavDraw_SetPenStyle 22"}, {}},
        {{A::Insert}, {"tavDraw_ClickTavDlg"}, {"tavDraw_ClickTavDlg"}},
        {{A::Material}, {}, {}},
        {{A::Line}, Then(shape, {"tavDraw_SetPenStyle 8"}), {}},
        {{A::DashLine}, Then(shape, {"tavDraw_SetPenStyle 9"}), Then(shape, {"tavDraw_SetPenStyle 9"})},
        {{A::Ellipse}, Then(shape, {"tavDraw_SetPenStyle 10"}), Then(shape, {"tavDraw_SetPenStyle 10"})},
        {{A::Rect}, Then(shape, {"tavDraw_SetPenStyle 12"}), Then(shape, {"tavDraw_SetPenStyle 12"})},
        {{A::Polygon}, Then(shape, {"tavDraw_SetPenStyle 13"}), {}},
        {{A::Arrow}, Then(shape, {"tavDraw_SetPenStyle 14"}), {}},
        {{A::Cylinder}, Then(shape, {"tavDraw_SetPenStyle 15"}), Then(shape, {"tavDraw_SetPenStyle 15"})},
        {{A::Cube}, Then(shape, {"tavDraw_SetPenStyle 16"}), Then(shape, {"tavDraw_SetPenStyle 16"})},
        {{A::Ruler}, {T, "tavDraw_Show 1", "tavDraw_SetPenStyle 17"}, {T, "tavDraw_Show 1", "tavDraw_SetPenStyle 17"}},
        {{A::SetSquare45},
         {T, "tavDraw_Show 1", "tavDraw_SetPenStyle 20"},
         {T, "tavDraw_Show 1", "tavDraw_SetPenStyle 20"}},
        {{A::Pan}, {"tavDraw_SetPenStyle 24"}, {"tavDraw_SetPenStyle 24"}},
        {{A::WidthUp}, {"tavDraw_SetPenWidth 3"}, {"tavDraw_SetPenWidth 3"}},
        {{A::WidthDown}, {"tavDraw_SetPenWidth 1"}, {"tavDraw_SetPenWidth 1"}},
        // The pen panel opens and sends its kind again; over a show the show's
        // pen panel opens after the show's pen.
        {{A::PenPanel}, Then({"tavDraw_SetPenColor 000000", "tavDraw_SetPenWidth 2"}, kPencil), {"tavPPT_Func 2"}},
        {{A::PenColor, 0x123456, 7},
         Then(kPencil, {"tavDraw_SetPenColor 123456", "tavDraw_SetPenWidth 7"}),
         {"tavPPT_Func 2", "tavPPT_SetColor 123456"}},
        {{A::Highlighter, 0, 9},
         {"tavDraw_SetPenWidth 2", "tavDraw_SetPenColor 000000", T, "tavDraw_Show 1", "tavDraw_SetPenStyle 3",
          "tavDraw_SetPenColor 00FFFF", "tavDraw_SetPenWidth 9"},
         {"tavPPT_Func 3"}},
        {{A::Eraser}, {"tavDraw_SetPenWidth 8", "tavDraw_SetPenStyle 5"}, {"tavPPT_Func 4"}},
        {{A::Clear}, {"tavDraw_BoardFunc 4"}, {"tavPPT_Func 5"}},
        {{A::PrevPage}, {"tavDraw_ClickTavDlg", "tavDraw_BoardFunc 2"}, {"tavPPT_Func 0"}},
        {{A::NextPage}, {"tavDraw_ClickTavDlg", "tavDraw_BoardFunc 3"}, {"tavPPT_Func 1"}},
        {{A::Desk}, {"tavDraw_ClickTavDlg", "tavRecord_SetHwnd null 0 0", "tavDraw_Show 0"}, {"tavPPT_Func 6"}},
        {{A::Custom, 0, 3},
         {"tavDraw_SetPenWidth 3", "tavDraw_SetPenColor 0000FF", T, "tavDraw_Show 1", "tavDraw_SetPenStyle 8"},
         {}},
    };
    // The insert button's file dialog is cancelled.
    SetFileDialogHook([](QFileDialog* d) { QTimer::singleShot(0, d, &QDialog::reject); });
    // Takes the highlighter as an example: its entry {0, 9} leads to colour 00FFFF and width 9.
    // The colour in the entry is not used, the width is, and over a show neither is sent.
    for (const Case& c : cases) {
        for (bool show : {false, true}) {
            SCOPED_TRACE("action " + std::to_string(static_cast<int>(c.entry.action)) +
                         (show ? " over a show" : " on the board"));
            SetShow(show, show ? FakeWindow(0x5150) : nullptr);
            // WidthUp and WidthDown count from the current width, so each run starts at 2 and must
            // end at 3 or 1. Setting the width notes a call as well, hence the clear that follows.
            parts->panels.SetPenWidth(2);
            modules.boardShown = true;
            modules.Clear();
            // Runs the entry directly, without a key map, so an action is tested even if no listed
            // code leads to it.
            parts->keys.Run(c.entry, 0);
            // A panel opened by one action must not be open for the next. It is closed before the
            // comparison, so closing must not send anything either.
            parts->view.ClosePanels();
            EXPECT_EQ(calls(), show ? c.show : c.board);
        }
    }
    // The hook is global and would answer the file dialogs of later tests.
    SetFileDialogHook(nullptr);
    EXPECT_TRUE(boxes.empty());
}

// Three keys but two boxes: code 9 has no function in map 1 or in map 3, and only map 1 reports
// it. The box names the code so that the user can tell which key was pressed.
TEST_F(DeviceKeysTest, UnlistedCodesBoxOrDoNothing)
{
    parts->keys.SetKeyMap(1);
    Key(9);
    parts->keys.SetKeyMap(6);
    Key(255);
    parts->keys.SetKeyMap(3);
    Key(9);
    const std::vector<std::string> want{"9 没有响应", "255 没有响应"};
    EXPECT_EQ(boxes, want);
    EXPECT_TRUE(calls().empty());
}

// In map 1 code 6 widens and code 7 narrows by one. Three presses from 2 end at 5, and each sends
// its width. At 1 the value stays, but the width is still sent with each press.
TEST_F(DeviceKeysTest, WidthStepsFromTheCurrentWidthAndStopsAtOne)
{
    parts->keys.SetKeyMap(1);
    parts->panels.SetPenWidth(2);
    modules.Clear();
    Key(6);
    Key(6);
    Key(6);
    EXPECT_EQ(parts->panels.CurrentWidth(), 5);
    EXPECT_EQ(calls(), (Calls{"tavDraw_SetPenWidth 3", "tavDraw_SetPenWidth 4", "tavDraw_SetPenWidth 5"}));
    parts->panels.SetPenWidth(1);
    modules.Clear();
    Key(7);
    Key(7);
    EXPECT_EQ(parts->panels.CurrentWidth(), 1);
    EXPECT_EQ(calls(), (Calls{"tavDraw_SetPenWidth 1", "tavDraw_SetPenWidth 1"}));
}

// Nothing is reloaded between writing a label and pressing the key, so a change in the settings
// works at the next press. An empty label falls back to the key's default, while a label that
// matches none opens a box quoting the stored text. The match is exact: 直線 is refused for its
// second character.
TEST_F(DeviceKeysTest, CustomKeysReadTheirLabelAtEveryPress)
{
    parts->keys.SetKeyMap(6);
    modules.boardShown = true;
    struct Case {
        int key;
        const char* label; // stored text; "" for none
        bool show;
        Calls want;
        const char* box;
    } const cases[] = {
        {1, "", false, Then(kPencil, {"tavDraw_SetPenColor 00FFFF", "tavDraw_SetPenWidth 2"}), nullptr},
        {1, "", true, {"tavPPT_Func 2", "tavPPT_SetColor 00FFFF"}, nullptr},
        {2,
         "",
         false,
         {"tavDraw_SetPenWidth 2", "tavDraw_SetPenColor 000000", T, "tavDraw_Show 1", "tavDraw_SetPenStyle 3",
          "tavDraw_SetPenColor 00FFFF", "tavDraw_SetPenWidth 18"},
         nullptr},
        {3,
         "",
         false,
         {"tavDraw_SetPenWidth 3", "tavDraw_SetPenColor 0000FF", T, "tavDraw_Show 1", "tavDraw_SetPenStyle 8"},
         nullptr},
        {4, "", true, {"tavPPT_Func 6"}, nullptr},
        {1,
         "虚线笔",
         false,
         {"tavDraw_SetPenWidth 2", "tavDraw_SetPenColor 000000", T, "tavDraw_Show 1", "tavDraw_SetPenStyle 4"},
         nullptr},
        {2, "教具（45°直角）", false, {T, "tavDraw_Show 1", "tavDraw_SetPenStyle 20"}, nullptr},
        {3, "移动", false, {"tavDraw_SetPenStyle 0"}, nullptr},
        {4, "漫游", false, {"tavDraw_SetPenStyle 24"}, nullptr},
        {1, "直線", false, {}, "快捷键设置：直線 没有响应"},
        {2, "bogus\"x", false, {}, "快捷键设置：bogus\"x 没有响应"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key ") + std::to_string(c.key) + " label " + c.label);
        TavSection.WriteCustomKey(c.key, QString::fromUtf8(c.label));
        // Only the layout flag is set here, not the show's state, and it is enough to send the key
        // to the show.
        parts->shape.SlideShowLayout = c.show;
        modules.Clear();
        boxes.clear();
        // Custom keys 1 to 4 are codes 13 to 16 of map 6.
        Key(12 + c.key);
        EXPECT_EQ(calls(), c.want);
        EXPECT_EQ(boxes, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    }
}

// Values 1 to 6 are taken as they are; 0, 7, negative numbers, plain text and an empty value all
// end at map 6.
TEST_F(DeviceKeysTest, KeyMapComesFromSettings)
{
    struct Case {
        const char* value;
        int map;
    } const cases[] = {{"3", 3}, {"1", 1}, {"6", 6}, {"0", 6}, {"7", 6}, {"-2", 6}, {"abc", 6}, {"", 6}};
    for (const Case& c : cases) {
        TavSection.WriteString(QStringLiteral("KeyMap"), QString::fromUtf8(c.value));
        parts->keys.LoadKeyMap();
        EXPECT_EQ(parts->keys.KeyMap(), c.map) << c.value;
    }
}

TEST_F(DeviceKeysTest, KeysUnderAModalDialogAreDropped)
{
    parts->keys.SetKeyMap(6);
    QDialog modal;
    modal.setModal(true);
    modal.show();
    // Makes sure that Qt really counts the dialog as modal; without that the keys below would run,
    // and the test would fail for a misleading reason.
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    // A log of the test's own, started afresh: the file goes before the log
    // switches to it, so that no writer keeps an unlinked file open.
    const QString savedLog = LogFileName;
    const std::string log = GetExeDirA() + "device_keys_test.log";
    std::filesystem::remove(log);
    LogFileName = QStringLiteral("device_keys_test.log");
    CloseLogFile();
    // Both would leave a trace if they got through: code 2 clears the board and 99 opens a box.
    Key(2);
    Key(99);
    // A second dialog over the first: its keys count with the others.
    QDialog over;
    over.setModal(true);
    over.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &over);
    Key(5);
    // The first dialog is still open here, so the dropping has not ended yet.
    over.hide();
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(boxes.empty());
    modal.hide();
    // Once no dialog is left, one line counts them all.
    const auto lines = [&] {
        // Read afresh at each call, as the line may be written between two looks. Only lines about
        // device keys count, since the log takes other messages as well.
        std::ifstream f(log);
        std::vector<std::string> all;
        for (std::string line; std::getline(f, line);)
            if (line.find("device key") != std::string::npos)
                all.push_back(line);
        return all;
    };
    // The line is not expected the moment the dialog hides; events have to be processed until it
    // appears.
    ASSERT_TRUE(test_support::WaitFor([&] {
        QCoreApplication::processEvents();
        return !lines().empty();
    }));
    // Exactly one line: the keys are summed up over both dialogs, not reported one by one or per
    // dialog.
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_NE(lines()[0].find("3 device keys dropped while a dialog was open (codes 2, 99, 5)"), std::string::npos)
        << lines()[0];
    // With the dialogs gone the same code works again, and none of the dropped keys is made up for
    // later.
    Key(2);
    EXPECT_EQ(calls(), Calls{"tavDraw_BoardFunc 4"});
    LogFileName = savedLog;
    // Closed before the removal, so that the log does not keep writing to a deleted file.
    CloseLogFile();
    std::filesystem::remove(log);
}

// The keys of other programs arrive through the toolbar window's socket.
using DeviceKeysSocketTest = OwnFolderToolbarTest;

TEST_F(DeviceKeysSocketTest, KeysFromAnotherProgramThroughTheSocket)
{
    // Without a listening socket the sender could not deliver anything, so the test stops here and
    // does not run into the timeouts below.
    ASSERT_NE(dlg->Socket(), nullptr);
    ASSERT_TRUE(dlg->Socket()->Listening());
    dlg->Control().keys.SetKeyMap(6);
    QProcess sender;
    // Three keys in one run. Code 300 must leave no trace: as a key of map 6 it would open a box,
    // and so would its low byte, 300 - 256 = 44, so it has to be refused before the lookup.
    sender.start(QStringLiteral(IPC_SEND),
                 {"--post", "1223", "300", "0", "--post", "1223", "2", "0", "--post", "1223", "17", "0"});
    // This thread blocks here and handles no keys, so the sender has to finish without waiting for
    // an answer; that is why it posts.
    ASSERT_TRUE(sender.waitForFinished(10000));
    EXPECT_EQ(sender.exitCode(), 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Code 17 goes last and is the one that opens a box, so its box ends the wait; the deadline
    // keeps a lost key from hanging the test.
    while (boxes.empty() && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    EXPECT_EQ(calls(), Calls{"tavDraw_BoardFunc 4"});
    EXPECT_EQ(boxes, std::vector<std::string>{"17 没有响应"});
}

} // namespace
