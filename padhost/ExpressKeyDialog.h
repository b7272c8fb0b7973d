#pragma once
#include <QDialog>

#include <array>

#include "TabletSettings.h"

class QComboBox;
class QCheckBox;

// Assigns a keyboard key with Ctrl, Alt and Shift to one express key, soft
// key or pen button. It works on copies of the key tables, which the caller
// takes back whichever button closed it.
namespace padhost {

class ExpressKeyDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Express, Soft, Pen };
    ExpressKeyDialog(Mode mode, int count, int target, QWidget* parent = nullptr);

    std::array<KeyRecord, kMaxKeys> express{};
    std::array<KeyRecord, kMaxKeys> soft{};
    std::array<KeyRecord, 2> pen{};

    // Shows the preselected target; call after the tables are set.
    void ShowTarget();
    void SelectTarget(int i);
    void SelectKeyIndex(int i);
    void SetModifiers(bool ctrl, bool alt, bool shift);
    int KeyIndex() const;
    bool Ctrl() const;
    bool Alt() const;
    bool Shift() const;
    void Apply();

private:
    KeyRecord& Target();

    Mode mode_;
    QComboBox* target_;
    QComboBox* key_;
    QCheckBox* ctrl_;
    QCheckBox* alt_;
    QCheckBox* shift_;
};

} // namespace padhost
