#pragma once

namespace tav_edit {

// WM_EDIT_PROGRESS's wParam: what a job of the editing engine reports to
// the window given to tavEdit_SetCurHwnd (posted).
enum Progress : int {
    kPercent = 0, // lParam the percentage, 0 to 100, when it changed
    kDone = 1,    // the job ended; lParam 0 when its output was written, else 1
    kFailed = 2,  // lParam a UTF-8 text, valid during the send; the engine never sends it
};

} // namespace tav_edit
