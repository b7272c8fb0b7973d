/*
 * Stamps a text mark, a picture mark or both on a batch of MP4 files and drives the dialog where
 * they are set up. Choices flow from the place combos through PlaceMark into the X and Y boxes,
 * and edits in those boxes go on to the stored settings. OnGenerate checks the boxes and starts
 * row 0; after that Finished records each result and calls Start for the next row, so currentRow_
 * is the batch's only loop counter and is -1 when no row is running. Preview runs the same checks,
 * shows the marks on one frame and can hand them back through KeepMarks.
 */
#include "VideoWaterMark.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

#include <cstdlib>

#include "CDialogFontSet.h"
#include "CWaterPerviewDlg.h"
#include "EditPrompt.h"
#include "ModuleFacade.h"
#include "FindFontFace.h"
#include "IniWaterMark.h"
#include "PathUtil.h"
#include "TextPicture.h"

namespace {
const QString kTip = QStringLiteral("提示");

// Dialog units of the template's font to pixels.
QRect Dlu(int x, int y, int w, int h)
{
    // Each value is rounded by itself: Dlu(7, 17, 192, 119) gives x 12, y 32, width 336 and height
    // 223.
    return QRect(qRound(x * 1.75), qRound(y * 1.875), qRound(w * 1.75), qRound(h * 1.875));
}

// QString::toStdString yields UTF-8, so paths and mark texts reach the editing module in that
// encoding. Start compares kept marks with the boxes through the same conversion, which keeps both
// sides in one form.
std::string Ansi(const QString& s)
{
    return s.toStdString();
}
} // namespace

VideoWaterMark::VideoWaterMark(QWidget* parent) : Edit_Dlg(kTemplateId, parent, QStringLiteral("添加水印"))
{
    resizable = false;
    setObjectName(QStringLiteral("VideoWaterMark"));
    IniWaterMark ini;
    font_ = ini.GetFont();
    colour_ = ini.GetColour();
    // Until a source is selected, the screen's size stands in for the video's, so corner places
    // can already be worked out. With no screen QSize() is invalid and both sides become -1.
    const QSize screenSize = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize();
    videoWidth_ = screenSize.width();
    videoHeight_ = screenSize.height();
    resize(660, 302);
}

void VideoWaterMark::Centre()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s)
        move(s->geometry().center() - QPoint(width() / 2, height() / 2));
}

QPushButton* VideoWaterMark::Button(int id) const
{
    // ids_ and controls_ are parallel lists, so the index of an id is also the index of its
    // widget. The result is null for an id that was not registered and for one whose widget is no
    // push button; the callers here use it unchecked, so they must pass registered ids after
    // CreateControls.
    const int i = ids_.indexOf(id);
    return i < 0 ? nullptr : qobject_cast<QPushButton*>(controls_[i]);
}

QLineEdit* VideoWaterMark::Box(int id) const
{
    const int i = ids_.indexOf(id);
    return i < 0 ? nullptr : qobject_cast<QLineEdit*>(controls_[i]);
}

