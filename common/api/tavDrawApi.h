/*
 * Describes the drawing board's interface as a list macro that takes another macro, X, and applies
 * it to one entry per export. The expansion at the end turns the entries into declarations, while
 * the test facade turns the same entries into callable members and noted names. Parameters stay
 * inside parentheses, so the comma in an entry such as tavDraw_InsertFile doesn't split it into
 * further macro arguments. Paths travel as QString objects by value, which requires the module and
 * its callers to use binary-compatible Qt builds.
 */
#pragma once
#include <QString>

#include "ModuleExports.h"
#include "WinTypes.h"

// The drawing board module's exports, in the order the program binds them.
// The style, board function and list numbers are in BoardNumbers.h.
#define TAV_DRAW_EXPORTS(X)                                                                                            \
    X(tavDraw_Init, void, (const char* token))                                                                         \
    X(tavDraw_SetMainHwnd, void, (HWND hwnd))                                                                          \
    X(tavDraw_GetDrawBoardHnwd, void, (HWND * out))                                                                    \
    X(tavDraw_Show, void, (bool show))                                                                                 \
    X(tavDraw_GetShow, bool, ())                                                                                       \
    X(tavDraw_SetPenStyle, void, (int style))                                                                          \
    X(tavDraw_SetPenWidth, void, (int width))                                                                          \
    X(tavDraw_SetPenColor, void, (COLORREF color))                                                                     \
    X(tavDraw_SetBgColor, void, (COLORREF color))                                                                      \
    X(tavDraw_SetBgImg, void, (QString path))                                                                          \
    X(tavDraw_GpyExport, void, (QString path))                                                                         \
    X(tavDraw_BoardFunc, void, (int code))                                                                             \
    X(tavDraw_InsertFile, void, (QString path, bool deferred))                                                         \
    X(tavDraw_SetBoardState, void, (int list))                                                                         \
    X(tavDraw_SetStrengthPtr, void, (int* strength))                                                                   \
    X(tavDraw_SetCopyImg, void, (QString path))                                                                        \
    X(tavDraw_Release, void, ())                                                                                       \
    X(tavDraw_ClickTavDlg, void, ())                                                                                   \
    X(tavDraw_DealMessage, void, (MSG * msg))

// The spelling of each entry becomes the symbol name that the export test compares, so
// tavDraw_GetDrawBoardHnwd has to keep its letters as they stand. Renaming an entry means changing
// the module's definition and its callers together.
TAV_DECLARE_EXPORTS(TAV_DRAW_EXPORTS)
