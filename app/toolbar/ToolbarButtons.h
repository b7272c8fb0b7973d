#pragma once
#include <QString>

#include <functional>
#include <map>

class ImgButton;
class QWidget;

// The toolbar's 36 picture buttons by id. A button's state is the toolbar's
// memory of which of its three pictures shows.
class ToolbarButtons {
public:
    // Creates every button on the parent; a click reports the button's id.
    void Create(QWidget* parent, std::function<void(int)> onClick);
    // Sets each button's three pictures from the skins.
    void LoadPictures();

    ImgButton* Button(int id) const;
    // -1 when there is no such button.
    int State(int id) const;
    // Shows the k-th (1-based) picture; the state becomes k - 1.
    void ShowPicture(int id, int k);
    void SetPicture(int id, const QString& path);
    void Enable(int id, bool enabled);
    void SetBusy(int id, bool busy);
    void SetPercent(int id, int percent);

private:
    std::map<int, ImgButton*> buttons_;
};
