/*
 * Converts a list of video files one after another through the engine. OnTranscode checks the
 * settings, stores them in target_ and starts row 0; Finished records each result and calls Start
 * for the next row, so the table itself is the queue and currentRow_ the place in it, with -1 once
 * a run is over. Preset, called before CreateControls, turns the dialog into a tool for a single
 * given file with some settings locked. The controls are found by id through two parallel lists,
 * ids_ and controls_.
 */
#include "VideoTrancode.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>

#include "EditPrompt.h"
#include "ModuleFacade.h"
#include "PathUtil.h"

namespace {
const QString kTip = QStringLiteral("提示");
const QString kLimit = QStringLiteral("添加数量已经到达上限");

using C = VideoTrancode;
// Controls that the conversion locks and unlocks.
constexpr int kLocked[] = {C::kAdd,         C::kRemove,     C::kClear,       C::kPreview,    C::kTranscode,
                           C::kStandardMp4, C::kCustom,     C::kFormatCombo, C::kSourceSize, C::kCustomSize,
                           C::kWidthEdit,   C::kHeightEdit, C::kSourceRate,  C::kCustomRate, C::kRateCombo};
// Shown only with custom settings.
constexpr int kCustomOnly[] = {C::kFormatLabel, C::kFormatCombo, C::kSizeLabel,  C::kSourceSize,
                               C::kCustomSize,  C::kWidthEdit,   C::kTimesLabel, C::kHeightEdit,
                               C::kRateLabel,   C::kSourceRate,  C::kCustomRate, C::kRateCombo};

// Channels and sample rate are filled in beforehand, so they keep these values if the engine is
// not bound. AddSource judges the file by width and height alone.
VideoInfo Probe(ModuleFacade& modules, const QString& path)
{
    VideoInfo info;
    info.channels = 2;
    info.sampleRate = 22050;
    if (modules.tavEdit_GetVideoInfo.Bound())
        modules.tavEdit_GetVideoInfo(path.toStdString(), &info);
    return info;
}
} // namespace

VideoTrancode::VideoTrancode(QWidget* parent) : Edit_Dlg(kTemplateId, parent, QStringLiteral("转码"))
{
    // The controls sit at fixed coordinates made for a 430 by 316 window.
    resizable = false;
    setObjectName(QStringLiteral("VideoTrancode"));
    target_.channels = 2;
    target_.sampleRate = 22050;
}

// Must run before CreateControls, which reads these values once. A zero size or rate means that
// setting is not imposed. With mode_ at 0 the window closes itself after a conversion without
// failures.
void VideoTrancode::Preset(QString path, int width, int height, double fps, int channels, int sampleRate)
{
    presetPath_ = std::move(path);
    presetWidth_ = width;
    presetHeight_ = height;
    presetFps_ = fps;
    target_.channels = channels;
    target_.sampleRate = sampleRate;
    mode_ = 0;
}

// Gives null both for an unknown id and for a control that is not a push button. Callers here use
// the result directly, so the control must have been registered by keep first.
QPushButton* VideoTrancode::Button(int id) const
{
    const int i = ids_.indexOf(id);
    return i < 0 ? nullptr : qobject_cast<QPushButton*>(controls_[i]);
}

// Works as Button does, for radio buttons.
QRadioButton* VideoTrancode::Radio(int id) const
{
    const int i = ids_.indexOf(id);
    return i < 0 ? nullptr : qobject_cast<QRadioButton*>(controls_[i]);
}

