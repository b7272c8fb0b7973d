#pragma once
// The toolbar side of the tests that open the editing tools from the
// toolbar under the shared X display.
#include <string>

#include "CtavDlg.h"
#include "ExModule.h"
#include "ImgButton.h"
#include "ToolX11.h"

// Loads the engine and the editing tools' module; false without the tools.
inline bool LoadEditModules()
{
    theExModule.tavEditLoad.Load();
    theExModule.tavEditCtrlLoad.Load();
    return theExModule.tavEditCtrlLoad.IsLoaded();
}

// The toolbar on the display and where the teacher finds its editing button.
struct ShownToolbar {
    CtavDlg toolbar;
    QPoint editAt;
    plat::HWND window = nullptr;

    // What is missing; empty when the toolbar shows with its editing button.
    std::string Show()
    {
        toolbar.show();
        if (!WaitUntil([&] { return toolbar.isVisible(); }, 5000))
            return "the toolbar does not show";
        ImgButton* edit = toolbar.Button(6);
        if (!edit)
            return "no editing button";
        editAt = edit->mapToGlobal(edit->rect().center());
        window = toolbar.Hwnd();
        return {};
    }
};
