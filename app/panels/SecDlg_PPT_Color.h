#pragma once
#include "ColumnPanel.h"
#include "WinTypes.h"

// The slide-show colour panel: eight ink colours (ids 11 to 18) and the
// show's own colour menu (id 19).
class SecDlg_PPT_Color : public ColumnPanel {
    Q_OBJECT
public:
    explicit SecDlg_PPT_Color(QWidget* parent = nullptr);

    static constexpr COLORREF kColors[8] = {0x000000, 0xFFFFFF, 0x0000FF, 0x8A2E03,
                                            0x067C15, 0x05D7E4, 0xC50D79, 0x03477C};

protected:
    void OnEntry(int id) override;
};