void VideoTrancode::CreateControls()
{
    Edit_Dlg::CreateControls();
    // Registers a control: its id and its pointer go to the same position in the two lists, and
    // the lookups rely on that. An entry added to one list alone would shift every later lookup.
    auto keep = [this](int id, QWidget* w) {
        w->setObjectName(QStringLiteral("c%1").arg(id));
        ids_ << id;
        controls_ << w;
        return w;
    };
    list_ = new QTableWidget(0, 4, this);
    keep(kList, list_);
    list_->setGeometry(10, 30, 334, 160);
    list_->setHorizontalHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("视频源"), QStringLiteral("分辨率"), QStringLiteral("进度")});
    list_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The widths add up to 328 within a table 334 wide, which leaves a little room for the frame;
    // the horizontal scroll bar is off.
    const int widths[] = {40, 158, 75, 55};
    for (int c = 0; c < 4; ++c)
        list_->setColumnWidth(c, widths[c]);
    list_->verticalHeader()->hide();
    list_->setShowGrid(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One line a path, its middle left out: the file names stay in sight.
    list_->setWordWrap(false);
    list_->setTextElideMode(Qt::ElideMiddle);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    struct ButtonSpec {
        int id;
        const char* text;
        int y;
    };
    for (const ButtonSpec& b :
         {ButtonSpec{kAdd, "添加", 30}, ButtonSpec{kRemove, "删除", 62}, ButtonSpec{kClear, "清空", 94},
          ButtonSpec{kPreview, "预览", 126}, ButtonSpec{kTranscode, "转码", 158}}) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        keep(b.id, button)->setGeometry(354, b.y, 66, 26);
        button->setAutoDefault(false);
    }
    Button(kPreview)->setEnabled(false); // no function
    connect(Button(kAdd), &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(Button(kRemove), &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(Button(kClear), &QPushButton::clicked, this, [this] { OnClear(); });
    connect(Button(kTranscode), &QPushButton::clicked, this, [this] { OnTranscode(); });

    // The group is passed by reference, and the first radio button of a group creates it. The
    // explicit groups are needed because all the radio buttons share one parent, and Qt would
    // otherwise allow only one checked among them all.
    auto radio = [&](int id, const char* text, QRect r, QButtonGroup*& group) {
        auto* b = new QRadioButton(QString::fromUtf8(text), this);
        keep(id, b)->setGeometry(r);
        if (!group) {
            group = new QButtonGroup(this);
            group->setExclusive(true);
        }
        group->addButton(b);
        return b;
    };
    auto label = [&](int id, const char* text, QRect r) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        keep(id, l)->setGeometry(r);
    };
    radio(kStandardMp4, "标准MP4格式转码", QRect(12, 198, 150, 22), modeGroup_);
    radio(kCustom, "自定义", QRect(170, 198, 90, 22), modeGroup_);
    // Clicked comes from the user's action and not from setChecked, so SetCustom can check the
    // buttons without calling itself again.
    connect(Radio(kStandardMp4), &QRadioButton::clicked, this, [this] { SetCustom(false); });
    connect(Radio(kCustom), &QRadioButton::clicked, this, [this] { SetCustom(true); });

    label(kFormatLabel, "格式", QRect(20, 226, 50, 22));
    formatCombo_ = new QComboBox(this);
    keep(kFormatCombo, formatCombo_)->setGeometry(74, 226, 80, 22);
    formatCombo_->addItem(QStringLiteral("mp4"));
    formatCombo_->setCurrentIndex(0);

    label(kSizeLabel, "分辨率", QRect(20, 254, 50, 22));
    radio(kSourceSize, "原视频分辨率", QRect(74, 254, 110, 22), sizeGroup_);
    radio(kCustomSize, "自定义", QRect(186, 254, 70, 22), sizeGroup_);
    // The custom size starts as that of the primary screen. Without a screen the fields read -1,
    // which OnTranscode refuses as out of range.
    const QSize screenSize = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize();
    widthEdit_ = new QLineEdit(QString::number(screenSize.width()), this);
    keep(kWidthEdit, widthEdit_)->setGeometry(258, 254, 60, 22);
    label(kTimesLabel, "X", QRect(322, 254, 12, 22));
    heightEdit_ = new QLineEdit(QString::number(screenSize.height()), this);
    keep(kHeightEdit, heightEdit_)->setGeometry(336, 254, 60, 22);

    label(kRateLabel, "帧率", QRect(20, 282, 50, 22));
    radio(kSourceRate, "原视频帧率", QRect(74, 282, 110, 22), rateGroup_);
    radio(kCustomRate, "自定义", QRect(186, 282, 70, 22), rateGroup_);
    rateCombo_ = new QComboBox(this);
    keep(kRateCombo, rateCombo_)->setGeometry(258, 282, 70, 22);
    // Offers the whole rates 10 to 30, 21 entries, with 10 chosen at first.
    for (int r = 10; r <= 30; ++r)
        rateCombo_->addItem(QString::number(r));
    rateCombo_->setCurrentIndex(0);
    // Activated fires only on a user's choice, so picking a rate switches to the custom rate,
    // while setting the index from code does not.
    connect(rateCombo_, &QComboBox::activated, this, [this] { Radio(kCustomRate)->setChecked(true); });

    SetCustom(false);
    Button(kTranscode)->setEnabled(false);
    // The rest applies only to a preset file.
    if (presetPath_.isEmpty())
        return;
    OpenFile(presetPath_);
    formatCombo_->setEnabled(false);
    // Has to come before the steps below, because SetCustom checks the source size and source rate
    // buttons and would undo their choices.
    if (presetWidth_ || presetHeight_ || presetFps_ != 0)
        SetCustom(true);
    // One nonzero value is enough to impose the size, and then both fields are filled and locked.
    if (presetWidth_ || presetHeight_) {
        widthEdit_->setText(QString::number(presetWidth_));
        heightEdit_->setText(QString::number(presetHeight_));
        for (int id : {kSourceSize, kCustomSize, kWidthEdit, kHeightEdit})
            controls_[ids_.indexOf(id)]->setEnabled(false);
        Radio(kCustomSize)->setChecked(true);
    }
    if (presetFps_ != 0) {
        // Three decimals keep rates such as 29.97, written "29.970". A preset of 25 becomes
        // "25.000", which does not match the listed "25" and so is added as an entry of its own.
        // OnTranscode turns the text back into a number.
        const QString text = QString::number(presetFps_, 'f', 3);
        if (rateCombo_->findText(text) < 0)
            rateCombo_->addItem(text);
        rateCombo_->setCurrentIndex(rateCombo_->findText(text));
        for (int id : {kSourceRate, kCustomRate, kRateCombo})
            controls_[ids_.indexOf(id)]->setEnabled(false);
        Radio(kCustomRate)->setChecked(true);
    }
    // Transcode is left out here. OpenFile has enabled it if the preset file was accepted;
    // otherwise it stays off.
    for (int id : {kStandardMp4, kCustom, kAdd, kRemove, kClear, kPreview})
        controls_[ids_.indexOf(id)]->setEnabled(false);
}

