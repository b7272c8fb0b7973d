#pragma once
#include <QString>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ModuleFacade.h"

// Modules for tests: every export of the facade notes its call as one line,
// "<export> <argument> ...", and answers R() (0, false, null) unless a test
// gives it an answer with On. Calls may come from any thread.
class NotingModules : public ModuleFacade {
public:
    NotingModules()
    {
#define TAV_NOTING_HANDLER(name, ret, params) Note(name, #name);
        TAV_MODULE_EXPORTS(TAV_NOTING_HANDLER)
#undef TAV_NOTING_HANDLER
    }

    // The calls so far, in order, without those of ignored exports.
    std::vector<std::string> Calls() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    // A line of the test's own, among the calls.
    void Add(std::string line)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(line));
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.clear();
    }
    // Calls of these exports are not noted (the queries a test does not
    // follow); they still answer.
    void Ignore(std::initializer_list<const char*> names)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ignored_.insert(names.begin(), names.end());
    }
    // A window given a name is noted by it instead of "#<number>".
    void NameWindow(HWND window, std::string name)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        windows_[window] = std::move(name);
    }

    // The export is missing, as in a module without it: not bound, its
    // calls do nothing and are not noted.
    template <class F> void Remove(ModuleExport<F>& e)
    {
        e.Handle({});
    }

    // The export notes its call, then answers with answer(arguments...).
    template <class R, class... A, class F> void On(ModuleExport<R(A...)>& e, F answer)
    {
        const std::string name = names_.at(&e);
        e.Handle([this, name, answer](A... args) -> R {
            Record(name, {Text(args)...});
            return answer(args...);
        });
    }

    // How an argument is written in a note: numbers in decimal, colours
    // (COLORREF) as six hex digits, truth as 1 or 0, text as it is, windows
    // by name or number, other pointers as "ptr" or "null".
    template <class T> std::string Text(const T& v) const
    {
        if constexpr (std::is_same_v<T, bool>) {
            return v ? "1" : "0";
        } else if constexpr (std::is_same_v<T, COLORREF>) {
            char b[16];
            std::snprintf(b, sizeof b, "%06X", static_cast<unsigned>(v));
            return b;
        } else if constexpr (std::is_integral_v<T> || std::is_floating_point_v<T>) {
            return std::to_string(v);
        } else if constexpr (std::is_same_v<T, HWND>) {
            if (!v)
                return "null";
            std::lock_guard<std::mutex> lock(mutex_);
            const auto it = windows_.find(v);
            return it != windows_.end() ? it->second : "#" + std::to_string(reinterpret_cast<std::uintptr_t>(v));
        } else if constexpr (std::is_same_v<T, const char*>) {
            return v ? v : "null";
        } else if constexpr (std::is_pointer_v<T>) {
            return v ? "ptr" : "null";
        } else if constexpr (std::is_same_v<T, QString>) {
            return v.toStdString();
        } else if constexpr (std::is_same_v<T, std::string>) {
            return v;
        } else if constexpr (std::is_same_v<T, RECT>) {
            return std::to_string(v.left) + "," + std::to_string(v.top) + "," + std::to_string(v.right) + "," +
                   std::to_string(v.bottom);
        } else {
            return "{}";
        }
    }

private:
    template <class R, class... A> void Note(ModuleExport<R(A...)>& e, const char* name)
    {
        names_[&e] = name;
        e.Handle([this, name](A... args) -> R {
            Record(name, {Text(args)...});
            if constexpr (!std::is_void_v<R>)
                return R();
        });
    }
    void Record(const std::string& name, std::vector<std::string> args)
    {
        std::string line = name;
        for (const std::string& a : args)
            line += " " + a;
        std::lock_guard<std::mutex> lock(mutex_);
        if (!ignored_.count(name))
            calls_.push_back(std::move(line));
    }

    std::map<const void*, std::string> names_;
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::set<std::string> ignored_;
    std::map<HWND, std::string> windows_;
};

#define TAV_NOTING_NAME(name, ret, params) #name,
// The exports the fake notes: those of the lists, each once.
inline constexpr const char* kNotedExports[] = {TAV_MODULE_EXPORTS(TAV_NOTING_NAME)};
#undef TAV_NOTING_NAME
static_assert(std::size(kNotedExports) == kModuleExportCount);
// The facade holds the exports of the lists and nothing else, so the fake,
// which hands every one of them a noting handler, covers it whole.
static_assert(sizeof(ModuleFacade) == kModuleExportCount * sizeof(ModuleExport<void()>));
