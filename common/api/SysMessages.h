#pragma once
#include "WinTypes.h"

// Messages between the program and its modules; the numbers are fixed.
constexpr UINT WM_DEVICE_KEY = 1223;
constexpr UINT WM_UPDATE_RESULT = 2025;
constexpr UINT WM_TRAY_NOTIFY = 5024;
constexpr UINT WM_BOARD_CLICKED = 6024;
constexpr UINT WM_RECORD_ERROR = 6224;
constexpr UINT WM_EDIT_PROGRESS = 6324;
// Within the editing dialogs: the preview pane, its player, its waveform
// strip and the tool dialog that embeds the pane.
constexpr UINT WM_EDITPLAYER_STATE = 0x194A;
constexpr UINT WM_WAVE_SEEK = 0x194B;
constexpr UINT WM_PLAY_POSITION = 0x194C;
constexpr UINT WM_LOGIN_STATE = 6524;
constexpr UINT WM_CAMERA_EVENT = 6624;
constexpr UINT WM_SLIDESHOW_STATE = 7024;
constexpr UINT WM_PLAYER_EVENT = 7124;
constexpr UINT WM_TOOL_PANEL = 8024;
constexpr UINT WM_RECORD_PANEL = 8124;
