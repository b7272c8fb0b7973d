/*
 * Turns the calls of a pen output into text in the order they arrive, so a test can compare a
 * whole sequence at once. Pressure values go to a list of their own and do not appear among the
 * calls. A host notice is answered with hostTakes, which lets a test play a toolbar that takes a
 * key or declines it.
 */
#pragma once
// A pen output that writes down every call as a line of text.
#include <set>
#include <string>
#include <vector>

#include "PenOutput.h"

namespace padhost::test {

class RecordingOutput : public PenOutput {
public:
    std::vector<std::string> calls;
    bool hostTakes = false;
    std::vector<int> pressures;

    void TabletPen(int x, int y, int p) override { Add("pen " + N(x) + " " + N(y) + " " + N(p)); }
    void TabletLeave() override { Add("leave"); }
    void MouseMove(int x, int y) override { Add("move " + N(x) + " " + N(y)); }
    void MouseButton(int b, bool down) override { Add("button " + N(b) + (down ? " down" : " up")); }
    void Key(unsigned long keysym, bool down) override { Add("key " + N(keysym) + (down ? " down" : " up")); }
    bool NotifyHost(int code) override
    {
        Add("host " + N(code));
        return hostTakes;
    }
    void CalibrationTouch(int x, int y) override { Add("touch " + N(x) + " " + N(y)); }
    void Pressure(int p) override { pressures.push_back(p); }

    // The calls other than motion, in order.
    std::vector<std::string> Actions() const
    {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        for (const auto& c : calls)
            if (c.rfind("pen ", 0) != 0 && c.rfind("move ", 0) != 0)
                out.push_back(c);
        return out;
    }
    // Empties the text only; hostTakes and the pressures keep their values for the next step of a
    // test.
    void Clear() { calls.clear(); }

private:
    static std::string N(long long v) { return std::to_string(v); }
    void Add(std::string s) { calls.push_back(std::move(s)); }
};

} // namespace padhost::test
