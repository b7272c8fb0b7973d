#pragma once
#include <QDateTime>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "UpdateInfo.h"
#include "WinTypes.h"

class ModuleFacade;
class ToolbarView;

// The update check and the usage records. One worker owned by the toolbar
// runs the runs in order, one at a time: at start-up the check, the offer on
// the toolbar's thread (WM_UPDATE_RESULT, sent), then the start-up record;
// after each saved recording a record. The toolbar never waits for it; at
// the end the download is aborted and the worker joined before the modules
// are released.
class UpdateControl {
public:
    UpdateControl(ToolbarView& view, ModuleFacade& modules);
    ~UpdateControl();
    UpdateControl(const UpdateControl&) = delete;
    UpdateControl& operator=(const UpdateControl&) = delete;

    void StartupRun();
    void RecordingSaved();
    // Ends what runs and drops what waits; returns at once.
    void Abort();
    // Abort, then waits for the worker, handling messages sent meanwhile.
    void Stop();

    plat::LRESULT OnUpdateResult(plat::WPARAM newer, plat::LPARAM);

    // Replaceable for tests: the check (CUpdateDlg::CheckVersion) and the clock.
    std::function<bool(UpdateInfo*, const std::atomic<bool>*)> check;
    std::function<QDateTime()> clock;

    // What the last check found, for the help window's new-version link:
    // whether a newer version exists and, when it was offered, its address.
    bool UpdateAvailable() const { return updateAvailable_; }
    const QString& UpdateUrl() const { return updateUrl_; }
    void SetUpdateFound(bool available, const QString& url);
    // Runs finished by the worker; whether the check runs now.
    int RunsDone() const { return runsDone_.load(); }
    bool Checking() const { return checking_.load(); }

private:
    struct Job {
        int opType;
        int screenWidth;
        int screenHeight;
    };
    void Queue(int opType);
    void Work();
    void SendStatistics(const Job& job);

    ToolbarView& view_;
    ModuleFacade& modules_;
    HWND toolbar_ = nullptr;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Job> jobs_;
    bool stopping_ = false; // under m_
    std::atomic<bool> abort_{false};
    std::atomic<bool> finished_{false};
    std::atomic<int> runsDone_{0};
    std::atomic<bool> checking_{false};
    UpdateInfo info_; // written by the worker before its send, read in the handler
    bool updateAvailable_ = false;
    QString updateUrl_;
    std::thread thread_;
};
