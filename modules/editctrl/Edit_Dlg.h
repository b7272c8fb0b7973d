#pragma once
#include <QString>

#include "TitleBarDlg.h"
#include "messages/Messages.h"

class ImgButton;
class ModuleFacade;
class QProgressBar;

// Base of the editing tool dialogs: a frameless window with its own taskbar
// entry, the painted title bar with close, minimise and maximise buttons, a
// progress bar, file drops, a busy state while
// an engine job runs, the engine's progress reports, the check of an input
// video and the naming of output files.
class Edit_Dlg : public TitleBarDlg, public plat::MsgTarget {
    Q_OBJECT
public:
    Edit_Dlg(int templateId, QWidget* parent, QString title);
    ~Edit_Dlg() override;

    // Creates the controls, places the dialog and names it the engine's
    // report window. Runs once, before the dialog is first shown.
    void Initialise();

    // The modules the dialog's jobs go to: those handed in by its opener,
    // else the editing module's own.
    void UseModules(ModuleFacade& modules) { modules_ = &modules; }
    ModuleFacade& Modules() const { return *modules_; }

    virtual void CreateControls();
    virtual void Layout();
    virtual void Close();
    virtual void Minimise();
    virtual void Maximise();
    virtual void Centre();
    virtual void OpenFile(QString path);
    // 0 when the file can be used, -2 for an empty path, else refused (a
    // box or question has told the teacher why). Names this dialog the
    // engine's report window again afterwards.
    virtual int CheckInputVideo(QString& path, QString reference);
    // False, after a box naming the reason, for a video whose sound a sound
    // job cannot change because it has none.
    bool CheckHasSound(const QString& path);
    virtual void Start();
    virtual void Finished();
    virtual void SetProgress(int percent);
    virtual void ShowError(QString text);

    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override;

    // The source's folder / (stem + suffix + extension).
    static QString MakeOutputName(const QString& source, const QString& suffix);
    // MakeOutputName, or where that is taken the first free "NAME (n).EXT":
    // an output never replaces an earlier one.
    static QString FreeOutputName(const QString& source, const QString& suffix);
    // A finished box's text: what was done, then each file written.
    static QString DoneText(const QString& done, const QStringList& written);
    // The open dialog for one MP4 file; empty when cancelled.
    static QString ChooseMp4File();
    // Where the caption buttons go on a client of width w: close, maximise
    // (hidden when not resizable), minimise; top-left corners.
    struct CaptionPlaces {
        QPoint close, maximise, minimise;
    };
    static CaptionPlaces PlaceCaptionButtons(int w, QSize button, bool resizable);

    bool IsBusy() const { return busy; }
    bool HasError() const { return error; }
    int TemplateId() const { return templateId_; }
    ImgButton* CloseButton() const { return closeButton_; }
    ImgButton* MinButton() const { return minButton_; }
    ImgButton* MaxButton() const { return maxButton_; }
    QProgressBar* ProgressBar() const { return progress_; }

    static constexpr int kCloseId = 1001;
    static constexpr int kMinId = 1002;
    static constexpr int kMaxId = 1003;
    static constexpr int kProgressId = 1004;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

    void ToggleMaximise();
    void SetBusy(bool on);
    void NameReportWindow();

    bool resizable = true;
    bool busy = false;
    bool error = false;
    bool dropAllowed = true;

private:
    ModuleFacade* modules_;
    int templateId_;
    bool initialised_ = false;
    bool closing_ = false;
    bool waitCursor_ = false;
    ImgButton* closeButton_ = nullptr;
    ImgButton* minButton_ = nullptr;
    ImgButton* maxButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
};
