/*
 * Turns device key codes into toolbar, panel, board and slide-show actions. OnDeviceKey looks the
 * code up in the map in force and passes the entry to Run, whose table leads to a toolbar command,
 * a panel item or one of the Key handlers; a custom key goes on through its label in set.ini to a
 * second table in RunCustom. Several handlers branch on shape_.SlideShowLayout, sending the action
 * to the slide show or to the board. Keys that arrive under a modal dialog are not run but
 * counted, and logged later in one line.
 */
#include "DeviceKeys.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BoardNumbers.h"
#include "ConfigSection.h"
#include "LogWriter.h"
#include "ModuleFacade.h"
#include "PanelCodes.h"
#include "RecordPrompt.h"
#include "SlideShowNumbers.h"
#include "BoardControl.h"
#include "PanelDispatch.h"
#include "RecordControl.h"
#include "ToolbarCommands.h"
#include "ToolbarShape.h"
#include "ToolbarLayout.h"
#include "ToolbarView.h"

using namespace device_keys;

namespace {
// COLORREF keeps red in the lowest byte, then green, then blue, so 0x00FFFF is full red and green
// with no blue.
constexpr COLORREF kYellow = 0x00FFFF;
} // namespace

// Counts the keys dropped while modal dialogs are open, and logs them in one
// line once no modal dialog is left (a key pad held down would otherwise
// write a line per repeat).
class DroppedKeys : public QObject {
public:
    // Writes out keys still waiting when the owner goes away before the dialog closes.
    ~DroppedKeys() override { Flush(); }

    void Add(int code, QWidget* modal)
    {
        // Just the first 8 codes are kept, so a held key cannot grow the list, while count_ goes
        // on counting every dropped key.
        if (codes_.size() < 8)
            codes_.push_back(code);
        ++count_;
        Watch(modal);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The next modal dialog may show as this one hides: look after it.
        if (o == watched_ && e->type() == QEvent::Hide)
            QTimer::singleShot(0, this, [this] { Check(); });
        // The event is only observed: returning true would keep the dialog from getting it.
        return false;
    }

private:
    void Check()
    {
        // Another dialog may be on top by now, or the first of two nested ones left open; the
        // count then carries on and the log waits for the last one.
        if (QWidget* m = QApplication::activeModalWidget())
            Watch(m);
        else
            Flush();
    }
    void Watch(QWidget* modal)
    {
        // Each repeat of a key comes through here, and without this return each would add another
        // destroyed connection to the same dialog.
        if (watched_ == modal)
            return;
        // watched_ is a QPointer and turns null when the dialog is deleted, so the filter is never
        // removed from a dead widget.
        if (watched_)
            watched_->removeEventFilter(this);
        watched_ = modal;
        modal->installEventFilter(this);
        // Covers a dialog deleted without a Hide event reaching the filter. The check waits for
        // the event loop, when the destruction is over. An extra check does no harm: with no count
        // left, Flush writes nothing.
        connect(modal, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, [this] { Check(); }); });
    }
    void Flush()
    {
        if (watched_)
            watched_->removeEventFilter(this);
        // Cleared even when there is nothing to log, so that the next dropped key sets up a fresh
        // watch.
        watched_ = nullptr;
        if (count_ == 0)
            return;
        // One dropped key with code 12 gives "1 device key dropped while a dialog was open (codes
        // 12)". Ten keys list the first eight codes and end in ", ...)".
        std::string line = std::to_string(count_) + " device key" + (count_ == 1 ? "" : "s") +
                           " dropped while a dialog was open (codes";
        for (size_t i = 0; i < codes_.size(); ++i)
            line += (i ? ", " : " ") + std::to_string(codes_[i]);
        line += count_ > static_cast<int>(codes_.size()) ? ", ...)" : ")";
        WriteLog(line.c_str());
        // Count and codes are reset together: the ", ...)" ending compares one with the other.
        count_ = 0;
        codes_.clear();
    }

    QPointer<QWidget> watched_;
    int count_ = 0;
    std::vector<int> codes_;
};

DeviceKeys::DeviceKeys(ToolbarView& view, ModuleFacade& modules, ToolbarShape& shape, ToolbarCommands& commands,
                       PanelDispatch& panels, BoardControl& board, RecordControl& record)
    : view_(view), modules_(modules), shape_(shape), commands_(commands), panels_(panels), board_(board),
      record_(record), dropped_(std::make_unique<DroppedKeys>())
{
    LoadKeyMap();
}

// Defined here because DroppedKeys is only declared in the header, and unique_ptr needs the
// complete type to delete it.
DeviceKeys::~DeviceKeys() = default;

