/*
 * Copies each error text into a queue guarded by a mutex and posts its address with the window
 * message; the queue keeps ownership.
 */
#include "RecordErrors.h"

#include <deque>
#include <memory>
#include <mutex>

#include "RecordSettings.h"
#include "RecordStates.h"
#include "SysMessages.h"

namespace {
std::mutex g_mutex;
std::deque<std::unique_ptr<std::string>> g_texts;
} // namespace

const char* RecordErrors::Keep(const std::string& text)
{
    std::lock_guard<std::mutex> lk(g_mutex);
    g_texts.push_back(std::make_unique<std::string>(text));
    // The new text is at the back, so trimming from the front cannot free the one returned below.
    while (g_texts.size() > kKept)
        g_texts.pop_front();
    return g_texts.back()->c_str();
}

void RecordErrors::Post(const std::string& text)
{
    plat::PostMessage(RecordSettings::Get().mainWindow.load(), WM_RECORD_ERROR, tav_record::kOutputFailed,
                      reinterpret_cast<LPARAM>(Keep(text)));
}