// Builds the widgets, loads the stored settings into them and only then connects the signals of
// the boxes and combos. That order matters: loading must neither write the settings back nor move
// a mark away from its stored position.
void VideoWaterMark::CreateControls()
{
    Edit_Dlg::CreateControls();
    setGeometry(0, 0, 660, 302);
    // Registers a control under its id. The two appends must stay together, or Button and Box
    // would return the wrong widget. Whatever is registered here is also switched by EnableAll;
    // the captions, frames and size label are not, so they keep their look during a batch.
    auto keep = [this](int id, QWidget* w, QRect r) {
        w->setObjectName(QStringLiteral("c%1").arg(id));
        w->setGeometry(r);
        ids_ << id;
        controls_ << w;
    };
    list_ = new QTableWidget(0, 3, this);
    keep(kList, list_, Dlu(7, 17, 192, 119));
    list_->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("视频源"), QStringLiteral("进度")});
    list_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    list_->setColumnWidth(0, 40);
    list_->setColumnWidth(1, 233);
    list_->setColumnWidth(2, 60);
    list_->verticalHeader()->hide();
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One line a path, its middle left out: the file names stay in sight.
    list_->setWordWrap(false);
    list_->setTextElideMode(Qt::ElideMiddle);
    connect(list_, &QTableWidget::cellClicked, this, [this](int row, int) { SelectRow(row); });

    struct ButtonSpec {
        int id;
        const char* text;
        QRect r;
    };
    for (const ButtonSpec& b :
         {ButtonSpec{kAdd, "添加", Dlu(12, 139, 30, 14)}, ButtonSpec{kRemove, "删除", Dlu(49, 139, 30, 14)},
          ButtonSpec{kClear, "清空", Dlu(86, 139, 30, 14)}, ButtonSpec{kPreview, "预览", Dlu(123, 139, 30, 14)},
          ButtonSpec{kGenerate, "生成", Dlu(160, 139, 30, 14)}, ButtonSpec{kFont, "字体", Dlu(339, 63, 27, 12)},
          ButtonSpec{kChoosePicture, "选择", Dlu(339, 124, 27, 12)}}) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setAutoDefault(false);
        keep(b.id, button, b.r);
    }
    connect(Button(kAdd), &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(Button(kRemove), &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(Button(kClear), &QPushButton::clicked, this, [this] { OnClear(); });
    connect(Button(kPreview), &QPushButton::clicked, this, [this] { OnPreview(); });
    connect(Button(kGenerate), &QPushButton::clicked, this, [this] { OnGenerate(); });
    connect(Button(kFont), &QPushButton::clicked, this, [this] { OnFont(); });
    connect(Button(kChoosePicture), &QPushButton::clicked, this, [this] { OnChoosePicture(); });

    sizeLabel_ = new QLabel(this);
    sizeLabel_->setObjectName(QStringLiteral("c%1").arg(kSizeLabel));
    sizeLabel_->setGeometry(Dlu(208, 16, 110, 8));
    for (const auto& [title, y] : {std::pair{"文字水印", 29}, std::pair{"图片水印", 90}}) {
        auto* g = new QGroupBox(QString::fromUtf8(title), this);
        // The frames are created after the font and picture buttons, which lie inside them.
        // Without lower() they would be stacked above those buttons and take their clicks.
        g->setGeometry(Dlu(204, y, 166, 54));
        g->lower();
    }
    auto label = [this](const char* text, QRect r) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setGeometry(r);
    };
    const QStringList places = {QStringLiteral("左上角"), QStringLiteral("左下角"), QStringLiteral("右上角"),
                                QStringLiteral("右下角"), QStringLiteral("自定义")};
    textPlace_ = new QComboBox(this);
    picturePlace_ = new QComboBox(this);
    for (auto [combo, id, y] :
         {std::tuple{textPlace_, kTextPlace, 45}, std::tuple{picturePlace_, kPicturePlace, 106}}) {
        combo->addItems(places);
        // Index 4 is the custom place, for which PlaceMark changes nothing, so the stored X and Y
        // loaded below survive the opening of the dialog.
        combo->setCurrentIndex(4);
        keep(id, combo, Dlu(227, y, 39, 12));
        label("位置:", Dlu(208, y + 2, 19, 8));
        label("X:", Dlu(279, y + 2, 9, 8));
        label("Y:", Dlu(328, y + 2, 9, 8));
    }
    label("文字内容:", Dlu(208, 65, 36, 8));
    label("图片路径:", Dlu(208, 126, 36, 8));
    const struct {
        int id;
        QRect r;
    } boxes[] = {{kTextX, Dlu(289, 45, 27, 12)},     {kTextY, Dlu(338, 45, 27, 12)},
                 {kText, Dlu(244, 63, 90, 12)},      {kPictureX, Dlu(289, 106, 27, 12)},
                 {kPictureY, Dlu(338, 106, 27, 12)}, {kPicturePath, Dlu(244, 124, 90, 12)}};
    for (const auto& b : boxes)
        keep(b.id, new QLineEdit(this), b.r);

    // The stored settings; empty positions start at 20, 15.
    IniWaterMark ini;
    filling_ = true;
    const QString x1 = ini.GetX1(), y1 = ini.GetY1(), x2 = ini.GetX2(), y2 = ini.GetY2();
    Box(kTextX)->setText(x1.isEmpty() ? QStringLiteral("20") : x1);
    Box(kTextY)->setText(y1.isEmpty() ? QStringLiteral("15") : y1);
    Box(kText)->setText(ini.GetContent1());
    Box(kPictureX)->setText(x2.isEmpty() ? QStringLiteral("20") : x2);
    Box(kPictureY)->setText(y2.isEmpty() ? QStringLiteral("15") : y2);
    Box(kPicturePath)->setText(ini.GetContent2());
    filling_ = false;
    for (int id : {kTextX, kTextY, kPictureX, kPictureY})
        connect(Box(id), &QLineEdit::textChanged, this, [this, id] { StoreBox(id); });
    // The mark's size depends on its text, so a mark in a right or bottom corner has to move when
    // the text changes. PlaceMark then sets the X and Y boxes, whose own signals store the new
    // position.
    connect(Box(kText), &QLineEdit::textChanged, this, [this] {
        StoreBox(kText);
        PlaceMark(true);
    });
    connect(Box(kPicturePath), &QLineEdit::textChanged, this, [this] {
        StoreBox(kPicturePath);
        PlaceMark(false);
    });
    connect(textPlace_, &QComboBox::currentIndexChanged, this, [this] { PlaceMark(true); });
    connect(picturePlace_, &QComboBox::currentIndexChanged, this, [this] { PlaceMark(false); });
    ShowSize();
    Button(kPreview)->setEnabled(false);
    Button(kGenerate)->setEnabled(false);
}

