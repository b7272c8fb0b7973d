#pragma once
#include <QWidget>

#include <functional>
#include <map>
#include <string>

#include "A_Dlg.h"
#include "NotingModules.h"
#include "SecDlg_Eraser.h"
#include "SecDlg_Graph.h"
#include "SecDlg_Pen.h"
#include "SecDlg_Web.h"
#include "SysMessages.h"
#include "ToolbarView.h"
#include "messages/Messages.h"

// The toolbar as its controllers see it, without its window: shown or
// hidden, each button's picture state, path, enabled and busy state and
// percent, the panel placed last, and the questions, which are noted and
// answered by the test. Its window takes the messages the toolbar's own
// windows send it (a handler per message); Hwnd() gives it only when the
// test asks, else null as a toolbar without a window.
class ToolbarStandIn : public ToolbarView {
public:
    class Window : public QWidget, public plat::MsgTarget {
    public:
        std::map<plat::UINT, std::function<plat::LRESULT(plat::WPARAM, plat::LPARAM)>> on;
        plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override
        {
            const auto it = on.find(msg);
            return it == on.end() ? 0 : it->second(wp, lp);
        }
    };

    HWND Hwnd() const override { return windowIsToolbar ? window.Hwnd() : nullptr; }
    QWidget* Owner() override { return nullptr; }
    bool IsShown() const override { return shown; }
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    void Raise() override {}
    void Layout() override {}
    void EndProgram() override { ended = true; }
    bool AskYesNo(const QString& text, const QString&) override
    {
        if (note)
            note("ask " + text.toStdString());
        return answerYes;
    }
    int ButtonState(int id) const override { return Get(state, id); }
    void ShowButtonPicture(int id, int k) override { state[id] = k - 1; }
    void SetButtonPicture(int id, const QString& p) override { path[id] = p; }
    void EnableButton(int id, bool on) override { enabled[id] = on; }
    void SetButtonBusy(int id, bool on) override { busy[id] = on; }
    void SetButtonPercent(int id, int p) override { percent[id] = p; }
    void ClosePanels() override { open = -1; }
    bool PanelShown(Panel p) const override { return open == static_cast<int>(p); }
    void PlacePanel(Panel p, const RECT&) override { open = static_cast<int>(p); }
    PenChoice PenPanelChoice() const override { return {2, 0}; }
    bool ShapePanelChoice(PenChoice*) const override { return false; }
    int EraserSize() const override { return 8; }
    void StartTimer(plat::UINT_PTR, unsigned) override {}
    void StopTimer(plat::UINT_PTR) override {}

    template <class K, class V> static V Get(const std::map<K, V>& m, K id)
    {
        const auto it = m.find(id);
        return it == m.end() ? V{} : it->second;
    }

    Window window;
    bool windowIsToolbar = false;
    // Where the questions are noted; none when unset.
    std::function<void(const std::string&)> note;
    bool shown = true;
    bool ended = false;
    bool answerYes = false;
    int open = -1;
    std::map<int, int> state, percent;
    std::map<int, bool> enabled, busy;
    std::map<int, QString> path;
};

// The toolbar's stand-in with the real pen, shape, eraser and web panels for
// what they hold; they report to the stand-in's window, and the questions
// are noted among the module calls.
class PanelsStandIn : public ToolbarStandIn {
public:
    explicit PanelsStandIn(NotingModules& noted)
    {
        note = [&noted](const std::string& s) { noted.Add(s); };
    }

    void ClosePanels() override
    {
        for (A_Dlg* panel : {static_cast<A_Dlg*>(&pen), static_cast<A_Dlg*>(&shape), static_cast<A_Dlg*>(&eraser),
                             static_cast<A_Dlg*>(&web)})
            panel->hide();
        ToolbarStandIn::ClosePanels();
    }
    bool PanelShown(Panel p) const override
    {
        const A_Dlg* real = Real(p);
        return real ? real->isVisible() : ToolbarStandIn::PanelShown(p);
    }
    void PlacePanel(Panel p, const RECT& a) override
    {
        if (A_Dlg* real = Real(p))
            real->ShowAt(a.left, a.top, a.right, a.bottom);
        else
            ToolbarStandIn::PlacePanel(p, a);
    }
    PenChoice PenPanelChoice() const override { return PenKindChoice(pen.currentKind); }
    int PenPanelKind() const override { return pen.currentKind; }
    PenChoice PenKindChoice(int kind) const override
    {
        if (kind < 1 || kind > 4)
            kind = pen.currentKind;
        return {pen.kindWidths[kind - 1], pen.kindColors[kind - 1]};
    }
    bool ShapePanelChoice(PenChoice* out) const override
    {
        const int k = shape.currentShape;
        if (k < 1 || k > 8)
            return false;
        *out = {shape.shapeWidth[k - 1], shape.shapeColor[k - 1]};
        return true;
    }
    int EraserSize() const override { return eraser.size; }
    void SetWebLoggedIn(bool loggedIn) override { web.SetLoggedIn(loggedIn); }

    SecDlg_Pen pen{&window};
    SecDlg_Graph shape{&window};
    SecDlg_Eraser eraser{&window};
    SecDlg_Web web{&window};

private:
    A_Dlg* Real(Panel p) const
    {
        auto* self = const_cast<PanelsStandIn*>(this);
        switch (p) {
        case Panel::Pen:
            return &self->pen;
        case Panel::Graph:
            return &self->shape;
        case Panel::Eraser:
            return &self->eraser;
        case Panel::Web:
            return &self->web;
        default:
            return nullptr;
        }
    }
};
