#pragma once
#include <QDialog>

#include "messages/Messages.h"

// The floating toolbar, the program's main window.
class CtavDlg : public QDialog, public plat::MsgTarget {
    Q_OBJECT
public:
    explicit CtavDlg(QWidget* parent = nullptr);
    ~CtavDlg() override;

    // Ends the main loop the way the exit button does, without asking.
    void EndProgram();
    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override;

protected:
    bool OnInitDialog();
};