// Writes one box to the setting that belongs to it. It runs on every text change, whether typed or
// set by PlaceMark or KeepMarks, so the stored positions follow the corners too.
void VideoWaterMark::StoreBox(int id)
{
    if (filling_)
        return;
    IniWaterMark ini;
    const QString v = Box(id)->text();
    switch (id) {
    case kTextX:
        ini.SetX1(v);
        break;
    case kTextY:
        ini.SetY1(v);
        break;
    case kText:
        ini.SetContent1(v);
        break;
    case kPictureX:
        ini.SetX2(v);
        break;
    case kPictureY:
        ini.SetY2(v);
        break;
    case kPicturePath:
        ini.SetContent2(v);
        break;
    default:
        break;
    }
}

void VideoWaterMark::ShowSize()
{
    sizeLabel_->setText(QStringLiteral("视频像素：%1 X %2").arg(videoWidth_).arg(videoHeight_));
}

QSize VideoWaterMark::TextSize() const
{
    const QString text = Box(kText)->text();
    // Building the picture is how the size is found, so font and colour must be current. Empty
    // text gives an invalid size, which PlaceMark counts as 0 x 0.
    return text.isEmpty() ? QSize() : TextPicture(text, font_, colour_).size();
}

bool VideoWaterMark::CornerPosition(int choice, int vw, int vh, int w, int h, int* x, int* y)
{
    // Margins are 20 pixels at the sides and 15 at top and bottom. A 200 x 50 mark on a 1920 x
    // 1080 video gets right 1920 - 200 - 20 = 1700 and bottom 1080 - 50 - 15 = 1015. A mark larger
    // than the video gives negative values, which IsCoordinate accepts.
    const int right = vw - w - 20;
    const int bottom = vh - h - 15;
    switch (choice) {
    case 0:
        *x = 20, *y = 15;
        return true;
    case 1:
        *x = 20, *y = bottom;
        return true;
    case 2:
        *x = right, *y = 15;
        return true;
    case 3:
        *x = right, *y = bottom;
        return true;
    default:
        return false;
    }
}

