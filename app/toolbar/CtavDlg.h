#pragma once
#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "MoveDlg.h"
#include "ToolbarButtons.h"
#include "ToolbarControl.h"
#include "ToolbarView.h"
#include "WinTypes.h"
#include "messages/Messages.h"

class A_Dlg;
class BoardKeyFilter;
namespace plat::ipc {
class ToolbarServer;
}
class ImgButton;
class ModuleFacade;
class QMenu;
class QSystemTrayIcon;
class SecDlg_Eraser;
class SecDlg_Graph;
class SecDlg_Pen;

// The floating toolbar, the program's main window: always on top, no taskbar
// entry, three shapes (expanded, collapsed to one button, hidden to the tray).
// It paints, places its buttons and panels and routes messages; what they
// do is decided by the controllers in ToolbarControl.
class CtavDlg : public QWidget, public plat::MsgTarget, public MoveDlg, public ToolbarView {
    Q_OBJECT
public:
    // Without modules given, the toolbar talks to the program's loaded modules.
    explicit CtavDlg(ModuleFacade* modules = nullptr, QWidget* parent = nullptr);
    ~CtavDlg() override;

    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override;

    void CreateButtons();
    void CalcDockRects();
    void CalcDockRects(int screenWidth, int screenHeight);
    void SetBackground(QString path);
    void SaveDockRect();
    void InitSecDlg();
    void BindModules();
    void StartPadHost();
    void RegisterHotKeys();
    void UnregisterHotKeys();

    // Message handlers.
    plat::LRESULT OnTrayNotify(plat::WPARAM wp, plat::LPARAM lp);
    plat::LRESULT OnHotKey(plat::WPARAM wp, plat::LPARAM lp);
    plat::LRESULT OnTimer(plat::WPARAM wp, plat::LPARAM lp);
    void OnCommand(int id) { control_.commands.OnCommand(id); }
    plat::LRESULT OnToolPanel(plat::WPARAM wp, plat::LPARAM lp) { return control_.panels.OnToolPanel(wp, lp); }
    plat::LRESULT OnRecordPanel(plat::WPARAM wp, plat::LPARAM lp) { return control_.record.OnRecordPanel(wp, lp); }
    plat::LRESULT OnRecordError(plat::WPARAM wp, plat::LPARAM lp) { return control_.record.OnRecordError(wp, lp); }
    plat::LRESULT OnUpdateResult(plat::WPARAM wp, plat::LPARAM lp) { return control_.update.OnUpdateResult(wp, lp); }
    plat::LRESULT OnDeviceKey(plat::WPARAM wp, plat::LPARAM lp) { return control_.keys.OnDeviceKey(wp, lp); }
    plat::LRESULT OnBoardClicked(plat::WPARAM wp, plat::LPARAM lp) { return control_.events.OnBoardClicked(wp, lp); }
    plat::LRESULT OnLoginState(plat::WPARAM wp, plat::LPARAM lp) { return control_.events.OnLoginState(wp, lp); }
    plat::LRESULT OnCameraEvent(plat::WPARAM wp, plat::LPARAM lp) { return control_.events.OnCameraEvent(wp, lp); }
    plat::LRESULT OnPlayerEvent(plat::WPARAM wp, plat::LPARAM lp) { return control_.events.OnPlayerEvent(wp, lp); }
    plat::LRESULT OnSlideShowState(plat::WPARAM wp, plat::LPARAM lp)
    {
        return control_.events.OnSlideShowState(wp, lp);
    }
    void ShowBoard() { control_.board.ShowBoard(); }
    void StopRecord() { control_.record.StopRecord(); }

    // The toolbar's shape and the controllers.
    ToolbarShape& Shape() { return control_.shape; }
    const ToolbarShape& Shape() const { return control_.shape; }
    ToolbarControl& Control() { return control_; }
    // The ids of the hot keys F9, F10 and Ctrl+Alt+X; 0 until registered.
    struct HotKeyIds {
        int record = 0;
        int stop = 0;
        int shot = 0;
    };
    const HotKeyIds& HotKeys() const { return hotKeys_; }

