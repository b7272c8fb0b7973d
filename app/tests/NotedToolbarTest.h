#pragma once
#include <QDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ConfigSection.h"
#include "CtavDlg.h"
#include "NotedModules.h"
#include "RecordPrompt.h"
#include "Skin.h"
#include "tests/support/QtApp.h"

// A toolbar over modules that note their calls, the program's skins, a board
// window to aim at; the recording windows' boxes are noted and their modal
// dialogs refused.
class NotedToolbarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_support::App<QApplication>();
        CreateSkins(QStringLiteral(TAV_PROGRAM_DIR "/res/"));
        record_prompt::SetBoxHook([this](const QString& text) {
            boxes.push_back(text.toStdString());
            return QMessageBox::Ok;
        });
        record_prompt::SetDialogHook(
            [](QDialog* d) { QTimer::singleShot(0, d, [d]() { d->done(QDialog::Rejected); }); });
        dlg = new CtavDlg(&modules);
        dlg->Control().board.SetBoardWindow(FakeWindow(0x4242));
        modules.Clear();
    }
    void TearDown() override
    {
        delete dlg;
        record_prompt::SetBoxHook({});
        record_prompt::SetDialogHook({});
        CreateSkins();
    }
    std::vector<std::string> calls() const { return modules.Calls(); }

    NotedModules modules;
    CtavDlg* dlg = nullptr;
    std::vector<std::string> boxes;
};

// The toolbar with a folder of its own for its settings file and its socket.
class OwnFolderToolbarTest : public NotedToolbarTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedIni = SetIniPath;
        SetIniPath = dir.filePath(QStringLiteral("set.ini"));
        setenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit().constData(), 1);
        NotedToolbarTest::SetUp();
    }
    void TearDown() override
    {
        NotedToolbarTest::TearDown();
        SetIniPath = savedIni;
    }

    QTemporaryDir dir;
    QString savedIni;
};
