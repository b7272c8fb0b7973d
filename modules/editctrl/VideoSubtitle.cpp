/*
 * Keeps the subtitles of one recording in a vector that three views follow: the table row for row,
 * the player through a pointer to that same vector, and the strip with the two marks of the
 * current subtitle. Each handler changes the vector first and then refreshes the views. The player
 * reports back through window messages, which set the play caption, move the selection along with
 * playback and, once a file is loaded, empty the list and unlock the buttons. Text typed in the
 * floating editor reaches the vector only through EndEdit, so code that exports, replaces or burns
 * the list calls that first.
 */
#include "VideoSubtitle.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

#include "CDialogFontSet.h"
#include "EditPrompt.h"
#include "Edit_Player.h"
#include "Edit_Player_Wav.h"
#include "ModuleFacade.h"
#include "FindFontFace.h"
#include "ImgButton.h"
#include "PreviewMessages.h"
#include "SubtitleFile.h"
#include "SubtitleText.h"
#include "SubtitleTimeline.h"
#include "VideoPlayer.h"

namespace {
const QString kTip = QStringLiteral("提示");
// In id order: the caption at index 0 belongs to button id 1, so Button(10) is "开始合成".
const char* const kCaptions[12] = {"打开",   "播放",     "前一帧",   "后一帧",   "添加",     "标记头",
                                   "标记尾", "撤销标记", "字体设置", "开始合成", "导入字幕", "导出字幕"};
// Button ids from left to right. Id 10 comes last, so import and export (11 and 12) stand before
// the button that starts the job.
constexpr int kLayoutOrder[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 10};
} // namespace

// Sets up the font that new subtitles get. Size and weight are written after the lookup, so they
// hold whatever FindFontFace leaves in the structure.
VideoSubtitle::VideoSubtitle(QWidget* parent) : Edit_Dlg(kTemplateId, parent, QStringLiteral("视频字幕"))
{
    setObjectName(QStringLiteral("VideoSubtitle"));
    const std::u16string face = u"宋体";
    std::copy(face.begin(), face.end(), font_.lfFaceName);
    FindFontFace(&font_);
    font_.lfHeight = 40;
    font_.lfWidth = 40;
    font_.lfWeight = 400;
}

// The pane is a child widget, deleted by the QWidget base destructor, which runs after subtitles_
// is already gone. The player's pointer to the list is therefore cleared here, while both still
// exist.
VideoSubtitle::~VideoSubtitle()
{
    if (pane_) {
        pane_->CancelLoad();
        pane_->player->subtitles = nullptr;
    }
}

void VideoSubtitle::CreateControls()
{
    // Ids count from 1 while the array counts from 0. Only "打开" starts enabled, because the other
    // handlers need a loaded recording.
    for (int i = 0; i < 12; ++i) {
        buttons_[i] = new QPushButton(QString::fromUtf8(kCaptions[i]), this);
        buttons_[i]->setObjectName(QStringLiteral("c%1").arg(i + 1));
        // In a dialog Qt lets Enter press an auto-default button; with the flag off, Enter typed
        // in the text editor sets off none of these.
        buttons_[i]->setAutoDefault(false);
        buttons_[i]->setEnabled(i == 0);
    }
    connect(Button(1), &QPushButton::clicked, this, [this] { OnOpen(); });
    connect(Button(2), &QPushButton::clicked, this, [this] { OnPlay(); });
    connect(Button(3), &QPushButton::clicked, this, [this] { pane_->StepBack(); });
    connect(Button(4), &QPushButton::clicked, this, [this] { pane_->StepForward(); });
    connect(Button(5), &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(Button(6), &QPushButton::clicked, this, [this] { OnMarkHead(); });
    connect(Button(7), &QPushButton::clicked, this, [this] { OnMarkTail(); });
    connect(Button(8), &QPushButton::clicked, this, [this] { OnUndoMark(); });
    connect(Button(9), &QPushButton::clicked, this, [this] { OnFont(); });
    // The bar is zeroed before it is shown, since a failed run leaves it hidden at 100.
    connect(Button(10), &QPushButton::clicked, this, [this] {
        ProgressBar()->setValue(0);
        ProgressBar()->show();
        Start();
    });
    connect(Button(11), &QPushButton::clicked, this, [this] { ImportSubtitles(); });
    connect(Button(12), &QPushButton::clicked, this, [this] { ExportSubtitles(); });

    list_ = new QTableWidget(0, 4, this);
    list_->setObjectName(QStringLiteral("c13"));
    list_->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("起始时间"), QStringLiteral("结束时间"),
                                      QStringLiteral("字幕内容（双击可以编辑）")});
    const int widths[] = {40, 80, 80, 690};
    for (int c = 0; c < 4; ++c)
        list_->setColumnWidth(c, widths[c]);
    list_->horizontalHeaderItem(3)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list_->verticalHeader()->hide();
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells are never edited in place. EditText lays the one line editor over a cell instead,
    // which lets EndEdit clean and shorten the text before it is stored.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(list_, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (!busy)
            SelectSubtitle(row);
    });
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (!busy)
            EditText(row);
    });

    // One editor serves all rows. It is a child of the window and not of the table, so EditText
    // has to convert the cell's coordinates. The event filter is what notices the loss of focus
    // and stores the text.
    editor_ = new QLineEdit(this);
    editor_->setObjectName(QStringLiteral("c14"));
    editor_->setGeometry(0, 0, 1, 1);
    editor_->hide();
    editor_->setEnabled(false);
    editor_->installEventFilter(this);

    pane_ = new Edit_Player(this);
    pane_->setObjectName(QStringLiteral("pane"));
    pane_->SetParentHwnd(Hwnd());
    pane_->SetBox([this](const QString& text) { edit_prompt::Box(this, text, kTip); });
    pane_->strip->marks.markMode = 1;
    // The player draws the due subtitle; it reads the list on this thread only.
    pane_->player->subtitles = &subtitles_;
    pane_->show();
    Edit_Dlg::CreateControls();
}