// Centres within the area left free by the taskbar: with 1920 by 1040 available, the window lands
// at 745, 362.
void VideoTrancode::Centre()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect r = s ? s->availableGeometry() : QRect(0, 0, 430, 316);
    setGeometry(r.x() + (r.width() - 430) / 2, r.y() + (r.height() - 316) / 2, 430, 316);
    Layout();
}

// Shows or hides the custom settings and resets their radio buttons. Every switch to custom starts
// again from the source's size and rate. In standard mode the hidden buttons have no effect, since
// OnTranscode does not read them.
void VideoTrancode::SetCustom(bool on)
{
    Radio(on ? kCustom : kStandardMp4)->setChecked(true);
    for (int id : kCustomOnly)
        controls_[ids_.indexOf(id)]->setVisible(on);
    Radio(on ? kSourceSize : kCustomSize)->setChecked(true);
    Radio(on ? kSourceRate : kCustomRate)->setChecked(true);
}

// Turns all registered controls on or off, apart from the preview button, which stays off. Turning
// them on also lifts the locks of a preset, so Finished has to set those again.
void VideoTrancode::EnableAll(bool on)
{
    for (QWidget* w : controls_)
        w->setEnabled(on);
    if (on)
        Button(kPreview)->setEnabled(false);
}

// The result is an mp4 whatever the source was. Only the last extension is replaced:
// "trip.day1_转码.avi" becomes "trip.day1_转码.mp4". FreeFileName comes last because it is the name
// with the new extension that must be free.
QString VideoTrancode::OutputName(const QString& source)
{
    const QString named = MakeOutputName(source, QStringLiteral("_转码"));
    const QFileInfo fi(named);
    return FreeFileName(fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".mp4")));
}

void VideoTrancode::OnAdd()
{
    // Checked before the file dialog opens, so nobody picks a file that cannot be added. AddSource
    // checks again for callers that come through OpenFile.
    if (list_->rowCount() > kMaxRows - 1) {
        edit_prompt::Box(this, kLimit, kTip);
        return;
    }
    const QString path = ChooseMp4File();
    if (!path.isEmpty())
        OpenFile(path);
}

