#pragma once
#include <QDialog>

#include "FrameDlg.h"
#include "VerDlg.h"

// Base of the tool panels: a slightly translucent borderless panel beside the
// toolbar, framed, deaf to Esc and Enter. Panels start hidden.
class A_Dlg : public QDialog, public VerDlg, public FrameDlg {
    Q_OBJECT
public:
    explicit A_Dlg(QWidget* parent = nullptr);

    // Stores the anchor, places the panel and shows it.
    virtual void ShowAt(int left, int top, int right, int bottom);

    static constexpr double kOpacity = 252.0 / 255.0;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// True for the keys that would close a dialog (Esc, Enter), which panels swallow.
bool IsDialogEndKey(int key);
