/*
 * Runs update checks and usage records on one worker thread fed by a locked job queue. The first
 * queued job starts the thread; later ones wake it. A start-up job sends its check result to the
 * toolbar window and blocks until the handler there answers whether the record may still go out.
 * Stopping is final: once the flag is set, new jobs are dropped.
 */
#include "UpdateControl.h"

#include <QGuiApplication>
#include <QScreen>

#include "CUpdateDlg.h"
#include "ConfigSection.h"
#include "LogWriter.h"
#include "ModuleFacade.h"
#include "RecordPrompt.h"
#include "StatisticsRecord.h"
#include "SysMessages.h"
#include "ToolbarView.h"

UpdateControl::UpdateControl(ToolbarView& view, ModuleFacade& modules)
    : check(&CUpdateDlg::CheckVersion), clock(&QDateTime::currentDateTime), view_(view), modules_(modules)
{
}

UpdateControl::~UpdateControl()
{
    Stop();
}

void UpdateControl::StartupRun()
{
    Queue(0);
}

void UpdateControl::RecordingSaved()
{
    Queue(1);
}

void UpdateControl::Queue(int opType)
{
    // The screen is asked here: the worker touches no window.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize();
    std::lock_guard<std::mutex> lk(m_);
    if (stopping_)
        return;
    jobs_.push_back({opType, size.width(), size.height()});
    if (!thread_.joinable()) {
        // The window handle is stored before the thread starts, so the worker can read it without
        // the lock.
        toolbar_ = view_.Hwnd();
        thread_ = std::thread([this] { Work(); });
    }
    cv_.notify_all();
}

void UpdateControl::Abort()
{
    std::lock_guard<std::mutex> lk(m_);
    // The flag must change under the mutex; otherwise the worker could test its wait condition
    // just before the change and miss the wake-up.
    stopping_ = true;
    abort_ = true;
    jobs_.clear();
    cv_.notify_all();
}

void UpdateControl::Stop()
{
    Abort();
    if (!thread_.joinable())
        return;
    // The worker may be blocked in SendMessage to this thread. A plain join would then deadlock,
    // so messages are served until the worker reports its end.
    plat::WaitServing([this] { return finished_.load(); });
    thread_.join();
}

void UpdateControl::Work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lk(m_);
            cv_.wait(lk, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                break;
            job = jobs_.front();
            jobs_.pop_front();
        }
        // The lock is released by now. OnUpdateResult takes the same mutex while the worker waits
        // for it, so holding it across the send would deadlock.
        if (job.opType == 0) {
            UpdateInfo info;
            checking_ = true;
            const bool newer = check && check(&info, &abort_);
            checking_ = false;
            info_ = info;
            // The handler may show the offer; 1: the program goes on.
            const plat::LRESULT goOn = abort_ ? 0 : plat::SendMessage(toolbar_, WM_UPDATE_RESULT, newer ? 1 : 0, 0);
            // Tested again because the program may have begun to end while the offer was open.
            if (goOn == 1 && !abort_)
                SendStatistics(job);
        } else if (!abort_) {
            SendStatistics(job);
        }
        ++runsDone_;
    }
    finished_ = true;
}

void UpdateControl::SendStatistics(const Job& job)
{
    const StatisticsFields f = CurrentStatisticsFields(job.opType, clock(), job.screenWidth, job.screenHeight);
    modules_.tavWeb_Statistics(StatisticsRecord(f));
}

void UpdateControl::SetUpdateFound(bool available, const QString& url)
{
    updateAvailable_ = available;
    updateUrl_ = url;
}

plat::LRESULT UpdateControl::OnUpdateResult(plat::WPARAM newer, plat::LPARAM)
{
    updateAvailable_ = newer != 0;
    {
        // The program is ending: no offer, no record.
        std::lock_guard<std::mutex> lk(m_);
        // The lock covers this test only. Abort called on this thread while the dialog is open
        // needs the mutex too.
        if (stopping_)
            return 0;
    }
    if (TavSection.ReadInt(QStringLiteral("update"), -1) == 0 || newer == 0)
        return 1;
    updateUrl_ = info_.url;
    CUpdateDlg dlg(view_.Owner());
    dlg.SetInfo(info_);
    if (record_prompt::Run(&dlg) != QDialog::Accepted)
        return 1;
    WriteLog("update: the teacher took the update; the program ends");
    view_.EndProgram();
    return 0;
}
