/*
 * Opens a module by its full path and, on failure, passes a formatted message with its error code
 * to one process-wide handler, which by default ends the program.
 */
#include "ModuleLoad.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "PathUtil.h"

namespace {
ModuleLoad::FailHandler& Handler()
{
    static ModuleLoad::FailHandler h = &ModuleLoad::DefaultFail;
    return h;
}
} // namespace

ModuleLoad::ModuleLoad()
{
    SetDllDir(QStringLiteral("bin"));
}

ModuleLoad::~ModuleLoad()
{
    // A virtual call would no longer reach a derived Unload here, so the library is closed
    // directly.
    module.Close();
}

void ModuleLoad::SetDllDir(QString sub)
{
    dllDir_ = GetExeDir() + sub + QLatin1Char('/');
}

void ModuleLoad::Unload()
{
    module.Close();
}

bool ModuleLoad::OpenModule(const char* fileName)
{
    return module.Open((dllDir_ + QString::fromUtf8(fileName)).toStdString());
}

void ModuleLoad::Fail(const char* pattern)
{
    char text[260];
    std::snprintf(text, sizeof text, pattern, module.LastError());
    std::string full = text;
    // Appended after formatting, so the loader's text is neither cut by the 260-byte buffer nor
    // read as a pattern.
    if (!module.LastErrorText().empty())
        full += "\n" + module.LastErrorText();
    Handler()(full, module.LastError());
}

void ModuleLoad::SetFailHandler(FailHandler handler)
{
    // An empty handler restores the default.
    Handler() = handler ? std::move(handler) : &DefaultFail;
}

void ModuleLoad::DefaultFail(const std::string& text, int code)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::critical(nullptr, QString(), QString::fromStdString(text), QMessageBox::Ok);
    // Code 0 becomes 1, so that the exit never reports success.
    std::exit(code ? code : 1);
}
