#pragma once

// WM_RECORD_PANEL from the recording panel to the toolbar: wParam a Code,
// lParam as the code says.
namespace record_panel {
enum Code : int {
    Button = 0, // lParam: a Button
    Width = 1,  // lParam: the area's width typed into the panel
    Height = 2, // lParam: the area's height
    Source = 3, // lParam: address of the sound source's text, during the send
};

enum Button : int {
    Start = 0,
    Closed = 1, // the panel was closed
    FullScreen = 2,
    PickArea = 3,
};
} // namespace record_panel
