/*
 * Runs the recording panel: it turns clicks and typed sizes into messages to the toolbar window
 * and drives the sound recorder for the level meter and test recordings. LoadOptions fills the
 * controls from the stored options, ShowPanel starts metering, and HidePanel and CloseDlg stop it
 * and write the options back. One recorder serves both uses: with a null name it only feeds the
 * meter, with testFile's name it writes a test. The text on the first push button tells which of
 * the two is on.
 */
#include "ThiDlg_Record.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QIntValidator>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QUrl>

#include "ConfigSection.h"
#include "ModuleFacade.h"
#include "FileDialogs.h"
#include "ImgButton.h"
#include "PathUtil.h"
#include "RecordPanelCodes.h"
#include "RecordPrompt.h"
#include "RecordStates.h"
#include "RecordTargets.h"
#include "Skin.h"
#include "SysMessages.h"
#include "ThiDlg_Record_Set.h"
#include "ThiDlg_Twinkle.h"
#include "sound/PulseCapture.h"

namespace {
// The index of each text is the audio type passed to the recorder, so the order must follow the
// tav_record constants.
const char16_t* const kSources[tav_record::kAudioSourceCount] = {u"麦克风", u"扬声器", u"两者同时"};
// These two texts are also the state of the test button. The first push-button text in the
// constructor must stay equal to kTestText, or TestRecord and OnSourceChange match neither branch.
const QString kTestText = QStringLiteral("试录");
const QString kStopText = QStringLiteral("停止");

// Looks up the text rather than the list index, because without a microphone the list has a single
// entry, the speaker, at index 0. No match, as with no selection, gives -1.
int SourceType(const QString& text)
{
    for (int i = tav_record::kMicrophone; i < tav_record::kAudioSourceCount; ++i)
        if (text == QString::fromUtf16(kSources[i]))
            return i;
    return -1;
}
} // namespace

