/*
 * Sets the toolbar up as a frameless window, 60 by 400, that stays on top; the constructor runs
 * OnInitDialog itself, so the size is set before the window shows.
 */
#include "CtavDlg.h"

#include "LogWriter.h"

CtavDlg::CtavDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("duda"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    OnInitDialog();
}

CtavDlg::~CtavDlg() { DetachHandle(); }

bool CtavDlg::OnInitDialog()
{
    WriteLog("tav_init:start");
    resize(60, 400);
    WriteLog("tav_init:end");
    return true;
}

void CtavDlg::EndProgram() { done(QDialog::Accepted); }

plat::LRESULT CtavDlg::WindowProc(plat::UINT, plat::WPARAM, plat::LPARAM) { return 0; }