void DeviceKeys::LoadKeyMap()
{
    const int m = TavSection.ReadInt(QStringLiteral("KeyMap"), kDefaultKeyMap);
    // A number from 1 to kKeyMapCount is kept; 0, a negative or a larger one gives the default
    // map. SetKeyMap makes no such check, so its callers must pass a valid number.
    map_ = m >= 1 && m <= kKeyMapCount ? m : kDefaultKeyMap;
}

plat::LRESULT DeviceKeys::OnDeviceKey(plat::WPARAM wp, plat::LPARAM)
{
    const int code = static_cast<int>(wp);
    // Under a modal dialog (countdown, save, editing, a box) a key would act
    // behind it, and unknown codes would stack boxes.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // The key is lost for good: it is not run once the dialog closes, and the caller gets 0
        // just as for a key that was run.
        dropped_->Add(code, modal);
        return 0;
    }
    // The code goes along with the entry because the "no response" box shows it. Run itself does
    // not look for modal dialogs, so a direct caller skips that check.
    Run(LookUpKey(map_, code), code);
    return 0;
}

int DeviceKeys::Width(int w) const
{
    // kWidthP1 and kWidthP2 are markers, not widths: they stand for the width now chosen for pen
    // kind 1 or 2, looked up at each key press. Other values pass through unchanged, so a width
    // taken from a key entry has to come through here before it reaches a pen.
    if (w == kWidthP1)
        return view_.PenKindChoice(1).width;
    if (w == kWidthP2)
        return view_.PenKindChoice(2).width;
    return w;
}

COLORREF DeviceKeys::Color(COLORREF c) const
{
    // kColorC1 is a marker in the same way, for the colour now chosen for pen kind 1.
    return c == kColorC1 ? view_.PenKindChoice(1).color : c;
}

void DeviceKeys::Command(int id)
{
    commands_.OnCommand(id);
}

// Each action of a key entry, and of a custom key, is one row: a toolbar
// button, a panel's item or one of the key handlers.
void DeviceKeys::Run(const KeyEntry& e, int code)
{
    using Effect = std::function<void(DeviceKeys&, const KeyEntry&, int code)>;
    // These helpers build table rows. They capture the item by value, since the rows outlive this
    // call.
    const auto press = [](button::Id id) -> Effect {
        return [id](DeviceKeys& k, const KeyEntry&, int) { k.Command(id); };
    };
    const auto shape = [](panel_item::Shape item) -> Effect {
        return [item](DeviceKeys& k, const KeyEntry&, int) { k.panels_.SelectShape(item); };
    };
    const auto teachTool = [](panel_item::TeachTool item) -> Effect {
        return [item](DeviceKeys& k, const KeyEntry&, int) { k.panels_.SelectTeachTool(item); };
    };
    const auto call = [](void (DeviceKeys::*key)()) -> Effect {
        return [key](DeviceKeys& k, const KeyEntry&, int) { (k.*key)(); };
    };
    using A = KeyAction;
    // Built on the first call and shared by all DeviceKeys objects, so the rows take the object as
    // the parameter k. A row that captured this would keep acting on the object that made the
    // first call.
    static const std::map<KeyAction, Effect> kEffects = {
        {A::Nothing, [](DeviceKeys&, const KeyEntry&, int) {}},
        {A::Box,
         [](DeviceKeys& k, const KeyEntry&, int code) {
             record_prompt::Box(k.view_.Owner(), QStringLiteral("%1 没有响应").arg(code), QStringLiteral("提示"));
         }},
        {A::Undo, press(button::Undo)},
        {A::Record, press(button::Record)},
        {A::Stop, [](DeviceKeys& k, const KeyEntry&, int) { k.record_.StopRecord(); }},
        {A::WebOrStop, press(button::WebOrStop)},
        {A::Whiteboard, press(button::WhiteBoard)},
        {A::Text, press(button::Text)},
        {A::Insert, press(button::Insert)},
        {A::Material, press(button::Material)},
        {A::Line, shape(panel_item::Line)},
        {A::DashLine, shape(panel_item::DashLine)},
        {A::Ellipse, shape(panel_item::Ellipse)},
        {A::Rect, shape(panel_item::Rect)},
        {A::Polygon, shape(panel_item::Polygon)},
        {A::Arrow, shape(panel_item::Arrow)},
        {A::Cylinder, shape(panel_item::Cylinder)},
        {A::Cube, shape(panel_item::Cube)},
        {A::Ruler, teachTool(panel_item::Ruler)},
        {A::SetSquare45, teachTool(panel_item::SetSquare45)},
        {A::Pan, [](DeviceKeys& k, const KeyEntry&, int) { k.panels_.SelectPan(); }},
        {A::DocCamera, [](DeviceKeys& k, const KeyEntry&, int) { k.panels_.OpenDocCamera(); }},
        {A::RegionShot, [](DeviceKeys& k, const KeyEntry&, int) { k.record_.RegionShot(); }},
        {A::WidthUp, [](DeviceKeys& k, const KeyEntry&, int) { k.StepWidth(1); }},
        {A::WidthDown, [](DeviceKeys& k, const KeyEntry&, int) { k.StepWidth(-1); }},
        {A::PenPanel, call(&DeviceKeys::KeyPenPanel)},
        {A::PenColor, [](DeviceKeys& k, const KeyEntry& e, int) { k.KeyPenColor(k.Color(e.color), k.Width(e.arg)); }},
        {A::Highlighter, [](DeviceKeys& k, const KeyEntry& e, int) { k.KeyHighlighter(k.Width(e.arg)); }},
        {A::Eraser, call(&DeviceKeys::KeyEraser)},
        {A::Clear, call(&DeviceKeys::KeyClear)},
        {A::PrevPage, call(&DeviceKeys::KeyPrevPage)},
        {A::NextPage, call(&DeviceKeys::KeyNextPage)},
        {A::Desk, call(&DeviceKeys::KeyDesk)},
        {A::Toolbar, call(&DeviceKeys::KeyToolbar)},
        {A::Custom, [](DeviceKeys& k, const KeyEntry& e, int) { k.KeyCustom(e.arg); }},
    };
    // An action without a row is ignored silently; only A::Box tells the user that a key has no
    // use.
    const auto it = kEffects.find(e.action);
    if (it != kEffects.end())
        it->second(*this, e, code);
}

