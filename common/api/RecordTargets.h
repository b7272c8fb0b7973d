#pragma once

namespace tav_record {

// tavRecord_SetHwnd's type: what the window is to the recorder. The first
// three pick the window the video follows and how overlays go over it.
enum Target : int {
    kDesktop = 0,   // no window: the plain screen area (the window is null)
    kBoard = 1,     // the drawing board
    kSlideShow = 2, // a running slide show
    kExtra = 3,     // one extra overlay: the toolbar (op: an Extra value)
    kCameras = 4,   // the camera-window list (op: a ListOp)
    kPlayers = 5,   // the player-window list (op: a ListOp)
};

// The op of kExtra.
enum Extra : int {
    kExtraShown = 0, // composited into the video
    kExtraLeftOut = 1,
};

// The op of kCameras and kPlayers.
enum ListOp : int {
    kInsertFront = 0,
    kMoveFront = 1,
    kRemove = 2,
};

} // namespace tav_record