// Recomputes the position of the text mark (true) or the picture mark (false) from its combo, its
// size and the current video size. A missing or unreadable picture counts as 0 x 0, so its right
// edge is simply the video width less 20. With the custom place it returns before touching the
// boxes, which keeps typed coordinates.
void VideoWaterMark::PlaceMark(bool text)
{
    QSize size;
    if (text) {
        size = TextSize();
    } else {
        const QString path = Box(kPicturePath)->text();
        if (!path.isEmpty() && QFileInfo(path).isFile())
            size = QImageReader(path).size();
    }
    const int w = size.isValid() ? size.width() : 0;
    const int h = size.isValid() ? size.height() : 0;
    int x = 0;
    int y = 0;
    if (!CornerPosition((text ? textPlace_ : picturePlace_)->currentIndex(), videoWidth_, videoHeight_, w, h, &x, &y))
        return;
    Box(text ? kTextX : kPictureX)->setText(QString::number(x));
    Box(text ? kTextY : kPictureY)->setText(QString::number(y));
}

void VideoWaterMark::OnAdd()
{
    const QString path = ChooseMp4File();
    if (!path.isEmpty())
        OpenFile(path);
}

// Adds one source after four checks: suffix, codec, duplicate and row limit. Each refusal shows
// its box and leaves the list as it was. Success also selects the new row and makes preview and
// generation available.
void VideoWaterMark::OpenFile(QString path)
{
    if (QFileInfo(path).suffix().toLower() != QLatin1String("mp4")) {
        edit_prompt::Box(this, QStringLiteral("媒体文件不是mp4"), kTip);
        return;
    }
    // An unbound check function is treated like a failed check, so no file gets in without having
    // been examined. Zero is the one result that passes.
    auto& check = Modules().tavEdit_CheckVideoCodec;
    if (!check.Bound() || check(Ansi(path), std::string()) != 0) {
        edit_prompt::Box(this, QStringLiteral("媒体文件不是标准的mp4，请先转码"), kTip);
        return;
    }
    // Paths are compared as exact strings, so two spellings of the same file count as different
    // sources.
    for (int i = 0; i < list_->rowCount(); ++i)
        if (list_->item(i, 1)->text() == path) {
            edit_prompt::Box(this, QStringLiteral("此文件已添加"), kTip);
            return;
        }
    if (list_->rowCount() >= kMaxRows) {
        edit_prompt::Box(this, QStringLiteral("添加数量已经到达上限"), kTip);
        return;
    }
    VideoInfo info;
    info.channels = 2;
    info.sampleRate = 22050;
    if (Modules().tavEdit_GetVideoInfo.Bound())
        Modules().tavEdit_GetVideoInfo(Ansi(path), &info);
    const int n = list_->rowCount();
    list_->insertRow(n);
    const QString texts[] = {QString::number(n + 1), path, QStringLiteral("0%")};
    for (int c = 0; c < 3; ++c) {
        auto* item = new QTableWidgetItem(texts[c]);
        item->setTextAlignment(Qt::AlignCenter);
        list_->setItem(n, c, item);
    }
    list_->item(n, 1)->setToolTip(path);
    // Width and height share one integer: 1920 x 1080 becomes 1920 * 65536 + 1080 = 125830200,
    // which SelectRow splits again. The height must stay below 65536 and the width below 32768 for
    // the values to come back intact.
    list_->item(n, 0)->setData(Qt::UserRole, (static_cast<int>(info.width) << 16) + static_cast<int>(info.height));
    SelectRow(n);
    Button(kPreview)->setEnabled(true);
    Button(kGenerate)->setEnabled(true);
}

// Makes a row's video the one the marks are placed on. The size has to be unpacked before the two
// PlaceMark calls, since right and bottom corners depend on it; marks at a custom place stay where
// they are. A row out of range is ignored.
void VideoWaterMark::SelectRow(int row)
{
    if (row < 0 || row >= list_->rowCount())
        return;
    selectedRow_ = row;
    list_->selectRow(row);
    const int data = list_->item(row, 0)->data(Qt::UserRole).toInt();
    videoWidth_ = data >> 16;
    videoHeight_ = data & 0xFFFF;
    PlaceMark(true);
    PlaceMark(false);
    ShowSize();
}