// The width never goes below 1: the board takes no pen of width 0 or less.
void DeviceKeys::StepWidth(int delta)
{
    // From width 2, one step down gives 1 and the next computes 0 and stays at 1. No upper limit
    // is applied here.
    panels_.SetPenWidth(std::max(1, panels_.CurrentWidth() + delta));
}

void DeviceKeys::KeyPenPanel()
{
    // Each layout has its own pen button, so the key has to press the one that belongs to the
    // current layout.
    Command(shape_.SlideShowLayout ? button::ShowPen : button::Pen);
}

void DeviceKeys::PenInColor(panel_item::Pen item, COLORREF color, int width)
{
    // The pen comes first because the colour and width calls do not say which pen they are for.
    panels_.SelectPen(item);
    panels_.SetPenColor(color);
    panels_.SetPenWidth(width);
}

void DeviceKeys::KeyPenColor(COLORREF color, int width)
{
    // The show takes the pen and then its colour; the width has no counterpart there and is
    // dropped. On the board the key selects the pencil with both.
    if (shape_.SlideShowLayout) {
        view_.ClosePanels();
        modules_.tavPPT_Func(tav_show::kPen);
        modules_.tavPPT_SetColor(color);
        return;
    }
    PenInColor(panel_item::Pencil, color, width);
}

void DeviceKeys::KeyHighlighter(int width)
{
    // In a show neither colour nor width is passed on; on the board the highlighter is set to
    // yellow at the given width.
    if (shape_.SlideShowLayout) {
        view_.ClosePanels();
        modules_.tavPPT_Func(tav_show::kHighlighter);
        return;
    }
    PenInColor(panel_item::Highlighter, kYellow, width);
}

void DeviceKeys::KeyEraser()
{
    if (shape_.SlideShowLayout) {
        view_.ClosePanels();
        modules_.tavPPT_Func(tav_show::kEraser);
        return;
    }
    panels_.SelectPointEraser();
}

void DeviceKeys::KeyClear()
{
    // Panels close in both layouts, so this stands before the branch.
    view_.ClosePanels();
    if (shape_.SlideShowLayout)
        modules_.tavPPT_Func(tav_show::kEraseInk);
    else
        modules_.tavDraw_BoardFunc(tav_board::kClearPage);
}

void DeviceKeys::KeyPrevPage()
{
    // In a show the module turns the page directly; on the board the key acts as a press of the
    // toolbar's button.
    if (shape_.SlideShowLayout)
        modules_.tavPPT_Func(tav_show::kPrevious);
    else
        Command(button::PreviousPage);
}

void DeviceKeys::KeyNextPage()
{
    if (shape_.SlideShowLayout) {
        modules_.tavPPT_Func(tav_show::kNext);
        return;
    }
    // The board module gets this call even when the board is hidden, but a page turns only while
    // the board is shown.
    modules_.tavDraw_ClickTavDlg();
    if (modules_.tavDraw_GetShow())
        modules_.tavDraw_BoardFunc(tav_board::kNextPage);
}

