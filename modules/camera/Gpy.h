#pragma once
#include "B_Dlg.h"
#include "CameraList.h"
#include "RecordCycle.h"
#include "messages/Messages.h"

class CameraPlayer;
class QComboBox;
class QLabel;
class QPushButton;

// The document camera "实物展台": one camera's picture as large as the work
// area allows, with a column of controls on the right (device, resolution,
// rotation, region, snapshot, export to the board, recording). Region
// picking, the frame, the board and the recorder are the main program's: the
// dialog asks for them with WM_CAMERA_EVENT. It cannot be dragged, and it
// will not close while a recording started from it runs.
class Gpy : public B_Dlg, public plat::MsgTarget {
    Q_OBJECT
public:
    explicit Gpy(CameraList& list);
    ~Gpy() override;

    // Shows the dialog with a free camera; event 1 when there is none.
    void Open();
    void CloseDlg() override;
    // Stops the capture whatever happens (the module's release).
    void StopCapture();

    void OnDeviceChosen(int k);
    void OnResolutionChosen(int k);
    void OnRotate(bool counterClockwise);
    void OnPick();
    void SelectAll();
    void OnSnapshot();
    void OnExport();
    void OnRecord();
    void OnStopRecord();

    CameraPlayer* View() const { return view_; }
    const RECT& PictureArea() const { return pictureArea_; }
    const RECT& PictureRect() const { return pictureRect_; }
    bool Recording() const { return cycle_.Recording(); }
    QPushButton* Button(int id) const;
    QComboBox* DeviceBox() const { return deviceBox_; }
    QComboBox* ResolutionBox() const { return resolutionBox_; }
    // Where snapshots and exports are written (media/高拍仪/ of the program folder).
    void SetPictureFolder(const QString& folder) { folder_ = folder; }

    LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void LayoutView();
    void FillDeviceBox();
    void ApplyResolution(bool reopen);
    bool OpenDevice(int device);
    void Shut();
    void SetControlsEnabled(bool enabled);
    void ActivateMainWindow();
    void OnInputLost(int device);
    QString NewPicturePath() const;

    CameraList& list_;
    CameraPlayer* view_;
    QLabel* deviceLabel_;
    QComboBox* deviceBox_;
    QLabel* resolutionLabel_;
    QComboBox* resolutionBox_;
    QPushButton* buttons_[14] = {};
    RECT pictureArea_;
    RECT pictureRect_;
    RecordCycle cycle_;
    QString folder_;
    int device_ = -1;
    bool shownToRecorder_ = false;
};
