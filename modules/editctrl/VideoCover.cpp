/*
 * Queues recordings in a table and hands them one at a time to the bound cover function with the
 * chosen pictures and durations. OnGenerate resets the rows and calls Start for the first;
 * Finished, which ShowError also leads to, marks the row and calls Start for the next, until
 * EndBatch gives the controls back. processing_ names the row in work throughout. Pictures come
 * from two files or a slide deck through SetPicture, and a path changes together with its decoded
 * image, because the image decides whether the path is used.
 */
#include "VideoCover.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>

#include <climits>
#include <cmath>

#include "EditPrompt.h"
#include "ModuleFacade.h"
#include "SlideExport.h"

namespace {
const QString kTip = QStringLiteral("提示");
const QString kLimit = QStringLiteral("添加数量已经到达上限");

// A place of the preview: the picture stretched over it, or a light fill,
// in a dark frame.
class PicturePlace : public QWidget {
public:
    // Keeps a pointer to the dialog's image, not a copy: a changed picture needs just update() to
    // show, and the image must stay at the same address while the widget can paint.
    PicturePlace(QWidget* parent, const QImage* image) : QWidget(parent), image_(image) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (image_->isNull())
            p.fillRect(rect(), QColor(0xFA, 0xFA, 0xFA));
        else
            p.drawImage(rect(), *image_);
        p.setPen(QColor(0x1E, 0x1E, 0x1E));
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so without
        // the adjustment the right and bottom edges would be cut off.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    const QImage* image_;
};

// The template's font is 9 points; one dialog unit is 1.75 x 1.875 pixels.
constexpr double kUnitX = 1.75;
constexpr double kUnitY = 1.875;
} // namespace

VideoCover::VideoCover(QWidget* parent) : Edit_Dlg(kTemplateId, parent, QStringLiteral("视频封面"))
{
    resizable = false;
    setObjectName(QStringLiteral("VideoCover"));
    // The factors for dialog units hold for this font size; another size would no longer fit the
    // places computed by FromUnits.
    QFont f = font();
    f.setPointSize(9);
    setFont(f);
}

// Defined here, where SlideExport is a complete type; the unique_ptr in the header could not
// delete it with the forward declaration alone.
VideoCover::~VideoCover() = default;

// Rounds the edges and takes the size from their difference, so rectangles that touch in units
// also touch in pixels. For x 254 and w 38 the edges are 445 and 511, a width of 66, where
// rounding 66.5 alone would give 67.
QRect VideoCover::FromUnits(int x, int y, int w, int h)
{
    const int left = static_cast<int>(std::lround(x * kUnitX));
    const int top = static_cast<int>(std::lround(y * kUnitY));
    return QRect(left, top, static_cast<int>(std::lround((x + w) * kUnitX)) - left,
                 static_cast<int>(std::lround((y + h) * kUnitY)) - top);
}

QPushButton* VideoCover::Button(int id) const
{
    switch (id) {
    case kGenerate:
        return generate_;
    case kHead:
        return head_;
    case kTail:
        return tail_;
    case kSwap:
        return swap_;
    case kAdd:
        return add_;
    case kRemove:
        return remove_;
    case kClear:
        return clear_;
    // The ids of the list and the two duration fields are no buttons and end here as well.
    default:
        return nullptr;
    }
}

