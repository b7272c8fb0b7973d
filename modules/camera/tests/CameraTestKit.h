#pragma once
// What the camera module's tests share: the application, lavfi sources, a
// stand-in for the main window and the answered boxes.
#include <QApplication>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <string>
#include <vector>

#include "CameraPrompt.h"
#include "SysMessages.h"
#include "WinTypes.h"
#include "messages/Messages.h"
#include "tests/support/QtApp.h"

namespace camera_test {

inline QApplication* App()
{
    return test_support::App<QApplication>();
}

// Four quadrants of w x h: red, green above; blue, white below.
inline std::string Quadrants(int w = 320, int h = 240, const char* extra = "")
{
    const std::string hw = std::to_string(w / 2), hh = std::to_string(h / 2);
    return "color=c=red:size=" + std::to_string(w) + "x" + std::to_string(h) + ":rate=30" + extra + ",drawbox=x=" + hw +
           ":y=0:w=" + hw + ":h=" + hh + ":color=lime:t=fill,drawbox=x=0:y=" + hh + ":w=" + hw + ":h=" + hh +
           ":color=blue:t=fill,drawbox=x=" + hw + ":y=" + hh + ":w=" + hw + ":h=" + hh + ":color=white:t=fill";
}

inline void SetInputs(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    setenv("TAV_CAMERA_INPUTS", text.c_str(), 1);
}

// Which of a few colours a pixel is closest to: 'r', 'g', 'b', 'w', 'k'.
inline char ColourAt(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    const struct {
        char name;
        int r, g, b;
    } named[] = {{'r', 255, 0, 0}, {'g', 0, 255, 0}, {'b', 0, 0, 255}, {'w', 255, 255, 255}, {'k', 0, 0, 0}};
    char best = '?';
    int bestDistance = 1 << 30;
    for (const auto& n : named) {
        const int d = (c.red() - n.r) * (c.red() - n.r) + (c.green() - n.g) * (c.green() - n.g) +
                      (c.blue() - n.b) * (c.blue() - n.b);
        if (d < bestDistance) {
            bestDistance = d;
            best = n.name;
        }
    }
    return best;
}

// The colours at the centres of the four quadrants: top-left, top-right,
// bottom-left, bottom-right.
inline std::string Corners(const QImage& image)
{
    const int w = image.width(), h = image.height();
    return {ColourAt(image, w / 4, h / 4), ColourAt(image, 3 * w / 4, h / 4), ColourAt(image, w / 4, 3 * h / 4),
            ColourAt(image, 3 * w / 4, 3 * h / 4)};
}

// The boxes shown, answered with OK.
struct Boxes {
    Boxes()
    {
        camera_prompt::SetBoxHook([this](const QString& text, const QString& caption) {
            shown.push_back(caption + QStringLiteral(": ") + text);
            return QMessageBox::Ok;
        });
    }
    ~Boxes() { camera_prompt::SetBoxHook({}); }
    std::vector<QString> shown;
};

// The main window: notes every camera event and answers the frame query.
class MainStandIn : public plat::MsgTarget {
public:
    struct Event {
        int code;
        LPARAM lp;
        RECT rect;
        QString path;
    };
    LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override
    {
        if (msg != WM_CAMERA_EVENT)
            return 0;
        Event e{static_cast<int>(wp), lp, {}, {}};
        if (wp == 3 && lp)
            e.rect = *reinterpret_cast<const RECT*>(lp);
        if (wp == 4 && lp)
            *reinterpret_cast<RECT*>(lp) = frame;
        if (wp == 5 && lp)
            e.path = *reinterpret_cast<const QString*>(lp);
        events.push_back(e);
        return 0;
    }
    std::vector<int> Codes() const
    {
        std::vector<int> out;
        for (const Event& e : events)
            out.push_back(e.code);
        return out;
    }
    RECT frame;
    std::vector<Event> events;
};

} // namespace camera_test
