/*
 * Edits one key record at a time in the public tables express, soft and pen, which the caller
 * fills after construction and before ShowTarget, and reads back once the dialog has closed. The
 * target box picks the record, ShowTarget loads it into the controls, and Apply writes the
 * controls back. Ok applies and closes; Cancel just closes, so records applied earlier stay
 * changed.
 */
#include "ExpressKeyDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "Strings.h"
#include "VirtualKeys.h"

namespace padhost {

ExpressKeyDialog::ExpressKeyDialog(Mode mode, int count, int target, QWidget* parent) : QDialog(parent), mode_(mode)
{
    setWindowTitle(QStringLiteral("Express Key Settings"));
    target_ = new QComboBox(this);
    if (mode == Mode::Pen) {
        target_->addItem(Str(kStrFirstButton));
        target_->addItem(Str(kStrSecondButton));
    } else {
        const QString prefix = mode == Mode::Soft ? QStringLiteral("S%1") : QStringLiteral("K%1");
        // Limited to kMaxKeys, the size of the tables, whatever count the caller gives.
        for (int i = 1; i <= std::min(count, kMaxKeys); ++i)
            target_->addItem(prefix.arg(i));
    }
    key_ = new QComboBox(this);
    for (const VirtualKey& k : VirtualKeys())
        key_->addItem(QString::fromUtf8(k.name));
    // Adding to an empty box selects its first entry; -1 leaves no key chosen until a record is
    // shown.
    key_->setCurrentIndex(-1);
    ctrl_ = new QCheckBox(QStringLiteral("Ctrl"), this);
    alt_ = new QCheckBox(QStringLiteral("Alt"), this);
    shift_ = new QCheckBox(QStringLiteral("Shift"), this);
    auto* ok = new QPushButton(Str(kStrOk), this);
    auto* cancel = new QPushButton(Str(kStrCancel), this);
    auto* apply = new QPushButton(Str(kStrApply), this);
    // The names let findChild reach the buttons, which no member keeps.
    ok->setObjectName(QStringLiteral("ok"));
    cancel->setObjectName(QStringLiteral("cancel"));
    apply->setObjectName(QStringLiteral("apply"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(Str(kStrExpressKey), this), 0, 0);
    grid->addWidget(target_, 0, 1, 1, 3);
    grid->addWidget(new QLabel(Str(kStrKeyboardKeys), this), 1, 0);
    grid->addWidget(key_, 1, 1, 1, 3);
    grid->addWidget(ctrl_, 2, 1);
    grid->addWidget(alt_, 2, 2);
    grid->addWidget(shift_, 2, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    grid->addLayout(buttons, 3, 0, 1, 4);

    connect(ok, &QPushButton::clicked, this, [this] {
        Apply();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, &ExpressKeyDialog::Apply);
    connect(target_, &QComboBox::currentIndexChanged, this, [this](int) { ShowTarget(); });
    // The caller has not filled the tables yet, so the preselection must not trigger ShowTarget.
    // The inner max keeps the upper bound at 0 for a box without entries, since std::clamp needs
    // low <= high.
    target_->blockSignals(true);
    target_->setCurrentIndex(std::clamp(target, 0, std::max(target_->count() - 1, 0)));
    target_->blockSignals(false);
}

// With nothing selected the index is -1, which is raised to 0; the upper bounds keep it inside the
// table, so the reference is valid in every mode.
KeyRecord& ExpressKeyDialog::Target()
{
    const int i = std::max(target_->currentIndex(), 0);
    switch (mode_) {
    case Mode::Pen:
        return pen[std::min(i, 1)];
    case Mode::Soft:
        return soft[std::min(i, kMaxKeys - 1)];
    default:
        return express[std::min(i, kMaxKeys - 1)];
    }
}

void ExpressKeyDialog::ShowTarget()
{
    ctrl_->setChecked(false);
    alt_->setChecked(false);
    shift_->setChecked(false);
    const KeyRecord& r = Target();
    const auto& keys = VirtualKeys();
    for (int i = 0; i < kVirtualKeyCount; ++i) {
        if (keys[i].code == r.mainKey) {
            key_->setCurrentIndex(i);
            SetModifiers(r.ctrl, r.alt, r.shift);
            return;
        }
    }
}

void ExpressKeyDialog::SelectTarget(int i)
{
    // A changed index fires currentIndexChanged and so loads the record through ShowTarget; the
    // same index again does nothing.
    target_->setCurrentIndex(i);
}
void ExpressKeyDialog::SelectKeyIndex(int i)
{
    key_->setCurrentIndex(i);
}
void ExpressKeyDialog::SetModifiers(bool ctrl, bool alt, bool shift)
{
    ctrl_->setChecked(ctrl);
    alt_->setChecked(alt);
    shift_->setChecked(shift);
}
int ExpressKeyDialog::KeyIndex() const
{
    return key_->currentIndex();
}
bool ExpressKeyDialog::Ctrl() const
{
    return ctrl_->isChecked();
}
bool ExpressKeyDialog::Alt() const
{
    return alt_->isChecked();
}
bool ExpressKeyDialog::Shift() const
{
    return shift_->isChecked();
}

void ExpressKeyDialog::Apply()
{
    KeyRecord& r = Target();
    r.alt = alt_->isChecked();
    r.shift = shift_->isChecked();
    r.ctrl = ctrl_->isChecked();
    const int k = key_->currentIndex();
    // With no key selected (-1) just the modifiers are stored and mainKey stays as it was.
    if (k >= 0 && k < kVirtualKeyCount)
        r.mainKey = VirtualKeys()[k].code;
}

} // namespace padhost