// Transcode is turned on only when a row was really added; a refusal leaves it as it was.
void VideoTrancode::OpenFile(QString path)
{
    if (AddSource(path))
        Button(kTranscode)->setEnabled(true);
}

// Adds a row, or tells the user why not and returns false. The cheap checks come first and the
// probe, which asks the engine about the file, comes last. Paths are compared as exact text.
bool VideoTrancode::AddSource(const QString& path)
{
    for (int i = 0; i < list_->rowCount(); ++i)
        if (list_->item(i, 1)->text() == path) {
            edit_prompt::Box(this, QStringLiteral("此文件已添加"), kTip);
            return false;
        }
    if (list_->rowCount() > kMaxRows - 1) {
        edit_prompt::Box(this, kLimit, kTip);
        return false;
    }
    // Lower-cased before the comparison, so "CLIP.MP4" is accepted.
    const QString ext = QFileInfo(path).suffix().toLower();
    static const QStringList kTypes = {QStringLiteral("avi"), QStringLiteral("mp4"), QStringLiteral("rmvb"),
                                       QStringLiteral("wmv"), QStringLiteral("mkv"), QStringLiteral("mpg"),
                                       QStringLiteral("flv"), QStringLiteral("mov")};
    if (!kTypes.contains(ext)) {
        edit_prompt::Box(this, QStringLiteral("请拖入标准的视频文件\n支持的格式有:mp4,avi,rmvb,wmv,mkv,mpg,flv,mov"),
                         kTip);
        return false;
    }
    const VideoInfo info = Probe(Modules(), path);
    // A width or height that is not positive counts as a file that cannot be opened.
    if (info.width <= 0 || info.height <= 0) {
        edit_prompt::Box(this, QStringLiteral("无法打开这个视频文件:\n%1").arg(path), kTip);
        return false;
    }
    const int n = list_->rowCount();
    list_->insertRow(n);
    SetRowText(n, 0, QString::number(n + 1));
    // The cell holds the full path, shortened only on display. Start reads the source back from
    // here, so the text must stay complete.
    SetRowText(n, 1, path);
    list_->item(n, 1)->setToolTip(path);
    SetRowText(n, 2, QStringLiteral("%1X%2").arg(static_cast<int>(info.width)).arg(static_cast<int>(info.height)));
    SetRowText(n, 3, QString());
    return true;
}

// Creates the centred cell on first use and reuses it afterwards. The row must already be in the
// table.
void VideoTrancode::SetRowText(int row, int column, const QString& text)
{
    QTableWidgetItem* item = list_->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        list_->setItem(row, column, item);
    }
    item->setText(text);
}

void VideoTrancode::OnRemove()
{
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        edit_prompt::Box(this, QStringLiteral("请选中需要删除的视频"), kTip);
        return;
    }
    // The table allows a single selected row, so the first is the only one.
    list_->removeRow(rows.first().row());
    list_->clearSelection();
    if (list_->rowCount() == 0)
        Button(kTranscode)->setEnabled(false);
}

void VideoTrancode::OnClear()
{
    list_->clearSelection();
    list_->setRowCount(0);
    Button(kTranscode)->setEnabled(false);
}

// Checks everything before it changes the queue or locks a control, so after a refusal the user
// can correct the entry and try again. The settings are read once here and apply to every file of
// the run.
void VideoTrancode::OnTranscode()
{
    if (list_->rowCount() == 0) {
        edit_prompt::Box(this, QStringLiteral("请添加视频源"), kTip);
        return;
    }
    if (Radio(kCustom)->isChecked()) {
        if (Radio(kCustomSize)->isChecked()) {
            bool okW = false;
            bool okH = false;
            const int w = widthEdit_->text().trimmed().toInt(&okW);
            const int h = heightEdit_->text().trimmed().toInt(&okH);
            // Both bounds are allowed: 120 and 3840 pass, 119 and 3841 do not. Text that is not a
            // whole number is refused with the same message.
            if (!okW || !okH || w < 120 || w > 3840 || h < 120 || h > 3840) {
                edit_prompt::Box(this, QStringLiteral("分辨率坐标值超出范围[120,3840]"), kTip);
                return;
            }
            target_.width = w;
            target_.height = h;
        } else {
            // Zero stands for the source's own value, for the size here and for the rate below. A
            // rate that cannot be read also becomes 0.
            target_.width = target_.height = 0;
        }
        if (Radio(kCustomRate)->isChecked()) {
            bool ok = false;
            const double fps = rateCombo_->currentText().toDouble(&ok);
            target_.fps = ok && fps > 0 ? fps : 0;
        } else {
            target_.fps = 0;
        }
    } else {
        // Standard mode imposes neither size nor rate, whatever the hidden fields contain.
        target_.width = target_.height = target_.fps = 0;
    }
    // Start takes its row from currentRow_, so the queue is reset before the call. The outcome of
    // an earlier run is dropped here too.
    currentRow_ = 0;
    anyFailed_ = false;
    written_.clear();
    SetRowText(0, 3, QStringLiteral("0%"));
    EnableAll(false);
    Start();
}