// The pane is created after the buttons and the list, so testing it covers them too; the bar is
// tested separately. The controls hang from the bottom edge: at a height of 600 the pane spans 30
// to 400, the buttons start at 405 and the list spans 435 to 589. The lower bound of 1 keeps sizes
// positive in a very small window.
void VideoSubtitle::Layout()
{
    const int w = width();
    const int h = height();
    if (pane_) {
        pane_->setGeometry(10, 30, std::max(1, w - 20), std::max(1, h - 230));
        pane_->Layout();
        for (int i = 0; i < 12; ++i)
            Button(kLayoutOrder[i])->setGeometry(10 + 70 * i, h - 195, 58, 22);
        list_->setGeometry(5, h - 165, std::max(1, w - 10), 154);
        if (ProgressBar())
            ProgressBar()->setGeometry(w - 160, h - 200, 150, 25);
    }
    Edit_Dlg::Layout();
}

// Centres a 950 by 600 window on the whole screen: on 1920 by 1080 it lands at 485, 240. With no
// screen at all it lands at 0, 0.
void VideoSubtitle::Centre()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect r = s ? s->geometry() : QRect(0, 0, 950, 600);
    setGeometry(r.x() + (r.width() - 950) / 2, r.y() + (r.height() - 600) / 2, 950, 600);
    // Called outright because setGeometry sends no resize event when the size stays the same.
    Layout();
}

// Refuses to close while the pane is still loading a file; otherwise the base class decides.
void VideoSubtitle::Close()
{
    if (pane_ && pane_->loading) {
        edit_prompt::Box(this, QStringLiteral("正在解析文件"), kTip);
        return;
    }
    Edit_Dlg::Close();
}

void VideoSubtitle::EnableButtons(std::initializer_list<int> ids, bool on)
{
    for (int id : ids)
        Button(id)->setEnabled(on);
}

int VideoSubtitle::Position() const
{
    return pane_->player->position.load();
}

void VideoSubtitle::OnOpen()
{
    OpenFile(ChooseMp4File());
}

// A refused file leaves the present recording and its subtitles as they are. An accepted one turns
// all buttons off until kStateLoaded arrives in WindowProc, so nothing can work on a half-loaded
// file.
void VideoSubtitle::OpenFile(QString path)
{
    if (CheckInputVideo(path, QString()) != 0)
        return;
    source_ = path;
    for (QPushButton* b : buttons_)
        b->setEnabled(false);
    pane_->Load(path);
}

// The caption of button 2 serves as the play state: "播放" means paused. WindowProc rewrites it on
// the player's own state messages, so a pause that did not come from this button is followed as
// well.
void VideoSubtitle::OnPlay()
{
    pane_->setEnabled(true);
    if (Button(2)->text() == QStringLiteral("播放")) {
        pane_->Resume();
        Button(2)->setText(QStringLiteral("暂停"));
    } else {
        pane_->Pause();
        Button(2)->setText(QStringLiteral("播放"));
    }
}