void VideoWaterMark::OnRemove()
{
    if (selectedRow_ < 0 || selectedRow_ >= list_->rowCount()) {
        edit_prompt::Box(this, QStringLiteral("请选中需要删除的视频"), kTip);
        return;
    }
    list_->removeRow(selectedRow_);
    // The old index would now point at the following video, so the selection is dropped. A preview
    // without a selection falls back to row 0. The remaining rows are renumbered from 1 to close
    // the gap.
    selectedRow_ = -1;
    list_->clearSelection();
    for (int i = 0; i < list_->rowCount(); ++i)
        list_->item(i, 0)->setText(QString::number(i + 1));
    if (list_->rowCount() == 0) {
        Button(kPreview)->setEnabled(false);
        Button(kGenerate)->setEnabled(false);
    }
}

void VideoWaterMark::OnClear()
{
    selectedRow_ = -1;
    list_->setRowCount(0);
    Button(kPreview)->setEnabled(false);
    Button(kGenerate)->setEnabled(false);
}

bool VideoWaterMark::IsCoordinate(const QString& text)
{
    const std::string s = text.toStdString();
    // The text must survive a round trip through an integer. atoi stops at the first character
    // that is no digit, so "12a" becomes 12 and no longer matches, and "-0" fails because it comes
    // back as "0".
    return !s.empty() && std::to_string(std::atoi(s.c_str())) == s;
}

// Returns the message for the first problem found, so the order of the tests decides what the user
// sees. One mark is enough: an empty text or picture path skips the tests for that mark.
// OnGenerate and OnPreview call this first, and BuildMarks relies on it, because toInt would turn
// a bad coordinate into 0 without complaint.
QString VideoWaterMark::Validate() const
{
    const QString text = Box(kText)->text();
    const QString picture = Box(kPicturePath)->text();
    if (list_->rowCount() == 0)
        return QStringLiteral("请添加视频源");
    if (text.isEmpty() && picture.isEmpty())
        return QStringLiteral("请设置水印");
    if (!picture.isEmpty() && !QFileInfo(picture).isFile())
        return QStringLiteral("图像文件路径错误，请检查后重新设置！");
    if (!text.isEmpty()) {
        if (Box(kTextX)->text().isEmpty() || Box(kTextY)->text().isEmpty())
            return QStringLiteral("请设置文字水印坐标");
        if (!IsCoordinate(Box(kTextX)->text()) || !IsCoordinate(Box(kTextY)->text()))
            return QStringLiteral("文字水印坐标值不合法");
    }
    if (!picture.isEmpty()) {
        if (Box(kPictureX)->text().isEmpty() || Box(kPictureY)->text().isEmpty())
            return QStringLiteral("请设置图片水印坐标");
        if (!IsCoordinate(Box(kPictureX)->text()) || !IsCoordinate(Box(kPictureY)->text()))
            return QStringLiteral("图片水印坐标值不合法");
    }
    // A picture the tool cannot read would fail every row.
    if (!picture.isEmpty() && !QImageReader(picture).canRead())
        return QStringLiteral("图像文件路径错误，请检查后重新设置！");
    return {};
}

// Each item carries either text or an image. An empty text is what identifies a picture mark in
// Start and KeepMarks, so a text mark must never be added without its text. On false the user has
// already been told, and callers just stop.
bool VideoWaterMark::BuildMarks(std::vector<WaterMarkItem>& marks)
{
    marks.clear();
    const QString text = Box(kText)->text();
    const QString picture = Box(kPicturePath)->text();
    if (!text.isEmpty()) {
        if (!FindFontFace(&font_)) {
            edit_prompt::Box(this, QStringLiteral("字体检查出错，请更换字体"), QString());
            return false;
        }
        WaterMarkItem m;
        m.text = Ansi(text);
        m.font = font_;
        m.colour = colour_;
        m.x = Box(kTextX)->text().toInt();
        m.y = Box(kTextY)->text().toInt();
        marks.push_back(m);
    }
    if (!picture.isEmpty()) {
        WaterMarkItem m;
        m.image = Ansi(picture);
        m.x = Box(kPictureX)->text().toInt();
        m.y = Box(kPictureY)->text().toInt();
        marks.push_back(m);
    }
    return true;
}

