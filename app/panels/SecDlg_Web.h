#pragma once
#include "ColumnPanel.h"

// The web panel: log in or out, upload, my videos. The first entry shows
// the login state (its `state`, non-zero when logged in) and sends it.
class SecDlg_Web : public ColumnPanel {
    Q_OBJECT
public:
    // Reads the stored login once, when the panel is made.
    explicit SecDlg_Web(QWidget* parent = nullptr);

    void SetLoggedIn(bool loggedIn);
    bool LoggedIn() const;

protected:
    void OnEntry(int id) override;
};
