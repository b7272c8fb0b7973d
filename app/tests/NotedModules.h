#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "ModuleFacade.h"

// Modules whose exports note their calls, for the event and key tests.
class NotedModules : public ModuleFacade {
public:
    std::vector<std::string> calls;
    bool boardShown = false;
    int showKind = 0;
    HWND showWindow = nullptr;
    std::vector<MSG> keys;
    std::vector<QString> records;

    static std::string Hex(unsigned v)
    {
        char b[16];
        std::snprintf(b, sizeof b, "%06X", v);
        return b;
    }
    static std::string Name(HWND w) { return w ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(w)) : "null"; }
    void Note(std::string s) { calls.push_back(std::move(s)); }

    void DrawShow(bool s) override
    {
        boardShown = s;
        Note(std::string("show ") + (s ? "1" : "0"));
    }
    bool DrawGetShow() override { return boardShown; }
    void DrawSetPenStyle(int s) override { Note("style " + std::to_string(s)); }
    void DrawSetPenWidth(int w) override { Note("width " + std::to_string(w)); }
    void DrawSetPenColor(COLORREF c) override { Note("color " + Hex(c)); }
    void DrawSetBgColor(COLORREF c) override { Note("bgcolor " + Hex(c)); }
    void DrawBoardFunc(int c) override { Note("func " + std::to_string(c)); }
    void DrawClickTavDlg() override { Note("click"); }
    void DrawGpyExport(QString p) override { Note("gpy " + p.toStdString()); }
    void DrawDealMessage(MSG* m) override { keys.push_back(*m); }
    void RecordSetHwnd(HWND w, int kind, int op) override
    {
        Note("target " + Name(w) + " " + std::to_string(kind) + " " + std::to_string(op));
    }
    void CameraOpenGpy() override { Note("gpy"); }
    void PPTFunc(int c) override { Note("ppt " + std::to_string(c)); }
    void PPTSetColor(COLORREF c) override { Note("pptcolor " + Hex(c)); }
    HWND PPTGetHwnd(int* kind) override
    {
        *kind = showKind;
        return showWindow;
    }
    void WebStatistics(QString r) override { records.push_back(r); }
};

inline HWND FakeWindow(std::uintptr_t n)
{
    return reinterpret_cast<HWND>(n);
}
