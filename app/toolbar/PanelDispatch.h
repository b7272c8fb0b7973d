#pragma once
#include <QString>

#include <cstddef>
#include <span>

#include "WinTypes.h"

class BoardControl;
class ModuleFacade;
class RecordControl;
class ScreenSettle;
class ToolbarView;
class ToolWindows;
class UpdateControl;
struct ToolbarShape;

// The choices the tool panels send as WM_TOOL_PANEL (wParam the panel code,
// lParam the item or value), one table entry per code, and the actions they
// run. The board's pen calls are mirrored into CurrentStyle, CurrentWidth
// and CurrentColor.
class PanelDispatch {
public:
    PanelDispatch(ToolbarView& view, ModuleFacade& modules, BoardControl& board, RecordControl& record,
                  ToolWindows& windows, const UpdateControl& update, ScreenSettle& settle, const ToolbarShape& shape);

    // The pen as last given to the board.
    int CurrentStyle() const { return currentStyle_; }
    int CurrentWidth() const { return currentWidth_; }
    COLORREF CurrentColor() const { return currentColor_; }
    // The pen's pressure, written by the pen module and read by the board.
    int* PenStrength() { return &penStrength_; }

    plat::LRESULT OnToolPanel(plat::WPARAM wp, plat::LPARAM lp);

    void SetPenStyle(int style);
    void SetPenWidth(int width);
    void SetPenColor(COLORREF color);
    void InsertMedia(QString path, bool deferred);
    void ShowSettings();
    void ShowHelp();
    void RunEditTool(int item);
    void SelectTeachTool(int item);
    void ShowTimer();
    void StartCalculator();
    void ShowSpotLight();
    void ShowCurtains();
    void SelectPen(int item);
    void SelectShape(int item);
    void SelectPointEraser();
    void SelectAreaEraser();
    void Logout();
    void UploadVideo();
    void ShowMyVideos();
    void SelectMove();
    void SelectPan();
    void OpenDocCamera();
    void SetBoardColor(COLORREF color);
    void SetBoardImage(QString path);

private:
    void MenuChoice(plat::LPARAM item);
    void ToolChoice(plat::LPARAM item);
    void EraserChoice(plat::LPARAM item);
    void WebChoice(plat::LPARAM item);
    void MoveChoice(plat::LPARAM item);
    void CameraChoice(plat::LPARAM item);
    void PenColorChoice(plat::LPARAM value);
    void BoardColorChoice(plat::LPARAM value);
    void BoardImageChoice(plat::LPARAM value);
    void MaterialChoice(plat::LPARAM value);
    void ShowPenChoice(plat::LPARAM item);
    void ShowPenColorChoice(plat::LPARAM value);
    void ShowColorButton(plat::LPARAM);
    void EditChoice(plat::LPARAM item);
    void TeachToolChoice(plat::LPARAM item);
    void PenChoice(plat::LPARAM item);
    void ShapeChoice(plat::LPARAM item);
    void PenWidthChoice(plat::LPARAM value);
    void FeedBack();
    void Login();
    void EraseAll();
    void SelectArea();
    void OpenCamera();
    void RegionShot();
    void FullScreenShot();
    // Runs the item-th action of a panel's list; items beyond it are ignored.
    void RunItem(std::span<void (PanelDispatch::*const)()> actions, plat::LPARAM item);

    ToolbarView& view_;
    ModuleFacade& modules_;
    BoardControl& board_;
    RecordControl& record_;
    ToolWindows& windows_;
    const UpdateControl& update_;
    ScreenSettle& settle_;
    const ToolbarShape& shape_;
    int currentStyle_ = 0;
    int currentWidth_ = 0;
    COLORREF currentColor_ = 0;
    int penStrength_ = 50;
    // True while the document camera's screen settles.
    bool openingCamera_ = false;
};
