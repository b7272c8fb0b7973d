/*
 * Runs one sound job at a time on an opened video, with the slider giving the strength. OpenFile
 * accepts a source and enables the start button; OnStart shows the progress bar and calls Start,
 * which picks the output name, locks the buttons and passes the job to the derived class's RunJob.
 * Finished unlocks them and shows either the output link or, after an error, nothing in its place.
 * CreateControls has to run before any of these, as they use its widgets unchecked.
 */
#include "SoundToolDlg.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include "EditPrompt.h"

namespace {
QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name, const QRect& r, const QColor& colour = {})
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    if (colour.isValid()) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, colour);
        l->setPalette(pal);
    }
    return l;
}

// Long paths lose their middle, the whole text stays in the tool tip.
void SetPathText(QLabel* l, const QString& text)
{
    // Elision uses the label's present width, so the geometry must be set before the text; the
    // callers' labels get theirs in MakeLabel.
    l->setText(l->fontMetrics().elidedText(text, Qt::ElideMiddle, l->width()));
    l->setToolTip(text);
}
} // namespace

// Only a reference to kind is kept, so the Kind must outlive the dialog.
SoundToolDlg::SoundToolDlg(const Kind& kind)
    : Edit_Dlg(kind.templateId, nullptr, QString::fromUtf8(kind.title)), kind_(kind)
{
    resizable = kind.resizable;
}

void SoundToolDlg::CreateControls()
{
    // The base goes first, because the progress bar placed at the end of this method belongs to
    // it.
    Edit_Dlg::CreateControls();
    open_ = new QPushButton(QStringLiteral("打开文件"), this);
    open_->setObjectName(QStringLiteral("open"));
    open_->setGeometry(320, 30, 75, 25);
    start_ = new QPushButton(QString::fromUtf8(kind_.startText), this);
    start_->setObjectName(QStringLiteral("start"));
    start_->setGeometry(320, 60, 75, 25);
    start_->setEnabled(false);
    // Without this, Enter in the dialog could press one of the buttons.
    for (QPushButton* b : {open_, start_})
        b->setAutoDefault(false);
    connect(open_, &QPushButton::clicked, this, [this] { OnOpen(); });
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });

    value_ = MakeLabel(this, ValueText(kind_.position), "value", kind_.valueRect);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("slider"));
    slider_->setGeometry(kind_.sliderRect);
    // The range must precede the value, since QSlider clamps to the range in force: under its
    // default maximum of 99 a position of 150 would become 99.
    slider_->setRange(kind_.minimum, kind_.maximum);
    slider_->setValue(kind_.position);
    slider_->setTickPosition(QSlider::NoTicks);
    slider_->setFocusPolicy(Qt::StrongFocus);
    connect(slider_, &QSlider::valueChanged, this, [this](int p) { value_->setText(ValueText(p)); });

    sourceLabel_ = MakeLabel(this, QString::fromUtf8(kind_.sourceText), "source", QRect(10, 30, kind_.sourceWidth, 20));
    outputLabel_ = MakeLabel(this, QString(), "output", QRect(10, 80, 300, 20), QColor(0, 0, 255));
    // Clicks on the link reach the dialog.
    outputLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    outputLabel_->setCursor(Qt::PointingHandCursor);
    note_ = MakeLabel(this, QString::fromUtf8(kind_.note), "note", QRect(10, 105, 380, 20), QColor(255, 0, 0));
    // Bar and output link share the spot at 10, 80, so Start hides the link and Finished hides the
    // bar before showing it.
    ProgressBar()->setGeometry(10, 80, 300, kind_.progressHeight);
}

QString SoundToolDlg::ValueText(int position) const
{
    // The pattern goes to a printf-style function and must hold one int conversion. Position 5
    // with factor 10 prints 50, the same number Value gives the engine.
    return QString::asprintf(kind_.valueText, position * kind_.valueFactor);
}

int SoundToolDlg::Value() const
{
    return slider_->value() * kind_.valueFactor;
}

void SoundToolDlg::Centre()
{
    // The screen's own origin is added so that the dialog lands on the right monitor. On 1920 x
    // 1080 at 0, 0 the corner is 760, 475.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect r = s ? s->geometry() : QRect(0, 0, 400, 130);
    setGeometry(r.x() + (r.width() - 400) / 2, r.y() + (r.height() - 130) / 2, 400, 130);
    Layout();
}

void SoundToolDlg::OnOpen()
{
    // A cancelled choice is an empty path, which OpenFile ignores.
    OpenFile(ChooseMp4File());
}

void SoundToolDlg::OpenFile(QString path)
{
    // CheckInputVideo takes path by reference, so source_ is set from it only afterwards. A
    // refused file leaves the earlier source and the button state as they were.
    if (path.isEmpty() || !CheckHasSound(path) || CheckInputVideo(path, QString()) != 0)
        return;
    source_ = path;
    SetPathText(sourceLabel_, QString::fromUtf8(kind_.sourceOpenedText) + path);
    start_->setEnabled(true);
}

void SoundToolDlg::OnStart()
{
    if (source_.isEmpty())
        return;
    ProgressBar()->setValue(0);
    ProgressBar()->show();
    Start();
}

void SoundToolDlg::Start()
{
    // The name is chosen anew at each start, so a second run on the same source does not overwrite
    // the first result.
    output_ = FreeOutputName(source_, QString::fromUtf8(kind_.suffix));
    const int value = Value();
    outputLabel_->hide();
    SetPathText(outputLabel_, QStringLiteral("输出文件: ") + output_);
    open_->setEnabled(false);
    start_->setEnabled(false);
    // The base's start work comes before RunJob, so it is done by the time the job begins.
    Edit_Dlg::Start();
    RunJob(source_.toStdString(), value, output_.toStdString());
}

void SoundToolDlg::Finished()
{
    ProgressBar()->hide();
    open_->setEnabled(true);
    // The source is kept after a job, so the same video can be run again with another value.
    start_->setEnabled(!source_.isEmpty());
    outputLabel_->setVisible(!HasError());
    Edit_Dlg::Finished();
    // The box comes last, when the controls are already restored.
    if (!HasError() && kind_.doneText)
        edit_prompt::Box(this, DoneText(QString::fromUtf8(kind_.doneText), {output_}), QStringLiteral("提示"));
}

void SoundToolDlg::mousePressEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    // The label lets mouse events through, so the press arrives in dialog coordinates, the same
    // ones geometry() uses. The null test covers a press before the controls exist.
    if (e->button() == Qt::LeftButton && outputLabel_ && outputLabel_->isVisible() && !output_.isEmpty() &&
        outputLabel_->geometry().contains(pt))
        edit_prompt::OpenFolder(QFileInfo(output_).absolutePath());
    Edit_Dlg::mousePressEvent(e);
}
