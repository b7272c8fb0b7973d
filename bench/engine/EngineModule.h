#pragma once
// The engine module loaded as the program loads it, for the benchmarks: one
// job at a time runs with this process's window as its report window.
#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <functional>

#include "CallerTokens.h"
#include "EditProgress.h"
#include "SysMessages.h"
#include "module/Library.h"
#include "tavEditApi.h"

class EngineModule {
public:
    // False when the module or its start and stop exports are missing.
    bool Open()
    {
        if (!lib_.Open(TAVEDIT_PATH))
            return false;
        init_ = Export<tavEdit_Init_t>("tavEdit_Init");
        setWindow_ = Export<tavEdit_SetCurHwnd_t>("tavEdit_SetCurHwnd");
        release_ = Export<tavEdit_Release_t>("tavEdit_Release");
        return init_ && setWindow_ && release_;
    }

    template <class F> F* Export(const char* name) { return reinterpret_cast<F*>(lib_.Symbol(name)); }

    // Starts the job and waits for its completion report: the seconds from
    // the start to the report; `ok` tells whether the job succeeded.
    double Run(const std::function<void()>& start, bool& ok)
    {
        init_(tav_token::kEdit);
        Window w;
        setWindow_(w.Hwnd());
        const auto t0 = std::chrono::steady_clock::now();
        start();
        while (!w.done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
        release_();
        ok = w.result == 0;
        return took.count();
    }

    // Starts the job, stops it once it has reported `percent` and waits for
    // its completion report: the milliseconds from the stop to the report;
    // -1 when the job ended before it could be stopped.
    double RunAndStop(const std::function<void()>& start, int percent)
    {
        init_(tav_token::kEdit);
        auto* stop = Export<tavEdit_Stop_t>("tavEdit_Stop");
        if (!stop)
            return -1;
        Window w;
        setWindow_(w.Hwnd());
        start();
        while (!w.done && w.progress < percent)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (w.done) {
            release_();
            return -1;
        }
        const auto t0 = std::chrono::steady_clock::now();
        stop();
        while (!w.done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - t0;
        release_();
        return took.count();
    }

private:
    class Window : public plat::MsgTarget {
    public:
        LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override
        {
            if (msg == WM_EDIT_PROGRESS && wp == tav_edit::kDone) {
                done = true;
                result = lp;
            } else if (msg == WM_EDIT_PROGRESS && wp == tav_edit::kPercent) {
                progress = static_cast<int>(lp);
            }
            return 0;
        }
        bool done = false;
        LPARAM result = -1;
        int progress = 0;
    };

    plat::Library lib_;
    tavEdit_Init_t* init_ = nullptr;
    tavEdit_SetCurHwnd_t* setWindow_ = nullptr;
    tavEdit_Release_t* release_ = nullptr;
};
