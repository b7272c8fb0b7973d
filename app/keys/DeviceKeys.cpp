#include "DeviceKeys.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "ConfigSection.h"
#include "LogWriter.h"
#include "ModuleFacade.h"
#include "RecordPrompt.h"
#include "BoardControl.h"
#include "PanelDispatch.h"
#include "RecordControl.h"
#include "ToolbarCommands.h"
#include "ToolbarShape.h"
#include "ToolbarLayout.h"
#include "ToolbarView.h"

using namespace device_keys;

namespace {
// Slide-show functions of tavPPT_Func.
enum ShowFunc {
    kShowPrev = 0,
    kShowNext = 1,
    kShowPen = 2,
    kShowHighlighter = 3,
    kShowEraser = 4,
    kShowClear = 5,
    kShowArrow = 6
};
constexpr int kClearPage = 4;
constexpr int kNextPage = 3;
constexpr COLORREF kYellow = 0x00FFFF;
} // namespace

// Counts the keys dropped while modal dialogs are open, and logs them in one
// line once no modal dialog is left (a key pad held down would otherwise
// write a line per repeat).
class DroppedKeys : public QObject {
public:
    ~DroppedKeys() override { Flush(); }

    void Add(int code, QWidget* modal)
    {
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
        return false;
    }

private:
    void Check()
    {
        if (QWidget* m = QApplication::activeModalWidget())
            Watch(m);
        else
            Flush();
    }
    void Watch(QWidget* modal)
    {
        if (watched_ == modal)
            return;
        if (watched_)
            watched_->removeEventFilter(this);
        watched_ = modal;
        modal->installEventFilter(this);
        connect(modal, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, [this] { Check(); }); });
    }
    void Flush()
    {
        if (watched_)
            watched_->removeEventFilter(this);
        watched_ = nullptr;
        if (count_ == 0)
            return;
        std::string line = std::to_string(count_) + " device key" + (count_ == 1 ? "" : "s") +
                           " dropped while a dialog was open (codes";
        for (size_t i = 0; i < codes_.size(); ++i)
            line += (i ? ", " : " ") + std::to_string(codes_[i]);
        line += count_ > static_cast<int>(codes_.size()) ? ", ...)" : ")";
        WriteLog(line.c_str());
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

DeviceKeys::~DeviceKeys() = default;

void DeviceKeys::LoadKeyMap()
{
    const int m = TavSection.ReadInt(QStringLiteral("KeyMap"), kDefaultKeyMap);
    map_ = m >= 1 && m <= kKeyMapCount ? m : kDefaultKeyMap;
}

plat::LRESULT DeviceKeys::OnDeviceKey(plat::WPARAM wp, plat::LPARAM)
{
    const int code = static_cast<int>(wp);
    // Under a modal dialog (countdown, save, editing, a box) a key would act
    // behind it, and unknown codes would stack boxes.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        dropped_->Add(code, modal);
        return 0;
    }
    Run(LookUpKey(map_, code), code);
    return 0;
}

int DeviceKeys::Width(int w) const
{
    if (w == kWidthP1)
        return view_.PenKindChoice(1).width;
    if (w == kWidthP2)
        return view_.PenKindChoice(2).width;
    return w;
}

COLORREF DeviceKeys::Color(COLORREF c) const
{
    return c == kColorC1 ? view_.PenKindChoice(1).color : c;
}

void DeviceKeys::Command(int id)
{
    commands_.OnCommand(id);
}

void DeviceKeys::Run(const KeyEntry& e, int code)
{
    PanelDispatch& p = panels_;
    switch (e.action) {
    case KeyAction::Nothing:
        break;
    case KeyAction::Box:
        record_prompt::Box(view_.Owner(), QStringLiteral("%1 没有响应").arg(code), QStringLiteral("提示"));
        break;
    case KeyAction::Undo:
        Command(button::Undo);
        break;
    case KeyAction::Record:
        Command(button::Record);
        break;
    case KeyAction::Stop:
        record_.StopRecord();
        break;
    case KeyAction::WebOrStop:
        Command(button::WebOrStop);
        break;
    case KeyAction::Whiteboard:
        Command(button::WhiteBoard);
        break;
    case KeyAction::Text:
        Command(button::Text);
        break;
    case KeyAction::Insert:
        Command(button::Insert);
        break;
    case KeyAction::Material:
        Command(button::Material);
        break;
    case KeyAction::Line:
        p.SelectShape(0);
        break;
    case KeyAction::DashLine:
        p.SelectShape(1);
        break;
    case KeyAction::Ellipse:
        p.SelectShape(2);
        break;
    case KeyAction::Rect:
        p.SelectShape(3);
        break;
    case KeyAction::Polygon:
        p.SelectShape(4);
        break;
    case KeyAction::Arrow:
        p.SelectShape(5);
        break;
    case KeyAction::Cylinder:
        p.SelectShape(6);
        break;
    case KeyAction::Cube:
        p.SelectShape(7);
        break;
    case KeyAction::Ruler:
        p.SelectTeachTool(0);
        break;
    case KeyAction::SetSquare45:
        p.SelectTeachTool(3);
        break;
    case KeyAction::Pan:
        p.SelectPan();
        break;
    case KeyAction::DocCamera:
        p.OpenDocCamera();
        break;
    case KeyAction::RegionShot:
        record_.RegionShot();
        break;
    case KeyAction::WidthUp:
        StepWidth(1);
        break;
    case KeyAction::WidthDown:
        StepWidth(-1);
        break;
    case KeyAction::PenPanel:
        KeyPenPanel();
        break;
    case KeyAction::PenColor:
        KeyPenColor(Color(e.color), Width(e.arg));
        break;
    case KeyAction::Highlighter:
        KeyHighlighter(Width(e.arg));
        break;
    case KeyAction::Eraser:
        KeyEraser();
        break;
    case KeyAction::Clear:
        KeyClear();
        break;
    case KeyAction::PrevPage:
        KeyPrevPage();
        break;
    case KeyAction::NextPage:
        KeyNextPage();
        break;
    case KeyAction::Desk:
        KeyDesk();
        break;
    case KeyAction::Toolbar:
        KeyToolbar();
        break;
    case KeyAction::Custom:
        KeyCustom(e.arg);
        break;
    }
}