void VideoWaterMark::OnGenerate()
{
    const QString refusal = Validate();
    if (!refusal.isEmpty()) {
        edit_prompt::Box(this, refusal, kTip);
        return;
    }
    // Only the first row is started here; Finished starts the others. written_ is emptied so that
    // the closing message names files of this batch alone.
    currentRow_ = 0;
    written_.clear();
    Start();
}

void VideoWaterMark::EnableAll(bool on)
{
    // The list is left out, so it stays usable while a batch runs. Switching everything back on
    // must not offer preview or generation for an empty list, hence the second step.
    for (QWidget* w : controls_)
        if (w != list_)
            w->setEnabled(on);
    if (on && list_->rowCount() == 0) {
        Button(kPreview)->setEnabled(false);
        Button(kGenerate)->setEnabled(false);
    }
}

// Starts the row in currentRow_, called by OnGenerate for the first and by Finished for each later
// one. It gathers the marks, picks the output name, locks the controls and hands the job to the
// module.
void VideoWaterMark::Start()
{
    if (currentRow_ < 0 || currentRow_ >= list_->rowCount())
        return;
    const QString source = list_->item(currentRow_, 1)->text();
    const QString text = Box(kText)->text();
    const QString picture = Box(kPicturePath)->text();
    std::vector<WaterMarkItem> marks;
    bool keptText = false;
    bool keptPicture = false;
    for (const WaterMarkItem& m : kept_) {
        keptText = keptText || (!m.text.empty() && m.text == Ansi(text));
        keptPicture = keptPicture || (m.text.empty() && m.image == Ansi(picture));
    }
    // The kept marks are taken over only when they include both the present text and the present
    // picture. With a text mark alone keptPicture stays false, and the marks are built from the
    // boxes, where KeepMarks has put the positions.
    if (keptText && keptPicture) {
        for (const WaterMarkItem& m : kept_)
            if ((!m.text.empty() && m.text == Ansi(text)) || (m.text.empty() && m.image == Ansi(picture)))
                marks.push_back(m);
    } else if (!BuildMarks(marks)) {
        // The batch ends here.
        currentRow_ = -1;
        // Calls the base version, since this class's Finished would mark a row as done and show
        // the closing message.
        EnableAll(true);
        Edit_Dlg::Finished();
        return;
    }
    const QString output = FreeOutputName(source, QStringLiteral("_水印"));
    output_ = output;
    Edit_Dlg::Start();
    EnableAll(false);
    list_->item(currentRow_, 2)->setText(QStringLiteral("0%"));
    if (Modules().tavEdit_VideoWaterMark.Bound())
        Modules().tavEdit_VideoWaterMark(Ansi(source), std::move(marks), Ansi(output));
    else
        ShowError(QStringLiteral("视频编辑模块不可用"));
}

void VideoWaterMark::SetProgress(int percent)
{
    // Progress that arrives when no row is running finds -1 here and is dropped.
    if (currentRow_ >= 0 && currentRow_ < list_->rowCount())
        list_->item(currentRow_, 2)->setText(QStringLiteral("%1%").arg(percent));
}

