#pragma once
#include <QDialog>

#include <array>
#include <vector>

#include "TabletSettings.h"
#include "WorkAreaModel.h"

class QPushButton;

// The tablet drawn as a fixed rectangle with the work area dragged inside it
// by eight handles, the soft keys along its top and the express keys beside
// it, each of which opens the key dialog. The caller takes back the ratios,
// the soft keys' switch and both key tables whichever button closed it.
namespace padhost {

class WorkAreaDialog : public QDialog {
    Q_OBJECT
public:
    // The tablet's rectangle in the dialog's client pixels.
    static constexpr Rect kArea{90, 40, 410, 240};

    WorkAreaDialog(const TabletSettings& s, QWidget* parent = nullptr);

    // Copies given in and taken back.
    std::array<KeyRecord, kMaxKeys> express{};
    std::array<KeyRecord, kMaxKeys> soft{};
    WorkAreaModel& Model() { return model_; }
    Ratios GetRatios() const { return model_.GetRatios(); }
    bool SoftKeysDisabled() const { return model_.SoftKeysDisabled(); }
    QPushButton* SoftKeyButtonAt(int i) { return softButtons_[i]; }
    QPushButton* ExpressKeyButtonAt(int i) { return expressButtons_[i]; }

    void FullArea();
    void EnableSoftKeys();
    void DisableSoftKeys();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void UpdateButtons();
    void EditKey(bool softKey, int i);

    WorkAreaModel model_;
    int softCount_;
    int expressCount_;
    std::vector<QPushButton*> softButtons_;
    std::vector<QPushButton*> expressButtons_;
    QPushButton* enable_;
    QPushButton* disable_;
};

} // namespace padhost