ThiDlg_Record::ThiDlg_Record(ModuleFacade& modules, plat::HWND toolbar)
    : B_Dlg(nullptr, QStringLiteral("录课")), microphoneCount(&plat::MicrophoneCount), modules_(modules),
      toolbar_(toolbar)
{
    setWindowFlag(Qt::Tool);
    if (pThiDlgSkin)
        background = QImage(pThiDlgSkin->Record_Bg);
    // The window is 2 wider and 25 higher than the picture, which paintEvent draws at (1, 24).
    // Without a picture on a 1920x1080 screen it is 482 by 185, at x = 1920 - 150 - 482 = 1288 and
    // y = 1080 - 100 - 185 = 795.
    const QSize bg = background.isNull() ? QSize(480, 160) : background.size();
    const QSize screen = PrimaryScreenSize();
    const int w = bg.width() + 2;
    const int h = bg.height() + 25;
    MoveWindow(screen.width() - 150 - w, screen.height() - 100 - h, w, h);
    if (pThiDlgSkin)
        ShowCloseButton(pThiDlgSkin->TitleClose);

    // Ids follow from the order: pictures are 1 to 5 and push buttons 6 to 8, as OnButton and
    // PushButton expect.
    const QPoint imagePos[5] = {{15, 65}, {72, 65}, {199, 65}, {442, 35}, {442, 65}};
    for (int i = 0; i < 5; ++i) {
        auto* b = new ImgButton(this, i + 1);
        if (pThiDlgSkin) {
            const QString pics[5] = {pThiDlgSkin->Record_Full, pThiDlgSkin->Record_Area, pThiDlgSkin->Record_Audio,
                                     pThiDlgSkin->Record_Set, pThiDlgSkin->Record_Start};
            b->SetImages(pics[i], i == 2 ? pThiDlgSkin->Record_AudioDisable : QString(), {});
        }
        const QSize s = b->Image().isNull() ? QSize(30, 30) : b->Image().size();
        b->setGeometry(QRect(imagePos[i], s));
        connect(b, &QAbstractButton::clicked, this, [this, i]() { OnButton(i + 1); });
        images_[i] = b;
    }
    const char16_t* pushText[3] = {u"试录", u"播放", u"保存"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf16(pushText[i]), this);
        b->setGeometry(380, 63 + 24 * i, 40, 22);
        b->setVisible(i == 0);
        connect(b, &QPushButton::clicked, this, [this, i]() { OnButton(i + 6); });
        push_[i] = b;
    }
    width_ = new QLineEdit(QStringLiteral("1920"), this);
    width_->setGeometry(143, 65, 36, 20);
    height_ = new QLineEdit(QStringLiteral("1080"), this);
    height_->setGeometry(143, 86, 36, 20);
    for (QLineEdit* f : {width_, height_})
        f->setValidator(new QIntValidator(0, 99999, f));
    // Connected after the first texts are set, so building the panel sends no sizes. textChanged
    // also fires for setText, so a change made by SetSizeFields reaches the toolbar as typing
    // does.
    connect(width_, &QLineEdit::textChanged, this, [this]() { OnSizeChange(true); });
    connect(height_, &QLineEdit::textChanged, this, [this]() { OnSizeChange(false); });
    source_ = new QComboBox(this);
    source_->setGeometry(295, 64, 75, 18);
    for (const char16_t* s : kSources)
        source_->addItem(QString::fromUtf16(s));
    // activated fires only on the user's choice, so filling the list in LoadOptions does not
    // restart the recorder.
    connect(source_, &QComboBox::activated, this, [this]() { OnSourceChange(); });
    volume_ = new QSlider(Qt::Horizontal, this);
    volume_->setGeometry(290, 92, 87, 15);
    volume_->setRange(1, 100);
    volume_->setValue(100);
    connect(volume_, &QSlider::valueChanged, this, [this](int v) {
        audio_volume = v;
        modules_.tavRecord_SetVolume(v);
    });
    level_ = new QProgressBar(this);
    level_->setGeometry(270, 113, 105, 15);
    level_->setRange(0, 100);
    level_->setValue(0);
    level_->setTextVisible(false);
    connect(&meter_, &QTimer::timeout, this, [this]() {
        if (modules_.tavRecord_GetSoundSize.Bound())
            level_->setValue(modules_.tavRecord_GetSoundSize());
    });
}

void ThiDlg_Record::Send(record_panel::Code code, plat::LPARAM lp)
{
    plat::SendMessage(toolbar_, WM_RECORD_PANEL, code, lp);
}

// The message carries a pointer to a local string: the receiver must read it during the call and
// not keep it.
void ThiDlg_Record::SendSource()
{
    QString text = source_->currentText();
    Send(record_panel::Source, reinterpret_cast<plat::LPARAM>(&text));
}

void ThiDlg_Record::LoadOptions()
{
    RecordOptions o;
    RecordSection.ReadRecordOptions(o);
    optionsLoaded = true;
    main = o.main;
    fps = o.fps;
    zoom = o.zoom;
    audiotype = o.audiotype;
    audio_enable = o.audio_enable;
    audio_volume = o.audio_volume;
    images_[2]->SetImage(images_[2]->Path(audio_enable ? 0 : 1));
    images_[2]->state = audio_enable ? 0 : 1;
    source_->clear();
    if (microphoneCount && microphoneCount() > 0) {
        for (const char16_t* s : kSources)
            source_->addItem(QString::fromUtf16(s));
        // A stored type outside the list selects nothing; audiotype keeps its value until the user
        // picks a source.
        source_->setCurrentIndex(
            audiotype >= tav_record::kMicrophone && audiotype < tav_record::kAudioSourceCount ? audiotype : -1);
    } else {
        // Only what there is to record: the speaker's sound.
        source_->addItem(QString::fromUtf16(kSources[tav_record::kSystemSound]));
        source_->setCurrentIndex(0);
        audiotype = tav_record::kSystemSound;
        record_prompt::Box(this, QStringLiteral("未检测到麦克风连接，当前只能使用扬声器录音！"),
                           QStringLiteral("提示"));
    }
    volume_->setValue(audio_volume);
    // The slider emits nothing if its value did not change, so the volume is passed on here as
    // well.
    modules_.tavRecord_SetVolume(audio_volume);
    const QSize screen = PrimaryScreenSize();
    const RECT r{RecordSection.ReadInt(QStringLiteral("rect_left"), 0),
                 RecordSection.ReadInt(QStringLiteral("rect_top"), 0),
                 RecordSection.ReadInt(QStringLiteral("rect_right"), 0),
                 RecordSection.ReadInt(QStringLiteral("rect_bottom"), 0)};
    // Unset values give a width of 0 and so full screen. A stored 100, 100, 1380, 820 on a
    // 1920x1080 screen fills the fields with 1280 and 720.
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (w > 0 && h > 0 && r.right <= screen.width() && r.bottom <= screen.height())
        SetSizeFields(w, h);
    else
        Send(record_panel::Button, record_panel::FullScreen);
}

