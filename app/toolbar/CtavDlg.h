#pragma once
#include <QDialog>
#include <QImage>

#include <map>

#include "MoveDlg.h"
#include "WinTypes.h"
#include "messages/Messages.h"

class ImgButton;
class QSystemTrayIcon;
class QMenu;
class SecDlg_Menu;
class SecDlg_Edit;
class SecDlg_Teachtool;
class SecDlg_Tool;
class SecDlg_Pen;
class SecDlg_Graph;
class SecDlg_Eraser;
class SecDlg_Web;
class SecDlg_Move;
class SecDlg_Material;
class SecDlg_Background;
class SecDlg_Camera;
class SecDlg_PPT_Pen;
class SecDlg_PPT_Eraser;
class SecDlg_PPT_Color;
class A_Dlg;
class ThiDlg_Twinkle;
class ThiDlg_Record;

// The floating toolbar, the program's main window: always on top, no taskbar
// entry, three shapes (expanded, collapsed to one button, hidden to the tray).
class CtavDlg : public QDialog, public plat::MsgTarget, public MoveDlg {
    Q_OBJECT
public:
    explicit CtavDlg(QWidget* parent = nullptr);
    ~CtavDlg() override;

    // Ends the main loop the way the exit button does, without asking.
    void EndProgram();
    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override;
    // Hiding the toolbar (tray, desktop picture, editing tools) keeps its loop
    // running; only the program's end closes it. Never modal.
    void setVisible(bool visible) override;

    void CreateButtons();
    void CalcDockRects();
    void CalcDockRects(int screenWidth, int screenHeight);
    void Layout();
    void ClosePanels();
    void SetBackground(QString path);
    void SaveDockRect();
    void InitSecDlg();
    void BindModules();
    void FollowScreenArea();
    void OpenPens();
    void StartPadHost();
    void RegisterHotKeys();
    void UnregisterHotKeys();

    // Message handlers.
    plat::LRESULT OnTrayNotify(plat::WPARAM wp, plat::LPARAM lp);
    plat::LRESULT OnHotKey(plat::WPARAM wp, plat::LPARAM lp);
    plat::LRESULT OnTimer(plat::WPARAM wp, plat::LPARAM lp);

    // Button commands and tool-panel choices (CtavDlgCommands.cpp).
    void OnCommand(int id);
    plat::LRESULT OnToolPanel(plat::WPARAM wp, plat::LPARAM lp);
    void TogglePanel(A_Dlg* panel);
    void ToggleSlideShowPanel(A_Dlg* panel, int func);
    void Minimize();
    void ExitProgram();
    void InsertFile();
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
    // Board pen calls, mirrored into CurrentStyle, CurrentWidth and CurrentColor.
    void SetPenStyle(int style);
    void SetPenWidth(int width);
    void SetPenColor(COLORREF color);
    // Asks a yes/no question owned by the toolbar; tests answer it.
    static bool (*AskYesNo)(QWidget* owner, const QString& text, const QString& caption);

    // Board control (BoardControl.cpp).
    void ShowBoard();
    void ShowWhiteBoard();
    void ShowDesk();
    void BackToBoard();
    void BackToSlideShow();
    void OnDeskButton();
    void OnWhiteBoardButton();
    void OnWhiteBoardFromShow();
    void PreviousPage();
    void TargetBoard();
    void ReturnTarget();
    bool BoardShown() const;
    void ShowDeskPicture(int k);
    // The picture file of the last annotation page opened from hidden.
    QString LastDesktopPicture;

    // The recording frame as the board control sees it (CtavDlgRecord.cpp).
    bool RecordFrameVisible() const;
    void ShowRecordFrame(bool show);
    void SetFrameHideWhenFullScreen(bool hide);

    ImgButton* Button(int id) const;
    // The tool panels in the order they are created and hidden.
    std::vector<A_Dlg*> Panels() const;
    // Whether the desktop shows tray icons; tests may pretend either way.
    bool TrayAvailable() const { return trayAvailable_; }
    void SetTrayAvailable(bool available) { trayAvailable_ = available; }
    QSystemTrayIcon* Tray() const { return tray_; }
    int HotKeyCount() const { return hotKeyCount_; }
    int LastHotKey() const { return lastHotKey_; }
    int HotKeysGrabbed() const { return hotKeysGrabbed_; }
    int SlideShowPolls() const { return slideShowPolls_; }

