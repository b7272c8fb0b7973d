#pragma once
#include <QWidget>

#include <functional>
#include <map>
#include <string>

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
