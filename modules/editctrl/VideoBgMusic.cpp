/*
 * Builds a small fixed-size popup in code and keeps the user's choices in the public fields
 * volume, loop and musicPath, which the caller reads after the modal run. The slider and radio
 * handlers write their fields at once, so these also change when the popup is then cancelled.
 * Confirming becomes possible once a music file has been chosen.
 */
#include "VideoBgMusic.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>

#include "EditPrompt.h"
#include "EditSkins.h"

namespace {
// The parent owns the label, so callers may drop the pointer.
QLabel* Label(QWidget* parent, const char* text, const QRect& r)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setGeometry(r);
    return l;
}
} // namespace

VideoBgMusic::VideoBgMusic(QWidget* parent) : B_Dlg(parent, QStringLiteral("背景音乐"))
{
    setObjectName(QStringLiteral("VideoBgMusic"));
    MoveWindow(0, 0, 350, 165);
    const QScreen* s = QGuiApplication::primaryScreen();
    // Without a screen the popup's own size stands in, which puts it at 0, 0. On a 1920 x 1080
    // screen it lands at 785, 457.
    const QRect r = s ? s->geometry() : QRect(0, 0, 350, 165);
    move(r.x() + (r.width() - 350) / 2, r.y() + (r.height() - 165) / 2);
    ShowCloseButton(EditSkinPath("Close.bmp"));

    Label(this, "背景音乐：", QRect(10, 40, 60, 15));
    pathBox_ = new QLineEdit(this);
    pathBox_->setObjectName(QStringLiteral("music"));
    pathBox_->setGeometry(75, 37, 200, 20);
    pathBox_->setReadOnly(true);
    pathBox_->setEnabled(false);
    Label(this, "背景音量：", QRect(10, 70, 60, 15));
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("volume"));
    slider_->setGeometry(75, 68, 200, 20);
    slider_->setRange(10, 100);
    slider_->setValue(volume);
    slider_->setTickPosition(QSlider::NoTicks);
    // The slider got its value before its signal was connected, so this first text is set by hand
    // and must agree with the default of volume.
    volumeText_ = Label(this, "20%", QRect(285, 70, 60, 15));
    Label(this, "是否循环：", QRect(10, 100, 60, 15));
    yes_ = new QRadioButton(QStringLiteral("是"), this);
    yes_->setGeometry(75, 97, 60, 20);
    yes_->setChecked(true);
    no_ = new QRadioButton(QStringLiteral("否"), this);
    no_->setGeometry(155, 97, 60, 20);
    choose_ = new QPushButton(QStringLiteral("选择文件"), this);
    choose_->setGeometry(285, 37, 60, 20);
    confirm_ = new QPushButton(QStringLiteral("确认"), this);
    confirm_->setGeometry(100, 130, 60, 25);
    confirm_->setEnabled(false);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    cancel_->setGeometry(190, 130, 60, 25);
    // Enter must not press one of these buttons by itself.
    for (QPushButton* b : {choose_, confirm_, cancel_})
        b->setAutoDefault(false);

    connect(yes_, &QRadioButton::clicked, this, [this] { SetLoop(true); });
    connect(no_, &QRadioButton::clicked, this, [this] { SetLoop(false); });
    connect(choose_, &QPushButton::clicked, this, [this] { OnChoose(); });
    connect(confirm_, &QPushButton::clicked, this, [this] { done(kConfirmed); });
    connect(cancel_, &QPushButton::clicked, this, [this] { done(kCancelled); });
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        volume = v;
        volumeText_->setText(QString::asprintf("%d%%", v));
    });
}

void VideoBgMusic::CloseDlg()
{
    done(kCancelled);
}

void VideoBgMusic::SetLoop(bool on)
{
    // Qt ignores unchecking the checked button of an exclusive pair, so for "no" it is the second
    // call that moves the mark. Neither call emits clicked, so the handlers do not run again.
    yes_->setChecked(on);
    no_->setChecked(!on);
    loop = on ? 1 : 0;
}

void VideoBgMusic::OnChoose()
{
    const QString path = edit_prompt::ChooseFile(false, QStringLiteral("音乐文件"), QStringLiteral("*.mp3;*.wav"));
    // A cancelled choice leaves the earlier music and the confirm button as they were.
    if (path.isEmpty())
        return;
    confirm_->setEnabled(true);
    musicPath = path;
    pathBox_->setText(path);
}
