/*
 * Stands in for the user and the main window in tests: prompts are recorded and answered from
 * fields, login states are collected, and a clip is generated on demand.
 */
#include "WebTestKit.h"

#include "MediaClips.h"
#include "SysMessages.h"
#include "WebPrompt.h"

Prompts::Prompts()
{
    // The hooks capture this, so they must not outlast the object. The answer is read at each
    // call, so a test can change it between boxes.
    web_prompt::SetBoxHook([this](const QString& text, const QString&) {
        boxes.append(text);
        return answer;
    });
    web_prompt::SetOpenerHook([this](const QUrl& url) { opened.push_back(url); });
    web_prompt::SetFileHook([this](bool, const QString& filter, const QString&) {
        fileFilters.append(filter);
        return fileAnswer;
    });
}

Prompts::~Prompts()
{
    web_prompt::SetBoxHook(nullptr);
    web_prompt::SetOpenerHook(nullptr);
    web_prompt::SetFileHook(nullptr);
    // Not set by the constructor; this drops one that a test installed meanwhile.
    web_prompt::SetDialogHook(nullptr);
}

plat::LRESULT LoginStateWindow::WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM)
{
    if (msg == WM_LOGIN_STATE)
        states.push_back(static_cast<int>(wp));
    return 0;
}

QString MakeClip(const QString& dir, const QString& name)
{
    const QString path = dir + QLatin1Char('/') + name;
    clips::Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1", "-c:v", "libx264", "-pix_fmt",
                   "yuv420p", path.toStdString()});
    return path;
}
