#pragma once
#include <QString>

#include "WinTypes.h"

class ThiDlg_Record;
class ThiDlg_Twinkle;
class ToolbarControl;

// The recording control: record, pause, resume, zoom and stop, the
// recording panel's messages, the recording frame and the screenshots.
// RecordCommand: buttons 4, 39, F9; StopButton: button 5 while recording;
// SlideShowStopButton: button 41; ZoomButton: buttons 6 (while recording)
// and 40; StopCommand: F10.
class RecordControl {
public:
    explicit RecordControl(ToolbarControl& t);
    ~RecordControl();

    // Creates the recording frame and panel; the panel reports to the view's window.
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
    // Leaving during a recording keeps the file; no dialog runs after this.
    void FinishRecordingOnExit();
    plat::LRESULT OnRecordPanel(plat::WPARAM wp, plat::LPARAM lp);
    plat::LRESULT OnRecordError(plat::WPARAM wp, plat::LPARAM lp);

    // The recording frame as the board control sees it.
    bool RecordFrameVisible() const;
    void ShowRecordFrame(bool show);
    void SetFrameHideWhenFullScreen(bool hide);

    // True while a countdown, save dialog or area pick runs.
    bool RecordBusy() const { return busy_; }
    ThiDlg_Twinkle* Frame() const { return twinkle_; }
    ThiDlg_Record* Panel() const { return panel_; }

private:
    void ShowToolbarUnlessTray();
    void StartZoomDisplay();
    void LeaveRecordMode();

    ToolbarControl& t_;
    ThiDlg_Twinkle* twinkle_ = nullptr;
    ThiDlg_Record* panel_ = nullptr;
    bool busy_ = false;
    bool ending_ = false;
};
