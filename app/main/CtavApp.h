#pragma once
#include "FontMapping.h"
#include "sound/SilentOutput.h"

class CtavDlg;

// The program's life: start-up, the toolbar under the event loop, shutdown.
class CtavApp {
public:
    // Runs the whole program; false always, as the main loop has ended.
    bool InitInstance();
    int ExitInstance();
    int ExitCode() const { return exitCode_; }

private:
    plat::SilentOutput silent_;
    bool silentStarted_ = false;
    int exitCode_ = 0;
    CtavDlg* dlg_ = nullptr;
};