// Ends one row and either starts the next or closes the batch. If the second of three rows fails,
// the third still runs, and written_ holds the first and third outputs.
void VideoWaterMark::Finished()
{
    if (currentRow_ < 0 || currentRow_ >= list_->rowCount()) {
        Edit_Dlg::Finished();
        return;
    }
    // A failed row says so; the batch goes on.
    list_->item(currentRow_, 2)->setText(HasError() ? QStringLiteral("失败") : QStringLiteral("已完成"));
    // output_ has to be saved before the next Start, which overwrites it with the new row's name.
    if (!HasError())
        written_ << output_;
    ++currentRow_;
    if (currentRow_ < list_->rowCount()) {
        Start();
        return;
    }
    // With the row reset first, any later progress or finish call finds no running row and leaves
    // the table alone.
    currentRow_ = -1;
    Edit_Dlg::Finished();
    EnableAll(true);
    edit_prompt::Box(this, DoneText(QStringLiteral("编辑已完成"), written_), kTip);
}

void VideoWaterMark::OnFont()
{
    CDialogFontSet dlg(this);
    dlg.SetFont(&font_, &colour_);
    dlg.Initialise();
    // The dialog gets the addresses of font_ and colour_, so it can change them in place. They are
    // written to the settings only when exec returns 1, the value of QDialog::Accepted.
    if (dlg.exec() == 1) {
        IniWaterMark ini;
        ini.SetFont(font_);
        ini.SetColour(colour_);
    }
    NameReportWindow();
}

void VideoWaterMark::OnChoosePicture()
{
    const QString path = edit_prompt::ChooseFile(false, QStringLiteral("Image Files(*.bmp;*.jpg;*.png)"),
                                                 QStringLiteral("*.bmp *.jpg *.png"));
    if (path.isEmpty())
        return;
    Box(kPicturePath)->setText(path);
    // Choosing the same path again emits no textChanged, so this call makes sure that the corner
    // is still worked out from the file's present size.
    PlaceMark(false);
}

void VideoWaterMark::OnPreview()
{
    const QString refusal = Validate();
    if (!refusal.isEmpty()) {
        edit_prompt::Box(this, refusal, kTip);
        return;
    }
    // Validate has refused an empty list, so row 0 exists. SelectRow must come before BuildMarks,
    // because it moves corner marks to fit this video and BuildMarks reads the boxes.
    const int row = selectedRow_ >= 0 ? selectedRow_ : 0;
    currentRow_ = -1;
    SelectRow(row);
    std::vector<WaterMarkItem> marks;
    if (!BuildMarks(marks))
        return;
    const QString frame = GetTempDir() + NewGuidString() + QStringLiteral(".jpg");
    if (Modules().tavEdit_VideoPreView.Bound())
        Modules().tavEdit_VideoPreView(Ansi(list_->item(row, 1)->text()), Ansi(frame));
    // Whether the frame file exists is the test of success; it also covers an unbound preview
    // function. The new GUID in the name keeps an older frame from being mistaken for this one.
    if (!QFileInfo(frame).isFile()) {
        edit_prompt::Box(this, QStringLiteral("无法取得视频画面，不能预览"), kTip);
        return;
    }
    {
        // The inner block destroys the preview dialog before its frame file is deleted. Marks the
        // user keeps come back through the callback.
        CWaterPerviewDlg preview(this, [this](std::vector<WaterMarkItem> m) { KeepMarks(std::move(m)); });
        preview.Run(frame, marks);
    }
    QFile::remove(frame);
}

// Takes the marks by value, so clearing kept_ does no harm even if the caller passes KeptMarks().
// The combo is set to custom before the boxes are filled; if it stayed on a corner, the next row
// selection or text change would overwrite the kept position. Filling the boxes also stores the
// positions.
void VideoWaterMark::KeepMarks(std::vector<WaterMarkItem> marks)
{
    kept_.clear();
    for (const WaterMarkItem& m : marks) {
        // A kept place is the teacher's own, no longer a corner.
        (m.text.empty() ? picturePlace_ : textPlace_)->setCurrentIndex(4);
        if (!m.text.empty()) {
            Box(kTextX)->setText(QString::number(m.x));
            Box(kTextY)->setText(QString::number(m.y));
        } else {
            Box(kPictureX)->setText(QString::number(m.x));
            Box(kPictureY)->setText(QString::number(m.y));
        }
        kept_.push_back(m);
    }
}