// Writes one subtitle into its table row. The row must already exist in both the vector and the
// table. Cells are created on first use and reused later, so the alignment is set only once.
void VideoSubtitle::SetRow(int row)
{
    const SubtitleItem& s = subtitles_[row];
    const QString texts[] = {QString::number(row + 1), SubtitleTimeline::TimeText(s.startMs),
                             SubtitleTimeline::TimeText(s.endMs), QString::fromStdString(s.text)};
    for (int c = 0; c < 4; ++c) {
        QTableWidgetItem* item = list_->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            item->setTextAlignment(c < 3 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
            list_->setItem(row, c, item);
        }
        item->setText(texts[c]);
    }
}

// The row count is set first, because SetRow can only place cells in rows that exist. This only
// turns buttons on; callers that may end up with an empty list turn them off themselves.
void VideoSubtitle::RefreshList()
{
    list_->setRowCount(static_cast<int>(subtitles_.size()));
    for (int i = 0; i < static_cast<int>(subtitles_.size()); ++i)
        SetRow(i);
    if (!subtitles_.empty())
        EnableButtons({6, 7, 8, 10, 12}, true);
    pane_->player->update();
}

// Makes subtitle i current and shows its two marks. A negative i just removes the marks, and an i
// past the end is ignored.
void VideoSubtitle::SelectSubtitle(int i)
{
    if (i < 0) {
        pane_->strip->RemoveMark(false);
        return;
    }
    if (i >= static_cast<int>(subtitles_.size()))
        return;
    list_->selectRow(i);
    list_->setFocus();
    const SubtitleItem& s = subtitles_[i];
    // The marks are rebuilt only when the subtitle or its times differ from those last shown.
    // Callers that need a redraw in any case set the shown times to -1 beforehand.
    if (s.startMs != shownStart_ || s.endMs != shownEnd_ || current_ != i) {
        shownStart_ = s.startMs;
        shownEnd_ = s.endMs;
        current_ = i;
        pane_->strip->RemoveMark(false);
        // The strip counts in tenths of a second: a start of 12340 ms becomes mark 123.
        pane_->strip->AddMark(s.startMs / 100);
        pane_->strip->AddMark(s.endMs / 100);
    }
}

// The model item hands the present font and colour to the new subtitle. A refusal text from the
// timeline is shown in a box and gives -1. The new index may be any row, so the whole list is
// refreshed and not just one line.
int VideoSubtitle::AddAt(int t)
{
    SubtitleItem model;
    model.font = font_;
    model.colour = colour_;
    int index = -1;
    const QString refusal = SubtitleTimeline(subtitles_, model).Add(t, durationMs_, &index);
    if (!refusal.isEmpty()) {
        edit_prompt::Box(this, refusal, kTip);
        return -1;
    }
    if (index >= 0) {
        RefreshList();
        SelectSubtitle(index);
    }
    return index;
}

void VideoSubtitle::OnAdd()
{
    const int index = AddAt(Position());
    if (index < 0)
        return;
    EnableButtons({12, 8, 10, 6, 7}, true);
    // Must follow AddAt, whose selection step gives the focus to the table; the editor would lose
    // it again and close at once.
    EditText(index);
}

void VideoSubtitle::MarkHeadAt(int t)
{
    Mark([&](SubtitleTimeline& line) { return line.MarkHead(current_, t); });
}

void VideoSubtitle::MarkTailAt(int t)
{
    Mark([&](SubtitleTimeline& line) { return line.MarkTail(current_, t, durationMs_); });
}

// Shared by both mark buttons. With no current subtitle it does nothing, and a refusal leaves the
// table, marks and preview untouched.
void VideoSubtitle::Mark(const std::function<QString(SubtitleTimeline&)>& mark)
{
    if (current_ < 0 || current_ >= static_cast<int>(subtitles_.size()))
        return;
    SubtitleTimeline line(subtitles_, SubtitleItem());
    const QString refusal = mark(line);
    if (!refusal.isEmpty()) {
        edit_prompt::Box(this, refusal, kTip);
        return;
    }
    SetRow(current_);
    // The changed start or end no longer equals the shown times, so this call redraws the marks
    // although the row stays the same.
    SelectSubtitle(current_);
    pane_->player->update();
}

void VideoSubtitle::OnMarkHead()
{
    MarkHeadAt(Position());
}

void VideoSubtitle::OnMarkTail()
{
    MarkTailAt(Position());
}