    // Asks a yes/no question owned by the toolbar (a message box); tests answer it.
    std::function<bool(QWidget* owner, const QString& text, const QString& caption)> askYesNo;

    ImgButton* Button(int id) const { return buttons_.Button(id); }
    A_Dlg* PanelWindow(Panel panel) const;
    // The tool panels in the order they are created and hidden.
    std::vector<A_Dlg*> Panels() const;
    SecDlg_Pen* PenPanel() const;
    SecDlg_Graph* ShapePanel() const;
    SecDlg_Eraser* EraserPanel() const;
    const QImage& BackgroundImage() const { return background_; }
    // Whether the desktop shows tray icons; tests may pretend either way.
    bool TrayAvailable() const { return trayAvailable_; }
    void SetTrayAvailable(bool available) { trayAvailable_ = available; }
    QSystemTrayIcon* Tray() const { return tray_; }
    int HotKeysGrabbed() const { return hotKeysGrabbed_; }
    // The socket for messages from other programs; null when none listens.
    plat::ipc::ToolbarServer* Socket() const { return socket_.get(); }
    // True once the program's end has begun.
    bool Ending() const { return ending_; }

    // ToolbarView.
    HWND Hwnd() const override { return plat::MsgTarget::Hwnd(); }
    QWidget* Owner() override { return this; }
    bool IsShown() const override { return isVisible(); }
    void Show() override { show(); }
    void Hide() override { hide(); }
    void Raise() override { raise(); }
    void Layout() override;
    // Ends the main loop the way the exit button does, without asking.
    void EndProgram() override;
    bool AskYesNo(const QString& text, const QString& caption) override;
    int ButtonState(int id) const override { return buttons_.State(id); }
    void ShowButtonPicture(int id, int k) override { buttons_.ShowPicture(id, k); }
    void SetButtonPicture(int id, const QString& path) override { buttons_.SetPicture(id, path); }
    void EnableButton(int id, bool enabled) override { buttons_.Enable(id, enabled); }
    void SetButtonBusy(int id, bool busy) override { buttons_.SetBusy(id, busy); }
    void SetButtonPercent(int id, int percent) override { buttons_.SetPercent(id, percent); }
    void ClosePanels() override;
    bool PanelShown(Panel panel) const override;
    void PlacePanel(Panel panel, const RECT& anchor) override;
    PenChoice PenPanelChoice() const override;
    int PenPanelKind() const override;
    PenChoice PenKindChoice(int kind) const override;
    bool ShapePanelChoice(PenChoice* out) const override;
    int EraserSize() const override;
    void SetWebLoggedIn(bool loggedIn) override;
    void StartTimer(plat::UINT_PTR id, unsigned ms) override;
    void StopTimer(plat::UINT_PTR id) override;

    // WM_SYSCOMMAND: the About command (16) opens the About box.
    plat::LRESULT OnSysCommand(plat::WPARAM wp, plat::LPARAM lp);
    static constexpr plat::UINT kSysCommand = 0x0112;
    static constexpr plat::WPARAM kAboutCommand = 16;
    // Shows the About box modally; tests answer it from here.
    std::function<void(QWidget* owner)> showAbout;
    // The tray icon's menu and the toolbar's own (its right-click) menu.
    QMenu* TrayMenu() const { return trayMenu_; }
    QMenu* OwnMenu() const { return ownMenu_; }

signals:
    // A hot key reached the toolbar (after its action ran).
    void HotKeyHandled(int id);
    // The slide-show timer ticked.
    void SlideShowPolled();

protected:
    bool OnInitDialog();
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void CreateTrayIcon();
    void RemoveTrayIcon();
    // True when the message is held until the screen has settled.
    bool HoldDuringSettle(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp);

    std::unique_ptr<plat::ipc::ToolbarServer> socket_;
    ToolbarControl control_;
    QImage background_;
    ToolbarButtons buttons_;
    std::array<A_Dlg*, kPanelCount> panels_{};
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QMenu* ownMenu_ = nullptr;
    bool trayAvailable_ = false;
    int hotKeysGrabbed_ = 0;
    HotKeyIds hotKeys_;
    bool ending_ = false;
};
