// The toolbar's recording control: record, pause, stop, zoom, screenshots and
// the recording frame. Empty until the recorder side is built.
#include "CtavDlg.h"

// Buttons 4 and 39: record, pause or resume.
void CtavDlg::OnBnClickedRecord() {}

// Button 5 while recording, button 41: stop.
void CtavDlg::OnBnClickedStop() {}

// Button 6 in state 1 or 2, button 40: zoom in or back out.
void CtavDlg::OnBnClickedZoom() {}

void CtavDlg::RegionShot() {}

void CtavDlg::FullScreenShot() {}

// The recording frame: whether it is shown, showing or hiding it, and its
// hiding while it covers the whole screen (followed by UpdateVisible).
bool CtavDlg::RecordFrameVisible() const
{
    return false;
}

void CtavDlg::ShowRecordFrame(bool) {}

void CtavDlg::SetFrameHideWhenFullScreen(bool) {}