// Removes the whole current subtitle, not just one of its marks. The one before it becomes
// current: after removing index 3 that is 2, and after removing 0 it is the new 0. RefreshList
// renumbers the remaining rows.
void VideoSubtitle::OnUndoMark()
{
    const int c = current_;
    if (c < 0 || c >= static_cast<int>(subtitles_.size()))
        return;
    subtitles_.erase(subtitles_.begin() + c);
    list_->removeRow(c);
    current_ = -1;
    // Without this reset, a neighbour with the same times and index would keep the removed marks
    // on the strip.
    shownStart_ = shownEnd_ = -1;
    if (!subtitles_.empty()) {
        RefreshList();
        SelectSubtitle(std::max(c - 1, 0));
    } else {
        pane_->strip->RemoveMark(false);
        EnableButtons({10, 12, 8, 6, 7}, false);
        pane_->player->update();
    }
}

// The dialog works on copies, so cancelling, or choosing a face that FindFontFace cannot find,
// changes nothing. An accepted choice goes to every existing subtitle as well as to later ones.
void VideoSubtitle::OnFont()
{
    LOGFONTW font = font_;
    COLORREF colour = colour_;
    CDialogFontSet dlg(this);
    dlg.SetFont(&font, &colour);
    dlg.Initialise();
    if (dlg.exec() == 1) {
        if (!FindFontFace(&font)) {
            edit_prompt::Box(this, QStringLiteral("字体检查出错，请更换字体"), QString());
        } else {
            font_ = font;
            colour_ = colour;
            for (SubtitleItem& s : subtitles_) {
                s.font = font_;
                s.colour = colour_;
            }
            pane_->player->update();
        }
    }
    NameReportWindow();
}

void VideoSubtitle::EditText(int row)
{
    if (row < 0 || row >= list_->rowCount())
        return;
    // A value of 0 or more means an edit is open. WindowProc then leaves the selection alone,
    // because SelectSubtitle would move the focus and so end the edit.
    editedRow_ = row;
    const QRect cell = list_->visualRect(list_->model()->index(row, 3));
    const QPoint at = list_->viewport()->mapTo(this, cell.topLeft()) + QPoint(2, 1);
    editor_->setGeometry(QRect(at, cell.size()));
    editor_->setText(list_->item(row, 3)->text());
    editor_->setEnabled(true);
    editor_->show();
    editor_->raise();
    editor_->setFocus();
    editor_->end(false);
}

// Stores the typed text and closes the editor. It does nothing when no edit is open, so any
// handler may call it first.
void VideoSubtitle::EndEdit()
{
    if (editedRow_ < 0)
        return;
    const int row = editedRow_;
    // Cleared before the editor is hidden: hiding a focused widget sends FocusOut, which comes
    // back here through eventFilter and must find nothing left to do.
    editedRow_ = -1;
    QString text = editor_->text();
    // A subtitle is one line.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    // The "\r\n" pair is replaced first, so such a line end becomes one space and not two.
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    text = subtitle_text::Clean(text);
    const bool tooLong = text.size() > subtitle_text::kMaxChars;
    // Taken before the cut, so the message quotes from the text as it was typed.
    const QString quoted = subtitle_text::Quote(text);
    // A character outside the basic plane takes two QChars. If the last one kept is the first half
    // of such a pair, the cut moves one back so that no half character remains.
    if (tooLong)
        text.truncate(text.at(subtitle_text::kMaxChars - 1).isHighSurrogate() ? subtitle_text::kMaxChars - 1
                                                                              : subtitle_text::kMaxChars);
    editor_->hide();
    editor_->setEnabled(false);
    if (row < static_cast<int>(subtitles_.size())) {
        subtitles_[row].text = text.toStdString();
        SetRow(row);
    }
    pane_->player->update();
    // Shown last, when the text is stored and the editor closed, because events keep running while
    // the box is open.
    if (tooLong)
        edit_prompt::Box(this,
                         QStringLiteral("第%1条字幕超过%2个字，只保留前%2个字\n%3")
                             .arg(QString::number(row + 1), QString::number(subtitle_text::kMaxChars), quoted),
                         kTip);
}

// The event is passed on in any case, so the line edit still handles its own loss of focus.
bool VideoSubtitle::eventFilter(QObject* o, QEvent* e)
{
    if (o == editor_ && e->type() == QEvent::FocusOut)
        EndEdit();
    return Edit_Dlg::eventFilter(o, e);
}

void VideoSubtitle::ExportSubtitles()
{
    if (list_->rowCount() == 0) {
        edit_prompt::Box(this, QStringLiteral("请添加字幕"), kTip);
        return;
    }
    // Brings text still being typed into the exported file.
    EndEdit();
    const QString name = subtitle_file::ExportName(source_);
    const QString failure = subtitle_file::Write(name, subtitles_);
    if (failure.isEmpty())
        edit_prompt::Box(this, QStringLiteral("字幕已保存"), kTip);
    else
        edit_prompt::Box(this, QStringLiteral("字幕保存失败：%1\n%2").arg(failure, name), kTip);
}

