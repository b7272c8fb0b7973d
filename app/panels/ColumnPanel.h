#pragma once
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "A_Dlg.h"
#include "PanelCodes.h"
#include "Skin.h"

class ImgButton;

// A picture path of the panel skin, empty without skins.
QString PanelPicture(QString SecDlgSkin::*picture);
std::vector<QString> PanelPictures(std::initializer_list<QString SecDlgSkin::*> pictures);
// A panel entry: a picture button at (0, 0, 40, 55) until it is placed.
ImgButton* MakeEntry(QWidget* panel, int id, const QString& picture);
// The size every entry of a panel takes: its first picture's, 0 x 0 when
// that did not load.
QSize EntrySize(const ImgButton* first);
// Marks entry `chosen` (from 1) and unmarks the others; only a changed
// entry is repainted.
template <std::size_t N> void MarkEntry(ImgButton* (&entries)[N], int chosen);
void MarkEntry(ImgButton* const* entries, std::size_t n, int chosen);
template <std::size_t N> void MarkEntry(ImgButton* (&entries)[N], int chosen)
{
    MarkEntry(entries, N, chosen);
}

// A tool panel that is a column of picture entries stacked from (5, 5)
// without gaps (a hidden entry takes no room). A click on an entry goes to
// OnEntry; by default it sends (code, entry index) to the toolbar.
class ColumnPanel : public A_Dlg {
    Q_OBJECT
public:
    ColumnPanel(QWidget* parent, panel_code::Code code, const std::vector<QString>& pictures, int firstId = 1);

    // The entry with a control id, or null.
    ImgButton* Entry(int id) const;
    panel_code::Code Code() const { return code_; }

    std::vector<ImgButton*> entries;

protected:
    virtual void OnEntry(int id);
    // Places the entries that are not hidden, one below the other.
    void Stack();
    void Send(panel_code::Code code, std::intptr_t value);

    panel_code::Code code_;
    int firstId_;
};