// Stops meter and recorder in both cases, so a call on a panel already shown starts afresh.
// ShowPanel(false) hides without writing the options, unlike HidePanel.
void ThiDlg_Record::ShowPanel(bool showIt)
{
    meter_.stop();
    modules_.tavRecord_Audio_SetState(tav_record::kStop);
    if (!showIt) {
        hide();
        return;
    }
    meter_.start(50);
    SendSource();
    modules_.tavRecord_SetName(nullptr);
    modules_.tavRecord_Audio_SetState(tav_record::kStart);
    show();
}

void ThiDlg_Record::WriteOptions() const
{
    RecordSection.WriteRecordOptions(main, fps, zoom, audiotype, audio_enable, audio_volume);
}

void ThiDlg_Record::HidePanel()
{
    meter_.stop();
    modules_.tavRecord_Audio_SetState(tav_record::kStop);
    hide();
    WriteOptions();
}

void ThiDlg_Record::SetSizeFields(int w, int h)
{
    width_->setText(QString::number(w));
    height_->setText(QString::number(h));
}

void ThiDlg_Record::CloseDlg()
{
    Send(record_panel::Button, record_panel::Closed);
    WriteOptions();
    meter_.stop();
    modules_.tavRecord_Audio_SetState(tav_record::kStop);
    hide();
}

void ThiDlg_Record::OnButton(int id)
{
    switch (id) {
    case 1:
        Send(record_panel::Button, record_panel::FullScreen);
        break;
    case 2:
        // The panel is out of the way while the area is picked. show() rather than ShowPanel
        // brings it back, so meter and recorder are not restarted.
        hide();
        Send(record_panel::Button, record_panel::PickArea);
        show();
        break;
    case 3:
        ToggleSound();
        break;
    case 4:
        OpenOptions();
        break;
    case 5:
        Send(record_panel::Button, record_panel::Start);
        break;
    case 6:
        TestRecord();
        break;
    case 7:
        PlayTest();
        break;
    case 8:
        SaveTest();
        break;
    default:
        break;
    }
}

void ThiDlg_Record::ToggleSound()
{
    audio_enable = !audio_enable;
    images_[2]->SetImage(images_[2]->Path(audio_enable ? 0 : 1));
    images_[2]->state = audio_enable ? 0 : 1;
    images_[2]->update();
}

void ThiDlg_Record::OpenOptions()
{
    ThiDlg_Record_Set dlg(main, fps, zoom);
    dlg.exec();
    main = dlg.main;
    fps = dlg.fps;
    zoom = dlg.zoom;
    modules_.tavRecord_SetHwnd(toolbar_, tav_record::kExtra,
                               main ? tav_record::kExtraShown : tav_record::kExtraLeftOut);
    modules_.tavRecord_SetFps(fps);
    // The zoom time in seconds becomes a number of frames: 10 frames per second and 2 s give 20.
    modules_.tavRecord_SetZoomFrames(fps * zoom);
}

