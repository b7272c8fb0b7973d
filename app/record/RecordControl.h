#pragma once
#include <QString>

#include <functional>

#include "RecordStates.h"
#include "WinTypes.h"

class ModuleFacade;
class RecordView;
class ScreenSettle;
class ToolbarView;
struct ToolbarShape;

// The recording control: record, pause, resume, zoom and stop, the
// recording panel's messages, the recording frame and the screenshots.
// RecordCommand: buttons 4, 39, F9; StopButton: button 5 while recording;
// SlideShowStopButton: button 41; ZoomButton: buttons 6 (while recording)
// and 40; StopCommand: F10. The frame and panel are reached through the
// record view, the toolbar through its view.
class RecordControl {
public:
    RecordControl(ToolbarView& view, RecordView& windows, ModuleFacade& modules, ScreenSettle& settle,
                  const ToolbarShape& shape);

    // The zoom's progress timer of the toolbar window.
    static constexpr plat::UINT_PTR kZoomTimer = 1;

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

    // The recording frame as the board control and the camera see it.
    bool RecordFrameVisible() const;
    void ShowRecordFrame(bool show);
    void SetFrameHideWhenFullScreen(bool hide);
    RECT FrameArea() const;
    void SetFrameArea(const RECT& area);
    // A recording started from the camera reads the stored options first.
    void LoadPanelOptionsOnce();

    // True while a countdown, save dialog or area pick runs.
    bool RecordBusy() const { return busy_; }
    tav_record::RecordState RecordState() const { return recordState_; }
    bool Recording() const { return recordState_ != tav_record::kIdle; }
    // Tests start from a state without going through the recorder.
    void SetRecordState(tav_record::RecordState s) { recordState_ = s; }
    // The file of the last recording (in Temp until saved).
    const QString& RecordFile() const { return recordFile_; }
    // What the last save dialog ended with.
    int LastSaveResult() const { return lastSaveResult_; }

    // Runs after a recording has been saved (the usage record).
    std::function<void()> onSaved;

private:
    void ShowToolbarUnlessTray();
    void StartZoomDisplay();
    int ZoomSteps() const;

    ToolbarView& view_;
    RecordView& windows_;
    ModuleFacade& modules_;
    ScreenSettle& settle_;
    const ToolbarShape& shape_;
    tav_record::RecordState recordState_ = tav_record::kIdle;
    QString recordFile_;
    int zoomCount_ = 0;
    int lastSaveResult_ = 0;
    bool busy_ = false;
    bool ending_ = false;
    bool saveOpen_ = false; // the save dialog of the last recording is open
};