    // Recording control (CtavDlgRecord.cpp). RecordCommand: button 4, 39, F9;
    // StopButton: button 5 while recording; SlideShowStopButton: button 41;
    // ZoomButton: buttons 6 (while recording) and 40; StopCommand: F10.
    void InitRecording();
    void ReleaseRecording();
    void RecordCommand();
    void RecordButton(bool hideToolbar);
    int StartRecord();
    void StopRecord();
    void StopCommand();
    void StopButton();
    void SlideShowStopButton();
    void ZoomButton(int id);
    void ZoomIn();
    void ZoomOut();
    void ZoomTick();
    void RecordFullScreen();
    void PickRecordArea();
    void SetRecordHeight(int height);
    void SetAudioSource(QString source);
    void RegionShot();
    void FullScreenShot();
    void FinishRecordingOnExit();
    plat::LRESULT OnRecordPanel(plat::WPARAM wp, plat::LPARAM lp);
    plat::LRESULT OnRecordError(plat::WPARAM wp, plat::LPARAM lp);
    // True while a countdown, save dialog or area pick runs.
    bool RecordBusy() const { return recordBusy_; }
    ThiDlg_Twinkle* twinkle = nullptr;
    ThiDlg_Record* recordPanel = nullptr;
    int LastSaveResult = 0;

    // Members with their start values.
    QImage BackgroundImage;
    int ToolbarMode = 0;
    bool SlideShowLayout = false;
    RECT ExpandedRect;
    RECT SlideShowRect;
    RECT CollapsedRect;
    bool TrayIconAdded = false;
    SecDlg_Menu* secDlgMenu = nullptr;
    SecDlg_Edit* secDlgEdit = nullptr;
    SecDlg_Teachtool* secDlgTeachtool = nullptr;
    SecDlg_Tool* secDlgTool = nullptr;
    SecDlg_Pen* secDlgPen = nullptr;
    SecDlg_Graph* secDlgGraph = nullptr;
    SecDlg_Eraser* secDlgEraser = nullptr;
    SecDlg_Web* secDlgWeb = nullptr;
    SecDlg_Move* secDlgMove = nullptr;
    SecDlg_Material* secDlgMaterial = nullptr;
    SecDlg_Background* secDlgBackground = nullptr;
    SecDlg_Camera* secDlgCamera = nullptr;
    SecDlg_PPT_Pen* secDlgPPTPen = nullptr;
    SecDlg_PPT_Eraser* secDlgPPTEraser = nullptr;
    SecDlg_PPT_Color* secDlgPPTColor = nullptr;
    int BoardState = 0;
    int RecordState = 4;
    QString RecordFile;
    HWND BoardWindow = nullptr;
    HWND SlideShowWindow = nullptr;
    int PenStrength = 50;
    int CurrentStyle = 0;
    int CurrentWidth = 0;
    COLORREF CurrentColor = 0;
    plat::UINT_PTR ZoomTimerId = 1;
    int ZoomCount = 0;
    bool WhiteboardFromShow = false;
    int SlideShowKind = 0;
    bool BoardShownOnce = false;
    bool WhiteboardPageMade = false;
    int HotKeyRecord = 0;
    int HotKeyStop = 0;
    int HotKeyShot = 0;
    plat::UINT_PTR SlideShowTimerId = 2;
    int FirstStart = 1;

protected:
    bool OnInitDialog();
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void CreateTrayIcon();
    void RemoveTrayIcon();
    void ShowButtonPicture(int id, int picture);
    void ShowToolbarUnlessTray();
    void StartZoomDisplay();
    void LeaveRecordMode();

    std::map<int, ImgButton*> buttons_;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    bool trayAvailable_ = false;
    int hotKeyCount_ = 0;
    int lastHotKey_ = 0;
    int hotKeysGrabbed_ = 0;
    int slideShowPolls_ = 0;
    bool ending_ = false;
    bool recordBusy_ = false;
};