// Stops the sound-only recorder, which writes the raw test file, and turns
// it into the test file at the chosen volume.
void ThiDlg_Record::FinishTestPart()
{
    // Stopping comes first so that nothing more is written to the raw file while it is read. The
    // result needs a name of its own, which testFile then takes; callers restart the recorder.
    modules_.tavRecord_Audio_SetState(tav_record::kStop);
    const QString second = GetTempDir() + NewGuidString() + QStringLiteral(".wav");
    modules_.tavEdit_AudioZoom(testFile.toStdString(), audio_volume, second.toStdString());
    QFile::remove(testFile);
    testFile = second;
}

void ThiDlg_Record::TestRecord()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (push_[0]->text() == kTestText) {
        testFile = GetTempDir() + NewGuidString() + QStringLiteral(".wav");
        modules_.tavRecord_SetName(testFile.toStdString().c_str());
        push_[0]->setText(kStopText);
        push_[1]->hide();
        push_[2]->hide();
    } else if (push_[0]->text() == kStopText) {
        FinishTestPart();
        SendSource();
        modules_.tavRecord_SetName(nullptr);
        modules_.tavRecord_Audio_SetState(tav_record::kStart);
        push_[1]->show();
        push_[2]->show();
        push_[0]->setText(kTestText);
    }
    QApplication::restoreOverrideCursor();
}

void ThiDlg_Record::PlayTest()
{
    if (testFile.isEmpty() || !QFile::exists(testFile))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(testFile));
}

void ThiDlg_Record::SaveTest()
{
    if (testFile.isEmpty() || !QFile::exists(testFile))
        return;
    const QString path = SaveFileDlg(QStringLiteral("音频"), QStringLiteral("*.wav"));
    if (path.isEmpty())
        return;
    // QFile::copy does not overwrite, so an existing file at the chosen path has to go first.
    QFile::remove(path);
    QFile::copy(testFile, path);
}

// The recorder is stopped around a change of type. During a test the part so far goes through
// FinishTestPart, and the recorder starts again with the converted file's name instead of null.
void ThiDlg_Record::OnSourceChange()
{
    const int type = SourceType(source_->currentText());
    if (type >= 0)
        audiotype = type;
    if (push_[0]->text() == kTestText) {
        modules_.tavRecord_Audio_SetState(tav_record::kStop);
        modules_.tavRecord_SetAudioType(audiotype);
        modules_.tavRecord_SetName(nullptr);
        modules_.tavRecord_Audio_SetState(tav_record::kStart);
    } else if (push_[0]->text() == kStopText) {
        FinishTestPart();
        modules_.tavRecord_SetAudioType(audiotype);
        modules_.tavRecord_SetName(testFile.toStdString().c_str());
        modules_.tavRecord_Audio_SetState(tav_record::kStart);
    }
}

// Sends -1 for an empty or unreadable field and the screen's size for anything larger: 2500 typed
// as the width on a 1920 wide screen puts 1920 into the field and sends 1920.
void ThiDlg_Record::OnSizeChange(bool isWidth)
{
    QLineEdit* field = isWidth ? width_ : height_;
    bool ok = false;
    int value = field->text().toInt(&ok);
    if (!ok)
        value = -1;
    const QSize screen = PrimaryScreenSize();
    const int limit = isWidth ? screen.width() : screen.height();
    if (value > limit) {
        value = limit;
        // Without the blocker the corrected text would call this method again and send the value
        // twice.
        const QSignalBlocker block(field);
        field->setText(QString::number(limit));
    }
    Send(isWidth ? record_panel::Width : record_panel::Height, value);
}

void ThiDlg_Record::paintEvent(QPaintEvent* e)
{
    B_Dlg::paintEvent(e);
    if (background.isNull())
        return;
    QPainter p(this);
    p.drawImage(1, 24, background);
}