void DeviceKeys::KeyDesk()
{
    if (shape_.SlideShowLayout) {
        view_.ClosePanels();
        // In a show the desk key switches to the arrow and leaves the board alone.
        modules_.tavPPT_Func(tav_show::kArrow);
        return;
    }
    modules_.tavDraw_ClickTavDlg();
    // What happens next depends on the desk button's picture: the board is hidden, brought back,
    // or left for the slide show.
    board_.OnDeskButton();
}

void DeviceKeys::KeyToolbar()
{
    ToolbarShape& s = shape_;
    // From the tray the window has to be shown as well as laid out; a collapsed toolbar is still
    // on screen and needs only the layout. Layout takes no argument, so the mode is stored before
    // it runs. In any other mode the key minimizes, which makes it a toggle.
    if (s.ToolbarMode == toolbar::Tray) {
        view_.Show();
        s.ToolbarMode = toolbar::Expanded;
        view_.Layout();
    } else if (s.ToolbarMode == toolbar::Collapsed) {
        s.ToolbarMode = toolbar::Expanded;
        view_.Layout();
    } else {
        commands_.Minimize();
    }
}

void DeviceKeys::KeyCustom(int n)
{
    // Read from set.ini at each press, so a changed setting works without a restart. A missing and
    // an empty entry both give the default label for n.
    QString label = TavSection.ReadCustomKey(n);
    if (label.isEmpty())
        label = DefaultCustomKey(n);
    const CustomKeyLabel* entry = FindCustomKeyLabel(label);
    // A label that matches no known action, such as one edited by hand in set.ini, is shown to the
    // user and nothing is run.
    if (!entry) {
        record_prompt::Box(view_.Owner(), QStringLiteral("快捷键设置：%1 没有响应").arg(label), QStringLiteral("提示"));
        return;
    }
    RunCustom(entry->action);
}

void DeviceKeys::RunCustom(CustomAction a)
{
    using Effect = std::function<void(DeviceKeys&)>;
    // Same scheme as in Run, but the rows need neither key entry nor code: a custom action carries
    // no width or colour of its own.
    const auto pen = [](panel_item::Pen item) -> Effect {
        return [item](DeviceKeys& k) { k.panels_.SelectPen(item); };
    };
    const auto shape = [](panel_item::Shape item) -> Effect {
        return [item](DeviceKeys& k) { k.panels_.SelectShape(item); };
    };
    const auto teachTool = [](panel_item::TeachTool item) -> Effect {
        return [item](DeviceKeys& k) { k.panels_.SelectTeachTool(item); };
    };
    const auto press = [](button::Id id) -> Effect { return [id](DeviceKeys& k) { k.Command(id); }; };
    using C = CustomAction;
    // The two yellow rows take their widths from pen kinds 1 and 2 at the time of the press. Like
    // Desk, they go through the Key handlers and so follow the slide-show layout, while the pen,
    // shape and teaching tool rows go straight to the panels.
    static const std::map<CustomAction, Effect> kEffects = {
        {C::YellowPencil, [](DeviceKeys& k) { k.KeyPenColor(kYellow, k.Width(kWidthP1)); }},
        {C::YellowHighlighter, [](DeviceKeys& k) { k.KeyHighlighter(k.Width(kWidthP2)); }},
        {C::DashPen, pen(panel_item::DashPen)},
        {C::Brush, pen(panel_item::Brush)},
        {C::Line, shape(panel_item::Line)},
        {C::DashLine, shape(panel_item::DashLine)},
        {C::Polygon, shape(panel_item::Polygon)},
        {C::Ellipse, shape(panel_item::Ellipse)},
        {C::Arrow, shape(panel_item::Arrow)},
        {C::Cube, shape(panel_item::Cube)},
        {C::Cylinder, shape(panel_item::Cylinder)},
        {C::Ruler, teachTool(panel_item::Ruler)},
        {C::Protractor, teachTool(panel_item::Protractor)},
        {C::Compasses, teachTool(panel_item::Compasses)},
        {C::SetSquare30, teachTool(panel_item::SetSquare30)},
        {C::SetSquare45, teachTool(panel_item::SetSquare45)},
        {C::Insert, press(button::Insert)},
        {C::Text, press(button::Text)},
        {C::Move, [](DeviceKeys& k) { k.panels_.SelectMove(); }},
        {C::Pan, [](DeviceKeys& k) { k.panels_.SelectPan(); }},
        {C::RegionShot, [](DeviceKeys& k) { k.record_.RegionShot(); }},
        {C::FullScreenShot, [](DeviceKeys& k) { k.record_.FullScreenShot(); }},
        {C::Desk, [](DeviceKeys& k) { k.KeyDesk(); }},
    };
    // A custom action added to the enum but not to this table does nothing, without a message.
    const auto it = kEffects.find(a);
    if (it != kEffects.end())
        it->second(*this);
}