// Reads into a separate vector, so a cancelled choice or a refused file leaves the present list
// alone. The imported subtitles take the current font and colour from the model.
void VideoSubtitle::ImportSubtitles()
{
    if (list_->rowCount() > 0 && edit_prompt::Box(this, QStringLiteral("直接导入会清空当前列表的数据，是否继续？"),
                                                  kTip, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    const QString path = edit_prompt::ChooseFile(false, QStringLiteral("TXT Files(*.txt)"), QStringLiteral("*.txt"));
    if (path.isEmpty())
        return;
    SubtitleItem model;
    model.font = font_;
    model.colour = colour_;
    std::vector<SubtitleItem> read;
    const QString refusal = subtitle_file::Read(path, model, &read);
    if (!refusal.isEmpty()) {
        edit_prompt::Box(this, refusal, kTip);
        return;
    }
    // Has to come before the swap; a later EndEdit would write the old text into the new subtitle
    // with the same row number.
    EndEdit();
    subtitles_ = std::move(read);
    list_->setRowCount(0);
    current_ = -1;
    shownStart_ = shownEnd_ = -1;
    RefreshList();
    if (subtitles_.empty()) {
        pane_->strip->RemoveMark(false);
        EnableButtons({10, 12, 8, 6, 7}, false);
    }
}

// Handles the player's state message, with the state in wp, and passes the rest to the base class.
plat::LRESULT VideoSubtitle::WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp)
{
    if (msg != WM_EDITPLAYER_STATE)
        return Edit_Dlg::WindowProc(msg, wp, lp);
    switch (static_cast<int>(wp)) {
    case kStatePaused:
        Button(2)->setText(QStringLiteral("播放"));
        break;
    case kStatePlaying:
        Button(2)->setText(QStringLiteral("暂停"));
        break;
    // Here lp is the position in ms. Both ends count and the first match wins: with 0-2000 and
    // 2000-4000, position 2000 selects the first. In a gap the selection stays where it was.
    case kStatePosition:
        for (int i = 0; i < static_cast<int>(subtitles_.size()); ++i)
            if (subtitles_[i].startMs <= lp && lp <= subtitles_[i].endMs) {
                if (i != current_ && editedRow_ < 0)
                    SelectSubtitle(i);
                break;
            }
        break;
    case kStateLoaded:
        pane_->strip->RemoveMark(false);
        durationMs_ = pane_->player->DurationMs();
        // The open edit is closed while its row still exists; afterwards the old recording's
        // subtitles go.
        EndEdit();
        subtitles_.clear();
        list_->setRowCount(0);
        current_ = -1;
        shownStart_ = shownEnd_ = -1;
        // Buttons 6, 7, 8, 10 and 12 stay off until there is a subtitle to work on.
        EnableButtons({1, 2, 3, 4, 5, 9, 11}, true);
        if (MaxButton() && MaxButton()->state == 0)
            ToggleMaximise();
        Button(2)->setText(QStringLiteral("播放"));
        pane_->update();
        break;
    default:
        break;
    }
    return 0;
}

// Takes in the open edit, fixes the output name for the closing message and locks the buttons
// before the engine gets the list.
void VideoSubtitle::Start()
{
    EndEdit();
    const QString output = FreeOutputName(source_, QStringLiteral("_字幕"));
    output_ = output;
    Edit_Dlg::Start();
    for (QPushButton* b : buttons_)
        b->setEnabled(false);
    if (Modules().tavEdit_VideoSubtitle.Bound())
        Modules().tavEdit_VideoSubtitle(source_.toStdString(), subtitles_, output.toStdString());
    else
        ShowError(QStringLiteral("视频编辑模块不可用"));
}

// After an error the same buttons return as after loading, plus those that need a subtitle if
// there are any. After success the window closes once the message is dismissed.
void VideoSubtitle::Finished()
{
    ProgressBar()->setValue(100);
    Edit_Dlg::Finished();
    if (HasError()) {
        // The subtitles stay for another try or an export.
        ProgressBar()->hide();
        EnableButtons({1, 2, 3, 4, 5, 9, 11}, true);
        if (!subtitles_.empty())
            EnableButtons({6, 7, 8, 10, 12}, true);
        return;
    }
    edit_prompt::Box(this, DoneText(QStringLiteral("视频字幕制作已完成"), {output_}), kTip);
    Close();
}
