/*
 * Builds columns of picture buttons and supplies the small helpers that other panels use for their
 * own entries. ColumnPanel numbers its buttons from firstId, and a click passes the id through
 * OnEntry to Send as a zero-based index.
 */
#include "ColumnPanel.h"

#include "ImgButton.h"
#include "PanelMessage.h"

QString PanelPicture(QString SecDlgSkin::*picture)
{
    return pSecDlgSkin ? pSecDlgSkin->*picture : QString();
}

std::vector<QString> PanelPictures(std::initializer_list<QString SecDlgSkin::*> pictures)
{
    std::vector<QString> out;
    for (QString SecDlgSkin::*p : pictures)
        out.push_back(PanelPicture(p));
    return out;
}

ImgButton* MakeEntry(QWidget* panel, int id, const QString& picture)
{
    auto* b = new ImgButton(panel, id);
    b->setGeometry(0, 0, 40, 55);
    b->SetImages(picture, QString(), QString());
    return b;
}

QSize EntrySize(const ImgButton* first)
{
    // One size serves the whole panel, so pictures of a panel are expected to match the first one.
    return !first || first->Image().isNull() ? QSize(0, 0) : first->Image().size();
}

void MarkEntry(ImgButton* const* entries, std::size_t n, int chosen)
{
    for (std::size_t k = 0; k < n; ++k) {
        // chosen counts from 1 and k from 0, so chosen = 2 marks entries[1] and 0 marks none.
        const bool mark = static_cast<int>(k) == chosen - 1;
        if (entries[k]->selected != mark) {
            entries[k]->selected = mark;
            entries[k]->update();
        }
    }
}

ColumnPanel::ColumnPanel(QWidget* parent, panel_code::Code code, const std::vector<QString>& pictures, int firstId)
    : A_Dlg(parent), code_(code), firstId_(firstId)
{
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const int id = firstId + static_cast<int>(i);
        ImgButton* b = MakeEntry(this, id, pictures[i]);
        // OnEntry is virtual and runs at click time, so a derived panel's override receives the
        // id.
        connect(b, &QAbstractButton::clicked, this, [this, id]() { OnEntry(id); });
        entries.push_back(b);
    }
    Stack();
}

ImgButton* ColumnPanel::Entry(int id) const
{
    const int i = id - firstId_;
    return i >= 0 && i < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(i)] : nullptr;
}

void ColumnPanel::OnEntry(int id)
{
    // With firstId 1, the entry with id 3 sends 2.
    Send(code_, id - firstId_);
}

void ColumnPanel::Stack()
{
    const QSize s = EntrySize(entries.empty() ? nullptr : entries.front());
    int top = 5;
    for (ImgButton* b : entries) {
        // isHidden is true only for an entry hidden explicitly, so stacking also works before the
        // panel itself is shown.
        if (b->isHidden())
            continue;
        b->setGeometry(5, top, s.width(), s.height());
        top += s.height();
    }
}

void ColumnPanel::Send(panel_code::Code code, std::intptr_t value)
{
    SendPanelChoice(this, code, value);
}
