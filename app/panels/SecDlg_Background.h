#pragma once
#include "A_Dlg.h"

class QTabWidget;
class SecDlg_Background_Color;
class SecDlg_Background_Img;

// The background panel: a page of plain colours and a page of pictures on
// two tabs. The tab chosen stays chosen between openings.
class SecDlg_Background : public A_Dlg {
    Q_OBJECT
public:
    explicit SecDlg_Background(QWidget* parent = nullptr);

    void Place() override;

    QTabWidget* tabs = nullptr;
    SecDlg_Background_Color* colorPage = nullptr;
    SecDlg_Background_Img* imagePage = nullptr;
};