void VideoCover::CreateControls()
{
    list_ = new SourceList(this, QStringLiteral("videos"),
                           {QStringLiteral("序号"), QStringLiteral("视频源"), QStringLiteral("进度")}, {40, 280, 60});
    list_->setGeometry(FromUnits(4, 15, 219, 127));

    // The group boxes are siblings of the controls they surround, not their parents. They are
    // created before those controls so that the later widgets lie on top of them.
    auto box = new QGroupBox(QStringLiteral("选择封面"), this);
    box->setGeometry(FromUnits(227, 15, 230, 36));
    auto preview = new QGroupBox(QStringLiteral("预览"), this);
    preview->setGeometry(FromUnits(227, 52, 229, 120));
    // Each entry refers to the member pointer itself, so the loop below fills add_, remove_ and
    // the others while it creates the buttons.
    struct {
        QPushButton*& button;
        const char* text;
        const char* name;
        QRect place;
    } buttons[] = {
        {add_, "添加", "add", FromUnits(42, 152, 39, 16)},
        {remove_, "删除", "remove", FromUnits(87, 152, 39, 16)},
        {clear_, "清空", "clear", FromUnits(131, 152, 39, 16)},
        {generate_, "生成", "generate", FromUnits(176, 152, 39, 16)},
        {head_, "片头", "head", FromUnits(254, 73, 38, 14)},
        {tail_, "片尾", "tail", FromUnits(383, 73, 38, 14)},
        {swap_, "<->", "swap", FromUnits(325, 111, 30, 15)},
    };
    for (auto& b : buttons) {
        b.button = new QPushButton(QString::fromUtf8(b.text), this);
        b.button->setObjectName(QString::fromLatin1(b.name));
        b.button->setGeometry(b.place);
        b.button->setAutoDefault(false);
    }
    ppt_ = new QRadioButton(QStringLiteral("PPT导入（点击选择）"), this);
    ppt_->setObjectName(QStringLiteral("ppt"));
    ppt_->setGeometry(FromUnits(238, 25, 77, 13));
    own_ = new QRadioButton(QStringLiteral("自选图片"), this);
    own_->setObjectName(QStringLiteral("own"));
    own_->setGeometry(FromUnits(333, 27, 69, 11));
    struct {
        const char* text;
        QRect place;
    } labels[] = {
        {"PPT封套第一页自动设置为片头，第二页为片尾", FromUnits(239, 39, 153, 9)},
        {"预览有图则代表有效", FromUnits(238, 63, 85, 10)},
        {"片头时长:(秒)", FromUnits(233, 156, 47, 13)},
        {"片尾时长:(秒)", FromUnits(359, 156, 47, 13)},
    };
    for (auto& l : labels) {
        auto* label = new QLabel(QString::fromUtf8(l.text), this);
        label->setGeometry(l.place);
    }
    headSeconds_ = new QLineEdit(QStringLiteral("5"), this);
    headSeconds_->setObjectName(QStringLiteral("headSeconds"));
    headSeconds_->setGeometry(FromUnits(277, 154, 32, 14));
    tailSeconds_ = new QLineEdit(QStringLiteral("5"), this);
    tailSeconds_->setObjectName(QStringLiteral("tailSeconds"));
    tailSeconds_->setGeometry(FromUnits(404, 154, 32, 14));
    headPlace_ = FromUnits(231, 90, 89, 58);
    tailPlace_ = FromUnits(361, 90, 89, 58);
    // The views get the addresses of the member images, which are still null here and paint as
    // empty places.
    headView_ = new PicturePlace(this, &headImage_);
    headView_->setGeometry(headPlace_);
    tailView_ = new PicturePlace(this, &tailImage_);
    tailView_->setGeometry(tailPlace_);

    connect(add_, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(remove_, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(clear_, &QPushButton::clicked, this, [this] { OnClear(); });
    connect(generate_, &QPushButton::clicked, this, [this] { OnGenerate(); });
    connect(head_, &QPushButton::clicked, this, [this] { OnHeadPicture(); });
    connect(tail_, &QPushButton::clicked, this, [this] { OnTailPicture(); });
    connect(swap_, &QPushButton::clicked, this, [this] { OnSwap(); });
    // Every click on the presentation choice runs an import.
    connect(ppt_, &QRadioButton::clicked, this, [this] { OnPptImport(); });
    connect(own_, &QRadioButton::clicked, this, [this] { OnOwnPictures(); });

    generate_->setEnabled(false);
    remove_->setEnabled(false);
    clear_->setEnabled(false);
    // setChecked does not emit clicked, so OnOwnPictures does not run; the two picture buttons are
    // already enabled from their creation.
    own_->setChecked(true);
    Edit_Dlg::CreateControls();
}

void VideoCover::Centre()
{
    // 467 x 176 units come to 817 x 330 pixels.
    const QSize size(FromUnits(0, 0, 467, 176).size());
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect r = s ? s->geometry() : QRect(QPoint(0, 0), size);
    setGeometry(r.x() + (r.width() - size.width()) / 2, r.y() + (r.height() - size.height()) / 2, size.width(),
                size.height());
    Edit_Dlg::Layout();
}

void VideoCover::OnAdd()
{
    // Asked before the file box opens, so that nobody picks a file in vain. OpenFile asks again
    // because it can be called without this method.
    if (list_->rowCount() >= kMaxVideos) {
        edit_prompt::Box(this, kLimit, kTip);
        return;
    }
    OpenFile(ChooseMp4File());
}

void VideoCover::OpenFile(QString path)
{
    // An empty path is a cancelled choice. While a batch is busy the list must not grow, since
    // Finished compares processing_ with the row count.
    if (path.isEmpty() || busy)
        return;
    if (list_->Holds(path)) {
        edit_prompt::Box(this, QStringLiteral("此文件已添加"), kTip);
        return;
    }
    const int n = list_->rowCount();
    if (n >= kMaxVideos) {
        edit_prompt::Box(this, kLimit, kTip);
        return;
    }
    // Any result but 0 keeps the file out of the list.
    if (CheckInputVideo(path, QString()) != 0)
        return;
    list_->Append(path, true);
    remove_->setEnabled(true);
    clear_->setEnabled(true);
    generate_->setEnabled(true);
}

void VideoCover::OnRemove()
{
    if (list_->RemoveSelected())
        Renumber();
}

void VideoCover::OnClear()
{
    list_->setRowCount(0);
    Renumber();
}

void VideoCover::Renumber()
{
    // Removing, clearing and generating need at least one row, so the three buttons follow the row
    // count.
    const bool any = list_->rowCount() > 0;
    remove_->setEnabled(any);
    clear_->setEnabled(any);
    generate_->setEnabled(any);
    list_->Renumber();
}

void VideoCover::RowText(int row, const QString& text)
{
    // Ignores a row outside the list, such as the -1 that processing_ holds before the first
    // batch.
    if (row >= 0 && row < list_->rowCount())
        list_->item(row, 2)->setText(text);
}

// Blanks around the number are dropped: " 12 " gives 12, while "2.5", "-3" and an empty field give
// 0. Reading 64 bits first lets 3000000000 be cut to INT_MAX instead of counting as no number.
int VideoCover::Seconds(const QString& text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok || v < 0)
        return 0;
    // Too many to make a clip of: the engine refuses it.
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

void VideoCover::OnGenerate()
{
    if (list_->rowCount() == 0 || busy)
        return;
    // Every run begins at the first row again, including rows finished in an earlier run, and
    // forgets the names that run wrote.
    processing_ = 0;
    written_.clear();
    for (int i = 0; i < list_->rowCount(); ++i)
        RowText(i, QStringLiteral("0%"));
    Start();
}

void VideoCover::SetControls(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{add_, remove_, clear_, generate_, swap_, head_, tail_,
                                                      headSeconds_, tailSeconds_})
        w->setEnabled(on);
    if (on) {
        // The picture buttons follow the choice of pictures.
        head_->setEnabled(own_->isChecked());
        tail_->setEnabled(own_->isChecked());
        // The loop above switched on the row-dependent buttons too; this sets them back to what
        // the list allows.
        Renumber();
    }
}

void VideoCover::EndBatch()
{
    Edit_Dlg::Finished();
    SetControls(true);
}

// Starts the job for row processing_ alone. It runs again for each further row, so the pictures
// and durations are read anew every time. Both early exits go through EndBatch, because they can
// also occur in the middle of a batch, when the controls are off.
void VideoCover::Start()
{
    // The decoded image, not the path, tells whether a side is used. One picture is enough.
    const bool head = !headImage_.isNull();
    const bool tail = !tailImage_.isNull();
    if (!head && !tail) {
        edit_prompt::Box(this, QStringLiteral("请设置头尾封面!"), kTip);
        EndBatch();
        return;
    }
    auto& cover = Modules().tavEdit_VideoCover;
    if (!cover.Bound()) {
        edit_prompt::Box(this, QStringLiteral("视频编辑模块不可用"), QStringLiteral("异常"));
        EndBatch();
        return;
    }
    const QString video = list_->item(processing_, 1)->text();
    const QString output = FreeOutputName(video, QStringLiteral("_封面"));
    // Kept for Finished, which adds it to the written names when the row succeeds.
    output_ = output;
    Edit_Dlg::Start();
    SetControls(false);
    // A side without a picture is passed as an empty path, though its seconds are still handed
    // over.
    cover(video.toStdString(), head ? headPath_.toStdString() : std::string(), Seconds(headSeconds_->text()),
          tail ? tailPath_.toStdString() : std::string(), Seconds(tailSeconds_->text()), output.toStdString());
}

void VideoCover::SetProgress(int percent)
{
    // Padded to three digits, so 7 shows as "  7%".
    RowText(processing_, QString::asprintf("%3d%%", percent));
}

void VideoCover::ShowError(QString)
{
    // The row tells; the batch goes on.
    error = true;
    Finished();
}

void VideoCover::Finished()
{
    // Must come before processing_ moves on, as the text belongs to the row that has just ended.
    RowText(processing_, HasError() ? QStringLiteral("失败") : QStringLiteral("已完成"));
    if (!HasError())
        written_ << output_;
    if (processing_ + 1 < list_->rowCount()) {
        ++processing_;
        // Ends this row's run in the base class, without EndBatch, so the controls stay off
        // between rows. Start then opens the next run.
        Edit_Dlg::Finished();
        Start();
        return;
    }
    // The controls come back before the closing box, which lists the rows that succeeded; failed
    // ones are told by their row text.
    EndBatch();
    edit_prompt::Box(this, DoneText(QStringLiteral("编辑已完成"), written_), kTip);
}

// Decodes into a local image and writes keptPath and kept only after that worked, so a failure
// leaves the side's previous path and picture intact. An empty path returns false without a box,
// even when tell is set.
bool VideoCover::SetPicture(const QString& path, bool tell, QString* keptPath, QImage* kept)
{
    if (path.isEmpty())
        return false;
    // Read through the file itself: the name is never taken for a resource.
    QFile file(path);
    QImage picture;
    if (file.open(QIODevice::ReadOnly)) {
        QImageReader reader(&file);
        picture = reader.read();
    }
    if (picture.isNull()) {
        if (tell)
            edit_prompt::Box(this, QStringLiteral("无法打开这个图片文件:\n%1").arg(path), kTip);
        return false;
    }
    *keptPath = path;
    *kept = std::move(picture);
    // This helper serves both sides and does not know which one changed, so both views are
    // repainted.
    update();
    headView_->update();
    tailView_->update();
    return true;
}

bool VideoCover::SetHeadPicture(const QString& path, bool tell)
{
    return SetPicture(path, tell, &headPath_, &headImage_);
}

bool VideoCover::SetTailPicture(const QString& path, bool tell)
{
    return SetPicture(path, tell, &tailPath_, &tailImage_);
}

void VideoCover::OnHeadPicture()
{
    // A cancelled choice passes an empty path on, which keeps the current picture.
    SetHeadPicture(
        edit_prompt::ChooseFile(false, QStringLiteral("媒体文件:bmp/jpg/png"), QStringLiteral("*.BMP; *.JPG; *.PNG")));
}

void VideoCover::OnTailPicture()
{
    SetTailPicture(
        edit_prompt::ChooseFile(false, QStringLiteral("媒体文件:bmp/jpg/png"), QStringLiteral("*.BMP; *.JPG; *.PNG")));
}

void VideoCover::OnSwap()
{
    // Path and picture move together: no picture shows that will not be used.
    std::swap(headPath_, tailPath_);
    // The views stay bound to their own member and the contents change places, so a repaint is all
    // they need. The durations are not swapped: they stay with the head and the tail.
    std::swap(headImage_, tailImage_);
    headView_->update();
    tailView_->update();
}

void VideoCover::OnOwnPictures()
{
    head_->setEnabled(true);
    tail_->setEnabled(true);
}

void VideoCover::OnPptImport()
{
    // Single pictures cannot be chosen while the presentation choice is set. The buttons stay off
    // after a cancelled or failed import too, until the own-picture choice is clicked.
    head_->setEnabled(false);
    tail_->setEnabled(false);
    const QString deck =
        edit_prompt::ChooseFile(false, QStringLiteral("媒体文件:ppt/pptx"), QStringLiteral("*.ppt; *.pptx"));
    if (deck.isEmpty())
        return;
    // Created at the first import and kept for later ones.
    if (!slides_)
        slides_ = std::make_unique<SlideExport>();
    QString head, tail;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SlideExport::Result r = slides_->Export(deck, &head, &tail);
    // Restored before any box opens, so that no box shows the wait cursor.
    QApplication::restoreOverrideCursor();
    switch (r) {
    case SlideExport::kDone:
        // Without tell, a slide that is empty or does not load is passed over in silence and that
        // side keeps its earlier picture.
        SetHeadPicture(head, false);
        SetTailPicture(tail, false);
        break;
    case SlideExport::kNoConverter:
        edit_prompt::Box(this, QStringLiteral("没有安装office"), kTip);
        break;
    // A deck without pages shows two boxes, one after the other: the reason, then the general
    // failure.
    case SlideExport::kNoPage:
        edit_prompt::Box(this, QStringLiteral("所选PPT一页都没有，请正确选择！"), kTip);
        edit_prompt::Box(this, QStringLiteral("PPT转换异常"), kTip);
        break;
    case SlideExport::kFailed:
        edit_prompt::Box(this, QStringLiteral("PPT转换异常"), kTip);
        break;
    case SlideExport::kMissing:
        edit_prompt::Box(this, QStringLiteral("PPT不存在"), kTip);
        break;
    }
}
