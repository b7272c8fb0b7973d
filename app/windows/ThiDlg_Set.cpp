/*
 * Shows the stored settings and writes each change as soon as the user makes it. The constructor
 * builds the controls, loads their values and only then connects the signals. Every handler
 * follows one pattern: write the value and, if that fails, report it and read the stored value
 * back into the control, so that the window does not show a setting that was not saved.
 */
#include "ThiDlg_Set.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "ConfigSection.h"
#include "DialogUnits.h"
#include "KeyLabels.h"
#include "LogWriter.h"
#include "WindowNotice.h"

namespace {
const QString kTray = QStringLiteral("tray");
const QString kUpdate = QStringLiteral("update");

// Logs the key and tells the user. It does not touch the control; the caller restores that
// afterwards.
void Reported(QWidget* owner, const QString& key)
{
    WriteLog(QStringLiteral("settings: %1 not written").arg(key).toUtf8().constData());
    window_notice::Show(owner, QStringLiteral("设置无法保存：set.ini 不可写"));
}

template <typename W> W* Place(W* w, int x, int y, int cx, int cy)
{
    w->setGeometry(dlu::Rect(x, y, cx, cy));
    return w;
}
} // namespace

ThiDlg_Set::ThiDlg_Set(QWidget* parent) : ThiDlg_Frame(parent, QStringLiteral("设置"), 310, 217, true, true)
{
    Place(new QGroupBox(QStringLiteral("最小化方式"), this), 7, 18, 296, 60);
    icon_ = Place(new QRadioButton(QStringLiteral("小图标停靠"), this), 38, 35, 52, 11);
    tray_ = Place(new QRadioButton(QStringLiteral("托盘图标"), this), 164, 35, 44, 11);
    // The group makes the two choices exclude each other: checking one unchecks the other, so
    // ShowTray need only check the right one.
    auto* group = new QButtonGroup(this);
    group->addButton(icon_, 14041);
    group->addButton(tray_, 14042);
    auto* note1 =
        Place(new QLabel(QStringLiteral("备注：当选择“小图标停靠”时，最小化主面板以小图标方式停靠在屏幕右侧中部；"
                                        "当选择“托盘图标”时，最小化主面板将停靠在任务栏按钮区。"),
                         this),
              17, 52, 286, 19);
    note1->setWordWrap(true);
    Place(new QGroupBox(QStringLiteral("软件更新"), this), 7, 83, 296, 43);
    update_ = Place(new QCheckBox(QStringLiteral("软件自动更新"), this), 40, 93, 73, 11);
    auto* note2 = Place(new QLabel(QStringLiteral("备注：当勾选“软件自动更新”时，打开软件将检测最新版本程序。"), this),
                        17, 108, 273, 15);
    note2->setWordWrap(true);
    Place(new QGroupBox(QStringLiteral("数位板快捷键设置"), this), 7, 132, 296, 76);
    static const char* const kLetters[kKeyBoxes] = {"A", "B", "C", "D"};
    const QStringList labels = device_keys::CustomKeyLabels();
    for (int n = 0; n < kKeyBoxes; ++n) {
        // Rows are 16 units apart, with tops at 144, 160, 176 and 192; the letter sits 3 units
        // lower to line up with the text of the box.
        const int top = 144 + 16 * n;
        auto* letter = Place(new QLabel(QString::fromLatin1(kLetters[n]), this), 21, top + 3, 13, 12);
        letter->setAlignment(Qt::AlignCenter);
        // A drop-down list's height is its closed field: 12 units of its 30.
        keys_[n] = Place(new QComboBox(this), 39, top, 136, 12);
        keys_[n]->setObjectName(QStringLiteral("key%1").arg(1024 + n));
        keys_[n]->addItems(labels);
        keys_[n]->setMaxVisibleItems(12);
    }

    ShowTray(TavSection.ReadInt(kTray, -1));
    // Anything but 0 counts as on, so the -1 passed here ticks the box, while for the tray setting
    // -1 selects the small icon.
    update_->setChecked(TavSection.ReadInt(kUpdate, -1) != 0);
    for (int n = 0; n < kKeyBoxes; ++n)
        ShowKey(n, TavSection.ReadCustomKey(n + 1));

    // These signals come from user actions only. setChecked and setCurrentIndex do not emit them,
    // so showing a stored value, here or after a failed write, never causes another write.
    connect(icon_, &QAbstractButton::clicked, this, [this]() { OnTrayChoice(0); });
    connect(tray_, &QAbstractButton::clicked, this, [this]() { OnTrayChoice(1); });
    connect(update_, &QAbstractButton::clicked, this, [this]() { OnUpdateClicked(); });
    for (int n = 0; n < kKeyBoxes; ++n)
        connect(keys_[n], &QComboBox::activated, this, [this, n]() { OnKeyChosen(n); });
}

// The toolbar hides to the tray for exactly 1 (any other value shrinks it to
// the small icon), so the window shows the same rule.
void ThiDlg_Set::ShowTray(int value)
{
    (value == 1 ? tray_ : icon_)->setChecked(true);
}

// Boxes count from 0 and custom keys from 1, so box 0 shows CustomKey1. A stored text that is
// empty or not exactly one of the labels, case included, falls back to that key's default; if the
// list lacks that too, findText gives -1 and nothing is selected.
void ThiDlg_Set::ShowKey(int n, const QString& stored)
{
    QComboBox* box = keys_[n];
    const int at = stored.isEmpty() ? -1 : box->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(at >= 0 ? at : box->findText(device_keys::DefaultCustomKey(n + 1)));
}

void ThiDlg_Set::OnTrayChoice(int value)
{
    // A click has already checked the button; this keeps the window right when the method is
    // called directly.
    ShowTray(value);
    if (!TavSection.WriteInt(kTray, value)) {
        Reported(this, kTray);
        ShowTray(TavSection.ReadInt(kTray, -1));
    }
}

void ThiDlg_Set::OnUpdateClicked()
{
    // The box has already changed when the click arrives, so its state is the new value.
    if (!TavSection.WriteInt(kUpdate, update_->isChecked() ? 1 : 0)) {
        Reported(this, kUpdate);
        update_->setChecked(TavSection.ReadInt(kUpdate, -1) != 0);
    }
}

void ThiDlg_Set::OnKeyChosen(int n)
{
    // The method is public, so the index is checked before it reaches keys_.
    if (n < 0 || n >= kKeyBoxes)
        return;
    // The label's text is stored, not its position, and ShowKey looks it up by that same text.
    if (!TavSection.WriteCustomKey(n + 1, keys_[n]->currentText())) {
        Reported(this, QStringLiteral("CustomKey%1").arg(n + 1));
        ShowKey(n, TavSection.ReadCustomKey(n + 1));
    }
}