// Converts the file in currentRow_, and does nothing when that is outside the table. It runs once
// per file, called first by OnTranscode and then by Finished.
void VideoTrancode::Start()
{
    if (currentRow_ >= 0 && currentRow_ < list_->rowCount()) {
        const QString source = list_->item(currentRow_, 1)->text();
        // The name is chosen when the file's turn comes, not for all at the start: "x.avi" and
        // "x.mkv" in one folder both lead to "x_转码.mp4", and by then the first conversion has
        // ended.
        const QString output = OutputName(source);
        // Kept so that Finished can list this output if the conversion succeeds.
        running_ = output;
        if (mode_ == 0)
            output_ = output;
        Edit_Dlg::Start();
        EnableAll(false);
        if (Modules().tavEdit_VideoTranscode_2.Bound())
            Modules().tavEdit_VideoTranscode_2(source.toStdString(), output.toStdString(), target_);
        else
            ShowError(QStringLiteral("视频编辑模块不可用"));
    }
}

// Pads the number to three places, so 5 shows as "  5%" and 100 as "100%". Progress that arrives
// when no row is current is ignored.
void VideoTrancode::SetProgress(int percent)
{
    if (currentRow_ >= 0 && currentRow_ < list_->rowCount())
        SetRowText(currentRow_, 3, QString::asprintf("%3d%%", percent));
}

// Runs at the end of each file and not only at the end of the queue. With three files of which the
// second fails, the first and third outputs are listed and the closing message mentions the
// failure.
void VideoTrancode::Finished()
{
    if (currentRow_ < 0 || currentRow_ >= list_->rowCount()) {
        Edit_Dlg::Finished();
        return;
    }
    // A failed conversion says so; the others still run.
    const bool failed = HasError();
    anyFailed_ = anyFailed_ || failed;
    if (!failed)
        written_ << running_;
    SetRowText(currentRow_, 3, failed ? QStringLiteral("失败") : QStringLiteral("已完成"));
    // While rows remain, the next one starts and the method returns, so the controls stay locked
    // and the closing message waits for the last file.
    if (currentRow_ + 1 < list_->rowCount()) {
        ++currentRow_;
        SetRowText(currentRow_, 3, QStringLiteral("0%"));
        Start();
        return;
    }
    // Marks the queue as over, so that late progress no longer writes into a row.
    currentRow_ = -1;
    EnableAll(true);
    Edit_Dlg::Finished();
    // EnableAll has just unlocked everything, so a preset's locks are set again. Transcode stays
    // on, which allows another try after a failure.
    if (mode_ == 0) {
        // Only what the tool still allows comes back.
        for (int id : {kStandardMp4, kCustom, kAdd, kRemove, kClear, kFormatCombo})
            controls_[ids_.indexOf(id)]->setEnabled(false);
        if (presetWidth_ || presetHeight_)
            for (int id : {kSourceSize, kCustomSize, kWidthEdit, kHeightEdit})
                controls_[ids_.indexOf(id)]->setEnabled(false);
        if (presetFps_ != 0)
            for (int id : {kSourceRate, kCustomRate, kRateCombo})
                controls_[ids_.indexOf(id)]->setEnabled(false);
    }
    edit_prompt::Box(
        this,
        DoneText(anyFailed_ ? QStringLiteral("编辑已完成，有视频转码失败") : QStringLiteral("编辑已完成"), written_),
        kTip);
    // A preset run closes the window only if nothing failed; after a failure it stays open.
    if (mode_ == 0 && !anyFailed_) {
        mode_ = 1;
        Close();
    }
}