// The width never goes below 1: the board takes no pen of width 0 or less.
void DeviceKeys::StepWidth(int delta)
{
    panels_.SetPenWidth(std::max(1, panels_.CurrentWidth() + delta));
}

void DeviceKeys::KeyPenPanel()
{
    Command(shape_.SlideShowLayout ? button::ShowPen : button::Pen);
}

void DeviceKeys::PenInColor(int item, COLORREF color, int width)
{
    panels_.SelectPen(item);
    panels_.SetPenColor(color);
    panels_.SetPenWidth(width);
}

void DeviceKeys::KeyPenColor(COLORREF color, int width)
{
    if (shape_.SlideShowLayout) {
        view_.ClosePanels();
        modules_.tavPPT_Func(kShowPen);
        modules_.tavPPT_SetColor(color);
        return;
    }
    PenInColor(0, color, width);
}

void DeviceKeys::KeyHighlighter(int width)
{
    if (shape_.SlideShowLayout) {
        view_.ClosePanels();
        modules_.tavPPT_Func(kShowHighlighter);
        return;
    }
    PenInColor(1, kYellow, width);
}

void DeviceKeys::KeyEraser()
{
    if (shape_.SlideShowLayout) {
        view_.ClosePanels();
        modules_.tavPPT_Func(kShowEraser);
        return;
    }
    panels_.SelectPointEraser();
}

void DeviceKeys::KeyClear()
{
    view_.ClosePanels();
    if (shape_.SlideShowLayout)
        modules_.tavPPT_Func(kShowClear);
    else
        modules_.tavDraw_BoardFunc(kClearPage);
}

void DeviceKeys::KeyPrevPage()
{
    if (shape_.SlideShowLayout)
        modules_.tavPPT_Func(kShowPrev);
    else
        Command(button::PreviousPage);
}

void DeviceKeys::KeyNextPage()
{
    if (shape_.SlideShowLayout) {
        modules_.tavPPT_Func(kShowNext);
        return;
    }
    modules_.tavDraw_ClickTavDlg();
    if (modules_.tavDraw_GetShow())
        modules_.tavDraw_BoardFunc(kNextPage);
}

void DeviceKeys::KeyDesk()
{
    if (shape_.SlideShowLayout) {
        view_.ClosePanels();
        modules_.tavPPT_Func(kShowArrow);
        return;
    }
    modules_.tavDraw_ClickTavDlg();
    board_.OnDeskButton();
}

void DeviceKeys::KeyToolbar()
{
    ToolbarShape& s = shape_;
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
    QString label = TavSection.ReadCustomKey(n);
    if (label.isEmpty())
        label = DefaultCustomKey(n);
    const CustomKeyLabel* entry = FindCustomKeyLabel(label);
    if (!entry) {
        record_prompt::Box(view_.Owner(), QStringLiteral("快捷键设置：%1 没有响应").arg(label), QStringLiteral("提示"));
        return;
    }
    RunCustom(entry->action);
}

void DeviceKeys::RunCustom(CustomAction a)
{
    PanelDispatch& p = panels_;
    switch (a) {
    case CustomAction::YellowPencil:
        KeyPenColor(kYellow, Width(kWidthP1));
        break;
    case CustomAction::YellowHighlighter:
        KeyHighlighter(Width(kWidthP2));
        break;
    case CustomAction::DashPen:
        p.SelectPen(2);
        break;
    case CustomAction::Brush:
        p.SelectPen(3);
        break;
    case CustomAction::Line:
        p.SelectShape(0);
        break;
    case CustomAction::DashLine:
        p.SelectShape(1);
        break;
    case CustomAction::Polygon:
        p.SelectShape(4);
        break;
    case CustomAction::Ellipse:
        p.SelectShape(2);
        break;
    case CustomAction::Arrow:
        p.SelectShape(5);
        break;
    case CustomAction::Cube:
        p.SelectShape(7);
        break;
    case CustomAction::Cylinder:
        p.SelectShape(6);
        break;
    case CustomAction::Ruler:
        p.SelectTeachTool(0);
        break;
    case CustomAction::Protractor:
        p.SelectTeachTool(1);
        break;
    case CustomAction::Compasses:
        p.SelectTeachTool(4);
        break;
    case CustomAction::SetSquare30:
        p.SelectTeachTool(2);
        break;
    case CustomAction::SetSquare45:
        p.SelectTeachTool(3);
        break;
    case CustomAction::Insert:
        Command(button::Insert);
        break;
    case CustomAction::Text:
        Command(button::Text);
        break;
    case CustomAction::Move:
        p.SelectMove();
        break;
    case CustomAction::Pan:
        p.SelectPan();
        break;
    case CustomAction::RegionShot:
        record_.RegionShot();
        break;
    case CustomAction::FullScreenShot:
        record_.FullScreenShot();
        break;
    case CustomAction::Desk:
        KeyDesk();
        break;
    }
}
