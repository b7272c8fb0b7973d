/*
 * Lets the user change three options in a modal window that writes each change straight into its
 * public fields. The caller constructs it with the current values, runs exec and reads the fields
 * afterwards; there is no cancel. The two number fields accept a given value outside their range
 * and keep it until an arrow or a default button is used.
 */
#include "ThiDlg_Record_Set.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>

#include "ConfigSection.h"
#include "Skin.h"

namespace {
// A read-only field with arrows: a value outside the range stays as it was
// until an arrow is clicked, which first brings it into the range (as an
// up-down control's position is), then steps.
class OptionBox : public QSpinBox {
public:
    OptionBox(QWidget* parent, int low, int high) : QSpinBox(parent), low_(low), high_(high) {}
    void stepBy(int steps) override
    {
        // Narrowing the range clamps the value before the step: 60 in a field of 5 to 25 becomes
        // 25, so down gives 24 and up stays at 25.
        setRange(low_, high_);
        QSpinBox::stepBy(steps);
    }

protected:
    StepEnabled stepEnabled() const override
    {
        // A value outside lies at one end of the widened range, where the base class would switch
        // that arrow off.
        return value() < low_ || value() > high_ ? StepUpEnabled | StepDownEnabled : QSpinBox::stepEnabled();
    }

private:
    int low_, high_;
};

QSpinBox* MakeBox(QWidget* parent, int y, int low, int high, int value)
{
    auto* box = new OptionBox(parent, low, high);
    box->setGeometry(105, y, 65, 20);
    // The range is widened to hold the value, else setValue would clamp it: 60 gives 5 to 60.
    box->setRange(std::min(low, value), std::max(high, value));
    box->setValue(value);
    // Only the text is read-only; setting it on the box itself would also disable the arrows.
    if (auto* edit = box->findChild<QLineEdit*>())
        edit->setReadOnly(true);
    box->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    box->setKeyboardTracking(false);
    return box;
}
} // namespace

ThiDlg_Record_Set::ThiDlg_Record_Set(bool m, int f, int z)
    : B_Dlg(nullptr, QStringLiteral("录课")), main(m), fps(f), zoom(z)
{
    QScreen* s = QGuiApplication::primaryScreen();
    const QRect screen = s ? s->geometry() : QRect(0, 0, 1920, 1080);
    MoveWindow(screen.center().x() - 160, screen.center().y() - 100, 320, 200, false);
    if (pThiDlgSkin)
        ShowCloseButton(pThiDlgSkin->TitleClose);
    mainBox_ = new QCheckBox(QStringLiteral("录制主窗体"), this);
    mainBox_->setGeometry(10, 40, 85, 20);
    mainBox_->setChecked(main);
    connect(mainBox_, &QCheckBox::toggled, this, [this](bool on) { main = on; });
    (new QLabel(QStringLiteral("帧率(5~25):"), this))->setGeometry(10, 70, 85, 20);
    fpsBox_ = MakeBox(this, 70, 5, 25, fps);
    (new QLabel(QStringLiteral("变焦时间(1~5):"), this))->setGeometry(10, 100, 85, 20);
    zoomBox_ = MakeBox(this, 100, 1, 5, zoom);
    // Only the arrows change the values, and from the first click on they
    // keep to the ranges.
    connect(fpsBox_, &QSpinBox::valueChanged, this, [this](int v) { fps = v; });
    connect(zoomBox_, &QSpinBox::valueChanged, this, [this](int v) { zoom = v; });
    const RecordOptions defaults;
    fpsDefault_ = new QPushButton(QStringLiteral("恢复默认值"), this);
    fpsDefault_->setGeometry(180, 70, 70, 20);
    connect(fpsDefault_, &QPushButton::clicked, this, [this, d = defaults.fps] {
        // Ends a range that MakeBox widened, so the old outside value can't be reached again.
        fpsBox_->setRange(5, 25);
        fpsBox_->setValue(d);
        fps = d;
    });
    zoomDefault_ = new QPushButton(QStringLiteral("恢复默认值"), this);
    zoomDefault_->setGeometry(180, 100, 70, 20);
    connect(zoomDefault_, &QPushButton::clicked, this, [this, d = defaults.zoom] {
        zoomBox_->setRange(1, 5);
        zoomBox_->setValue(d);
        zoom = d;
    });
}

void ThiDlg_Record_Set::CloseDlg()
{
    done(QDialog::Accepted);
}
