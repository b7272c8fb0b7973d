/*
 * Makes the toolbar's picture buttons and reaches them by id through one map. An id without a
 * button is no error: the lookups give nullptr or -1 and the setters do nothing.
 */
#include "ToolbarButtons.h"

#include "ImgButton.h"
#include "Skin.h"
#include "ToolbarLayout.h"

void ToolbarButtons::Create(QWidget* parent, std::function<void(int)> onClick)
{
    for (int id : toolbar::ButtonIds()) {
        auto* b = new ImgButton(parent, id);
        b->setGeometry(0, 0, 40, 55);
        // The lambda keeps copies of onClick and id, since both are gone from Create's scope by
        // the time a click comes.
        QObject::connect(b, &QAbstractButton::clicked, parent, [onClick, id]() { onClick(id); });
        buttons_[id] = b;
    }
}

void ToolbarButtons::LoadPictures()
{
    if (!pMainDlgSkin || !pSecDlgSkin)
        return;
    for (const auto& [id, b] : buttons_) {
        const toolbar::ButtonPictures p = toolbar::PicturesOf(id, *pMainDlgSkin, *pSecDlgSkin);
        b->SetImages(p.first, p.second, p.third);
    }
}

ImgButton* ToolbarButtons::Button(int id) const
{
    const auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

int ToolbarButtons::State(int id) const
{
    const ImgButton* b = Button(id);
    return b ? b->state : -1;
}

void ToolbarButtons::ShowPicture(int id, int k)
{
    ImgButton* b = Button(id);
    if (!b)
        return;
    // k counts from 1 and the state from 0: k = 2 stores state 1 and takes Path(1). The state
    // changes even when that path is empty and no new picture is set.
    b->state = k - 1;
    if (!b->Path(k - 1).isEmpty())
        b->SetImage(b->Path(k - 1));
    b->update();
}

void ToolbarButtons::SetPicture(int id, const QString& path)
{
    if (ImgButton* b = Button(id))
        b->SetImages(path, QString(), QString());
}

void ToolbarButtons::Enable(int id, bool enabled)
{
    if (ImgButton* b = Button(id))
        b->setEnabled(enabled);
}

void ToolbarButtons::SetBusy(int id, bool busy)
{
    if (ImgButton* b = Button(id)) {
        b->progress = busy;
        // Ending the busy state enables the button, whatever an earlier Enable call had set.
        b->setEnabled(!busy);
    }
}

void ToolbarButtons::SetPercent(int id, int percent)
{
    if (ImgButton* b = Button(id)) {
        b->percent = percent;
        b->update();
    }
}
