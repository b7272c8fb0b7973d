/*
 * Declares the functions a program calls to drive the drawing board, exported under plain C names,
 * and derives one function type from each by decltype. Changing a parameter here therefore changes
 * the caller's type too, once both sides are rebuilt; with only one side rebuilt the name is still
 * found, but the arguments no longer match. The aliases name functions, not pointers, so a caller
 * declares tavDraw_Show_t* and not tavDraw_Show_t.
 */
#pragma once
#include <QString>

#include "WinTypes.h"

// The drawing board module's exports. The module defines them; its callers
// bind them by name and use the *_t types below for their pointers, so both
// sides are checked against one list.
#ifndef TAV_EXPORT
#define TAV_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// C linkage leaves no room for overloads: a second tavDraw_Init with other parameters would not
// compile.
TAV_EXPORT void tavDraw_Init(const char* token);
TAV_EXPORT void tavDraw_SetMainHwnd(HWND hwnd);
TAV_EXPORT void tavDraw_GetDrawBoardHnwd(HWND* out);
TAV_EXPORT void tavDraw_Show(bool show);
TAV_EXPORT bool tavDraw_GetShow();
TAV_EXPORT void tavDraw_SetPenStyle(int style);
TAV_EXPORT void tavDraw_SetPenWidth(int width);
TAV_EXPORT void tavDraw_SetPenColor(COLORREF color);
TAV_EXPORT void tavDraw_SetBgColor(COLORREF color);
// Only the name is plain C here. The QString crosses as a C++ object, so both sides need
// binary-compatible Qt and compiler settings.
TAV_EXPORT void tavDraw_SetBgImg(QString path);
TAV_EXPORT void tavDraw_GpyExport(QString path);
TAV_EXPORT void tavDraw_BoardFunc(int code);
TAV_EXPORT void tavDraw_InsertFile(QString path, bool deferred);
TAV_EXPORT void tavDraw_SetBoardState(int list);
TAV_EXPORT void tavDraw_SetStrengthPtr(int* strength);
TAV_EXPORT void tavDraw_SetCopyImg(QString path);
TAV_EXPORT void tavDraw_Release();
TAV_EXPORT void tavDraw_ClickTavDlg();
TAV_EXPORT void tavDraw_DealMessage(MSG* msg);
}

using tavDraw_Init_t = decltype(tavDraw_Init);
using tavDraw_SetMainHwnd_t = decltype(tavDraw_SetMainHwnd);
using tavDraw_GetDrawBoardHnwd_t = decltype(tavDraw_GetDrawBoardHnwd);
using tavDraw_Show_t = decltype(tavDraw_Show);
using tavDraw_GetShow_t = decltype(tavDraw_GetShow);
using tavDraw_SetPenStyle_t = decltype(tavDraw_SetPenStyle);
using tavDraw_SetPenWidth_t = decltype(tavDraw_SetPenWidth);
using tavDraw_SetPenColor_t = decltype(tavDraw_SetPenColor);
using tavDraw_SetBgColor_t = decltype(tavDraw_SetBgColor);
using tavDraw_SetBgImg_t = decltype(tavDraw_SetBgImg);
using tavDraw_GpyExport_t = decltype(tavDraw_GpyExport);
using tavDraw_BoardFunc_t = decltype(tavDraw_BoardFunc);
using tavDraw_InsertFile_t = decltype(tavDraw_InsertFile);
using tavDraw_SetBoardState_t = decltype(tavDraw_SetBoardState);
using tavDraw_SetStrengthPtr_t = decltype(tavDraw_SetStrengthPtr);
using tavDraw_SetCopyImg_t = decltype(tavDraw_SetCopyImg);
using tavDraw_Release_t = decltype(tavDraw_Release);
using tavDraw_ClickTavDlg_t = decltype(tavDraw_ClickTavDlg);
using tavDraw_DealMessage_t = decltype(tavDraw_DealMessage);
