#pragma once

// When the session ends (SIGTERM), nothing may keep the program waiting for a
// teacher who is gone: every modal window still open is closed, the innermost
// first. Dialogs that would ask before closing check
// plat::TermSignalArrived() and close without the question.
void CloseModalWindows();
