#pragma once
#include <QString>

#include <cstddef>
#include <span>

#include "WinTypes.h"

class ToolbarControl;

// The choices the tool panels send as WM_TOOL_PANEL (wParam the panel code,
// lParam the item or value), one table entry per code, and the actions they
// run. The board's pen calls are mirrored into CurrentStyle, CurrentWidth
// and CurrentColor.
class PanelDispatch {
public:
    explicit PanelDispatch(ToolbarControl& t);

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

    ToolbarControl& t_;
    // True while the document camera's screen settles.
    bool openingCamera_ = false;
};
