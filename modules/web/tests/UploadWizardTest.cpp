/*
 * Takes the upload wizard through its four pages against a test service, from the choice of a
 * video to the QR code of the share address, and checks the file dialogs and the helpers behind
 * the lists and the class grid. Start runs the service, if wanted with faults for named requests,
 * writes the settings and logs in; it comes before the sheet because opening one already fetches
 * the upload details. Uploads go on in the background, so tests use WaitUntil before they read a
 * result. Prompts records the boxes and supplies the answers to questions and file dialogs.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <signal.h>
#include <unistd.h>

#include <json/reader.h>

#include "ImgStatic.h"
#include "IniUser.h"
#include "PathUtil.h"
#include "QrPicture.h"
#include "SessionEnd.h"
#include "TestService.h"
#include "UploadDlg.h"
#include "UploadFormDlg.h"
#include "UploadPubDlg.h"
#include "UploadShareDlg.h"
#include "WebPrompt.h"
#include "WebTestKit.h"
#include "process/TermSignal.h"

namespace {
// A file that cannot be opened reads as empty, so a comparison with expected content fails instead
// of crashing.
QByteArray Read(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

class UploadWizardTest : public ::testing::Test {
protected:
    // May be called again within a test: the new service is built before the old one is destroyed,
    // and WriteSettings then points the client at the new one.
    void Start(const QStringList& args = {})
    {
        TestApp();
        svc = std::make_unique<TestService>(args);
        ASSERT_TRUE(svc->Started());
        svc->WriteSettings();
        IniUser user;
        // With school id 1 the second page offers the service's own lists; id 0 would give the
        // built-in ones.
        user.SetSchId(QStringLiteral("1"));
        user.SetAccessToken(ApiClient().Login("teacher", "secret", "05").GetDataString("access_token"));
    }
    void TearDown() override { IniUser().SetAccessToken(QString()); }
    std::unique_ptr<TestService> svc;
    Prompts prompts;
    QTemporaryDir dir;
};
} // namespace

TEST_F(UploadWizardTest, EveryPageToTheQrCode)
{
    Start();
    const QString clip = MakeClip(dir.path(), "第一课.mp4");
    UploadSheet sheet;
    // A path set before the sheet is shown starts the upload without a click, so page 1 is busy
    // right after show().
    sheet.SetVideoPath(clip);
    sheet.show();
    UploadDlg* p1 = sheet.Page1();
    EXPECT_TRUE(p1->Busy());
    EXPECT_FALSE(p1->CoverButton()->isEnabled());
    sheet.Next();
    EXPECT_EQ(prompts.boxes, QStringList{"正在上传文件中..."});
    EXPECT_EQ(sheet.ActiveIndex(), 0);
    ASSERT_TRUE(test_support::WaitUntil([&] { return !p1->Busy(); }, 20000));
    // The percent text can lag behind the end of the upload, so it is waited for separately.
    EXPECT_TRUE(test_support::WaitUntil([&] { return p1->PercentText()->text() == "100%"; }, 20000));
    EXPECT_TRUE(p1->FileId().startsWith("F-"));
    EXPECT_EQ(p1->ThumbSmall(), svc->Base() + "/picture/thumb-small.jpg");
    EXPECT_EQ(p1->Cover()->imagePath, p1->CoverFile());
    EXPECT_EQ(QImage(p1->CoverFile()).size(), QSize(250, 140));
    const Json::Value stored = svc->Last("/store");
    // The content is checked twice: the hash recorded by the service against that of the clip,
    // then the stored copy byte for byte.
    EXPECT_EQ(stored["sha256"].asString(),
              QCryptographicHash::hash(Read(clip), QCryptographicHash::Sha256).toHex().toStdString());
    EXPECT_EQ(Read(svc->DataDir() + "/store/" + QString::fromStdString(stored["stored"].asString())), Read(clip));

    // Page 2: the service's lists for school id 1, the last choices selected.
    sheet.Next();
    ASSERT_EQ(sheet.ActiveIndex(), 1);
    UploadFormDlg* p2 = sheet.Page2();
    // Title and description both start as the file name without its .mp4 ending.
    EXPECT_EQ(p2->Title(), "第一课");
    EXPECT_EQ(p2->Description(), "第一课");
    EXPECT_EQ(p2->GradeBox()->count(), 3);
    EXPECT_EQ(p2->Grade(), "高二");
    EXPECT_EQ(p2->SubjectBox()->itemText(0), "校本课程");
    EXPECT_EQ(p2->Subject(), "数学");
    EXPECT_EQ(p2->Booklet(), "下册");
    // The quotes and the line break are there to test the escaping in the JSON body that page 3
    // sends.
    p2->TitleEdit()->setText("我的\"标题\"");
    p2->DescriptionEdit()->setPlainText("两行\n简介");

    // Page 3, and back: typed text stays.
    sheet.Next();
    ASSERT_EQ(sheet.ActiveIndex(), 2);
    EXPECT_EQ(sheet.NextButton()->text(), "提交(N) >");
    sheet.Back();
    EXPECT_EQ(p2->Title(), "我的\"标题\"");
    sheet.Next();
    UploadPubDlg* p3 = sheet.Page3();
    EXPECT_TRUE(p3->SchoolBox()->isHidden());
    EXPECT_EQ(p3->AllClassesBox()->y(), 55);
    EXPECT_TRUE(p3->PlatformBox()->isChecked());
    ASSERT_EQ(p3->ClassBoxes().size(), 3u);
    // Boxes are 125 wide and 135 apart, so they start at x 30, 165 and 300. The row begins 30
    // below its "all" box (55 + 30 = 85) and ends at 115; the group box follows at 125 and its own
    // row again 30 lower, at 155.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(p3->ClassBoxes()[i]->geometry(), QRect(30 + 135 * i, 85, 125, 30));
    EXPECT_TRUE(p3->ClassBoxes()[0]->isChecked());
    ASSERT_EQ(p3->GroupBoxes().size(), 1u);
    EXPECT_EQ(p3->AllGroupsBox()->y(), 125);
    EXPECT_EQ(p3->GroupBoxes()[0]->geometry(), QRect(30, 155, 125, 30));
    // The first class is already checked, so the request must now name the first and the third.
    p3->ClassBoxes()[2]->setChecked(true);

    sheet.Next();
    ASSERT_EQ(sheet.ActiveIndex(), 3);
    const std::string body = svc->Last("/service/tav/savevideo")["body"].asString();
    Json::Value v;
    ASSERT_TRUE(Json::Reader().parse(body, v)) << body;
    const char* order[] = {"public", "fileid",  "thumblarge", "thumbsmall",  "fromclient", "reskinddesc",
                           "title",  "resdesc", "gradedesc",  "subjectdesc", "bookletdesc"};
    // The order is checked in the raw text because a parsed Json::Value keeps its members sorted
    // by name. Each key must lie further on than the one before; "public" is found at 1, just
    // behind the opening brace, which already exceeds the starting 0.
    size_t at = 0;
    for (const char* key : order) {
        const size_t found = body.find(std::string("\"") + key + "\":");
        ASSERT_NE(found, std::string::npos) << key;
        EXPECT_GT(found, at) << key;
        at = found;
    }
    // A class id may be a number or a string and must keep its JSON type: 12 goes out without
    // quotes, "c-7" with them. The school box is hidden and counts as "0".
    EXPECT_EQ(body.substr(0, body.find("\"fileid\"")),
              R"({"public":{"platform":"1","school":"0","class":[12,"c-7"],"group":[]},)");
    EXPECT_EQ(v["fileid"].asString(), p1->FileId().toStdString());
    EXPECT_EQ(v["thumblarge"].asString(), svc->Base().toStdString() + "/picture/thumb-big.jpg");
    EXPECT_EQ(v["fromclient"].asString(), "05");
    EXPECT_EQ(v["reskinddesc"].asString(), "");
    EXPECT_EQ(v["title"].asString(), "我的\"标题\"");
    EXPECT_EQ(v["resdesc"].asString(), "两行\n简介");
    EXPECT_EQ(v["gradedesc"].asString(), "高二");

    // Page 4: the QR code of the share address, saved as PNG and copied.
    EXPECT_EQ(sheet.CancelButton()->text(), "关闭");
    EXPECT_FALSE(sheet.NextButton()->isVisible());
    EXPECT_FALSE(sheet.BackButton()->isVisible());
    // The share address is encoded again here, so the saved and the copied picture are compared
    // with modules made by the test itself.
    const QrModules qr = EncodeQr(p3->ShareUrl());
    EXPECT_TRUE(PictureShowsQr(QImage(UploadShareDlg::QrFile()), qr));
    prompts.fileAnswer = dir.path() + "/二维码.png";
    // The target already exists with other content, so SaveQr has to replace it; the file must
    // then begin with the PNG signature.
    QFile old(prompts.fileAnswer);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    sheet.Page4()->SaveQr();
    EXPECT_TRUE(Read(prompts.fileAnswer).startsWith("\x89PNG"));
    EXPECT_TRUE(PictureShowsQr(QImage(prompts.fileAnswer), qr));
    prompts.boxes.clear();
    sheet.Page4()->CopyQr();
    // The second copy has to succeed while the clipboard still holds the first picture.
    sheet.Page4()->CopyQr();
    EXPECT_EQ(prompts.boxes, (QStringList{"二维码已复制到剪贴板", "二维码已复制到剪贴板"}));
    EXPECT_TRUE(PictureShowsQr(QGuiApplication::clipboard()->image(), qr));
    sheet.Page4()->Preview();
    ASSERT_EQ(prompts.opened.size(), 1u);
    EXPECT_EQ(prompts.opened[0].path(), "/system/login/tavredirect");
    EXPECT_NE(svc->Last("/service/tav/redirectparam")["body"].asString().find(R"("type":"01","code":"R)"),
              std::string::npos);
    prompts.boxes.clear();
    // Once the video is submitted there is nothing left to cancel, so closing asks no question.
    sheet.reject();
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_FALSE(sheet.isVisible());
}

TEST_F(UploadWizardTest, FirstPageRules)
{
    Start({"--fault", "videosignature2=status500"});
    UploadSheet sheet;
    sheet.show();
    UploadDlg* p1 = sheet.Page1();
    sheet.Next();
    EXPECT_EQ(prompts.boxes, QStringList{"请上传文件"});

    // Picking nothing enables the cover button and starts nothing.
    prompts.boxes.clear();
    // No file answer has been set yet, which stands for a file dialog closed without a choice.
    p1->PickFile();
    EXPECT_TRUE(p1->CoverButton()->isEnabled());
    EXPECT_FALSE(p1->Busy());
    EXPECT_EQ(prompts.fileFilters.last(), "MP4 Files(*.mp4)");

    // Drops: only .mp4 names, any case; a missing file sends nothing.
    p1->DropFile(dir.path() + "/clip.mov");
    // The ending passes in capitals, so this name gets as far as the attempt to read the file and
    // ends there, before a signature is requested.
    p1->DropFile(dir.path() + "/missing.MP4");
    EXPECT_EQ(prompts.boxes, (QStringList{"拖入文件的格式不正确\n可以拖入的格式有:.mp4",
                                          "无法读取视频文件：" + dir.path() + "/missing.MP4"}));
    EXPECT_EQ(svc->Count("/service/upload/videosignature2"), 0u);
    prompts.boxes.clear();
    p1->DropFile(MakeClip(dir.path(), "CLIP.MP4"));
    EXPECT_TRUE(p1->Busy());
    ASSERT_TRUE(test_support::WaitUntil([&] { return !p1->Busy(); }, 20000));
    EXPECT_EQ(prompts.boxes, QStringList{"网络错误，错误代码: 500"});
    // The bar stays at the step that failed: the signature request leaves it at 20 and does not
    // set it back to 0.
    EXPECT_EQ(p1->Progress(), 20);
    EXPECT_TRUE(test_support::WaitUntil([&] { return p1->PercentText()->text() == "20%"; }, 2000));
    prompts.boxes.clear();
    sheet.Next();
    // A failed upload counts as no file, so Next answers just as it did before the drop.
    EXPECT_EQ(prompts.boxes, QStringList{"请上传文件"});
    EXPECT_EQ(sheet.ActiveIndex(), 0);

    // Leaving asks first; Cancel keeps the wizard.
    prompts.boxes.clear();
    prompts.answer = QMessageBox::Cancel;
    sheet.reject();
    EXPECT_EQ(prompts.boxes, QStringList{"确定要取消上传吗？"});
    EXPECT_TRUE(sheet.isVisible());
}

// Upload details that failed at open are fetched again by Next.
TEST_F(UploadWizardTest, DetailsFetchedAgain)
{
    Start({"--fault", "uploaddetail=status500"});
    UploadSheet sheet;
    sheet.show();
    EXPECT_EQ(svc->Count("/service/tav/uploaddetail"), 1u);
    sheet.Next();
    EXPECT_EQ(svc->Count("/service/tav/uploaddetail"), 2u);
    // Two requests failed but there is one box: the fetch at opening fails silently, and only Next
    // reports it. The details are also asked for before the page complains about the absent video.
    EXPECT_EQ(prompts.boxes, QStringList{"网络错误，错误代码: 500"});

    // An expired token asks for a login first.
    Start();
    // Set after Start, which has just stored a valid token.
    IniUser().SetAccessToken(QStringLiteral("expired"));
    UploadSheet second;
    QStringList shown;
    web_prompt::SetDialogHook([&](QDialog* d) {
        shown.append(QString::fromLatin1(d->metaObject()->className()));
        QTimer::singleShot(0, d, [d] { d->reject(); });
    });
    second.show();
    prompts.boxes.clear();
    second.Next();
    EXPECT_EQ(prompts.boxes, QStringList{"登录已过期，请重新登录"});
    EXPECT_EQ(shown, QStringList{"LoginDlg"});
}

TEST_F(UploadWizardTest, CoverChange)
{
    Start();
    UploadSheet sheet;
    sheet.show();
    UploadDlg* p1 = sheet.Page1();
    QImage png(64, 48, QImage::Format_RGB32);
    png.fill(Qt::red);
    // The same path serves twice: the picture is saved there, and the file dialog then returns it
    // as the user's choice.
    prompts.fileAnswer = dir.path() + "/cover.png";
    ASSERT_TRUE(png.save(prompts.fileAnswer, "PNG"));

    // Before any video: no old name; the picture goes up as JPEG.
    p1->ChangeCover();
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('|').toStdString();
    EXPECT_EQ(svc->Last("/service/upload/savevideothumbfile")["body"].asString().find("oldfilename"),
              std::string::npos);
    const Json::Value up = svc->Last("/store");
    EXPECT_EQ(up["file_content_type"].asString(), "image/jpeg");
    // FF D8 are the first two bytes of a JPEG, so the picture itself was converted and not only
    // its content type changed.
    EXPECT_TRUE(
        Read(svc->DataDir() + "/store/" + QString::fromStdString(up["stored"].asString())).startsWith("\xff\xd8"));
    EXPECT_EQ(p1->ThumbSmall(), svc->Base() + "/picture/cover-small.jpg");
    EXPECT_EQ(p1->Progress(), 100);

    // After a video: the service's own cover is named as the old one.
    p1->DropFile(MakeClip(dir.path(), "a.mp4"));
    ASSERT_TRUE(test_support::WaitUntil([&] { return !p1->Busy(); }, 20000));
    ASSERT_FALSE(p1->DefaultCoverName().isEmpty());
    // The file answer is still cover.png, so the same picture goes up again, this time as a
    // replacement.
    p1->ChangeCover();
    Json::Value body;
    Json::Reader().parse(svc->Last("/service/upload/savevideothumbfile")["body"].asString(), body);
    EXPECT_EQ(body["oldfilename"].asString(), p1->DefaultCoverName().toStdString());
    EXPECT_EQ(body.getMemberNames().size(), 3u);

    // Not a picture: a box and nothing sent.
    const size_t before = svc->Requests().size();
    QFile text(dir.path() + "/notes.jpg");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The name ends in .jpg but the content is plain text, so the file has to be judged by what it
    // contains.
    text.write("not a picture");
    text.close();
    prompts.fileAnswer = text.fileName();
    p1->ChangeCover();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes[0].startsWith("所选文件不是可用的图片"));
    EXPECT_EQ(svc->Requests().size(), before);
}

TEST_F(UploadWizardTest, ClosingDuringAnUploadStopsIt)
{
    Start();
    const QString big = dir.path() + "/big.mp4";
    {
        // The block closes the file before the wizard opens it. resize gives it 2^30 bytes (1 GiB)
        // without writing them, which keeps the upload running long enough to be caught halfway.
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(1) << 30));
    }
    UploadSheet sheet;
    sheet.SetVideoPath(big);
    sheet.show();
    UploadDlg* p1 = sheet.Page1();
    // Between 10 and 90 the upload is under way but not finished; closing earlier or later would
    // not interrupt a transfer.
    ASSERT_TRUE(test_support::WaitUntil([&] { return p1->Progress() > 10 && p1->Progress() < 90; }, 20000));
    // Counted before the sheet closes, so WaitNext picks up the record of the interrupted request
    // however late it arrives.
    const size_t before = svc->Count("/store");
    sheet.reject();
    EXPECT_EQ(prompts.boxes, QStringList{"确定要取消上传吗？"});
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_FALSE(svc->WaitNext("/store", before)["complete"].asBool());
}

// The end of the session (SIGTERM) during an upload cancels it and closes
// the wizard without the question, as the program closes every modal window.
TEST_F(UploadWizardTest, EndOfSessionCancelsWithoutAsking)
{
    Start();
    const QString big = dir.path() + "/big.mp4";
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(1) << 30));
    }
    // Has to be in place before the signal is sent, since SIGTERM by default ends the whole test
    // program.
    plat::CallOnTermSignal([] { CloseModalWindows(); });
    UploadSheet sheet;
    sheet.SetVideoPath(big);
    const size_t before = svc->Count("/store");
    // The timer keeps firing every 20 ms while the wizard closes; this flag limits it to one
    // signal.
    bool sent = false;
    QTimer poll;
    // exec() blocks below, so the progress is watched from a timer that runs inside the wizard's
    // loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!sent && sheet.Page1()->Progress() > 10) {
            sent = true;
            kill(getpid(), SIGTERM);
        }
    });
    poll.start(20);
    EXPECT_EQ(sheet.exec(), QDialog::Rejected);
    EXPECT_TRUE(sent);
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('|').toStdString();
    EXPECT_FALSE(svc->WaitNext("/store", before)["complete"].asBool());
}

// A store or picture address that is not https is never used.
TEST_F(UploadWizardTest, InsecureAddressesAreRefused)
{
    // Both addresses are made insecure, but the first one already stops the upload, so the store
    // is not contacted at all.
    Start({"--fault", "videosignature2=http-host", "--fault", "store=http-host"});
    UploadSheet sheet;
    sheet.show();
    UploadDlg* p1 = sheet.Page1();
    p1->DropFile(MakeClip(dir.path(), "a.mp4"));
    ASSERT_TRUE(test_support::WaitUntil([&] { return !p1->Busy(); }, 20000));
    EXPECT_EQ(prompts.boxes, QStringList{"URL路径不合法"});
    EXPECT_EQ(svc->Count("/store"), 0u);
    EXPECT_TRUE(p1->FileId().isEmpty());

    // The thumbnail address from the store is http: the upload counts, no picture shows.
    prompts.boxes.clear();
    // Only the store's answer is bad now, so the video itself goes up over https and gets its file
    // id.
    Start({"--fault", "store=http-host"});
    UploadSheet second;
    second.show();
    second.Page1()->DropFile(MakeClip(dir.path(), "b.mp4"));
    ASSERT_TRUE(test_support::WaitUntil([&] { return !second.Page1()->Busy(); }, 20000));
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_FALSE(second.Page1()->FileId().isEmpty());
    EXPECT_TRUE(second.Page1()->Cover()->imagePath.isEmpty());
    EXPECT_FALSE(QFile::exists(second.Page1()->CoverFile()));
    // Counting requests shows that the http picture was not even fetched, rather than fetched and
    // then thrown away.
    EXPECT_EQ(svc->Count("/picture/thumb-small.jpg"), 0u);
}

// The video, cover and QR code dialogs: plain Chinese captions, the media folder.
TEST(WebPrompt, FileDialogsSpeakChineseAndOpenInTheMediaFolder)
{
    TestApp();
    const QString media = QDir(GetExeDir() + QStringLiteral("media")).absolutePath();
    const struct {
        bool save;
        const char* filter;
        const char* name;
        const char* caption;
    } cases[] = {
        {false, "MP4 Files(*.mp4)", "", "打开"},
        {false, "Image Files(*.jpg,*.jpg) (*.jpg *.png)", "", "打开"},
        {true, "文件 (*.png)", "二维码.png", "另存为"},
    };
    for (const auto& c : cases) {
        // FileDialog only builds the dialog, so its settings can be read without running it.
        const auto dlg =
            web_prompt::FileDialog(nullptr, c.save, QString::fromUtf8(c.filter), QString::fromUtf8(c.name));
        EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8(c.caption)) << c.filter;
        EXPECT_EQ(dlg->directory().absolutePath(), media) << c.filter;
        EXPECT_EQ(dlg->acceptMode(), c.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        if (*c.name) {
            // A suggested name comes back as a full path in the media folder, so saving without a
            // change puts the picture there.
            EXPECT_EQ(dlg->selectedFiles(), QStringList{media + QLatin1Char('/') + QString::fromUtf8(c.name)});
        }
    }
}

TEST(UploadFormDlg, ListsAndSelection)
{
    // An error text instead of JSON stands for a request that failed.
    const ApiResult none = ApiResult::Parse("网络错误，错误代码: 500");
    const ApiResult lastOnly = ApiResult::Parse(QString::fromUtf8(
        R"({"code":1,"data":{"lastselect":{"gradedesc":"高二","subjectdesc":"校本","bookletdesc":"选修"},
            "grade":["高一","高三"],"subject":{"basic":["数学"],"custom":["校本"]}}})"));
    // The built-in lists (26 grades, 13 subjects) serve when the details failed or the school id
    // is 0. The last choice is selected if the list in use contains it, otherwise the default. In
    // the third case 高二 is among the built-in grades but 校本 is not among the subjects, so 语文 is
    // taken. In the fourth the service's two grades lack 高二, so 高一 is taken, while 校本 is found in
    // the basic and custom subjects joined together.
    struct Case {
        const ApiResult* details;
        const char* school;
        int grades;
        const char* grade;
        int subjects;
        const char* subject;
        const char* booklet;
    } cases[] = {
        {&none, "1", 26, "一年级", 13, "语文", "上册"},
        {&none, "0", 26, "一年级", 13, "语文", "上册"},
        {&lastOnly, "0", 26, "高二", 13, "语文", "选修"},
        {&lastOnly, "1", 2, "高一", 2, "校本", "选修"},
    };
    for (const Case& c : cases) {
        const UploadFormDlg::Lists l = UploadFormDlg::MakeLists(*c.details, QString::fromUtf8(c.school));
        EXPECT_EQ(l.grades.size(), c.grades);
        // grade, subject and booklet are indexes into their lists, so each must stay in range even
        // when the last choice is not offered.
        EXPECT_EQ(l.grades[l.grade], QString::fromUtf8(c.grade));
        EXPECT_EQ(l.subjects.size(), c.subjects);
        EXPECT_EQ(l.subjects[l.subject], QString::fromUtf8(c.subject));
        EXPECT_EQ(l.booklets[l.booklet], QString::fromUtf8(c.booklet));
    }
    const struct {
        const char* path;
        // Only the last ending is cut, so a dot inside the name stays; a name that is nothing but
        // an ending gives an empty title.
        const char* title;
    } titles[] = {{"/a/b/课堂.录像.mp4", "课堂.录像"}, {"clip", "clip"}, {"/x/.mp4", ""}};
    for (const auto& t : titles)
        EXPECT_EQ(UploadFormDlg::DefaultTitle(QString::fromUtf8(t.path)), QString::fromUtf8(t.title));
}

TEST(UploadPubDlg, GridThreeToARow)
{
    const QPoint first(30, 85);
    // Column i % 3 moves right by 135 and row i / 3 moves down by 30: index 2 gives x 30 + 270 =
    // 300, and index 3 starts the next row at (30, 115).
    const QRect expected[] = {{30, 85, 125, 30}, {165, 85, 125, 30}, {300, 85, 125, 30}, {30, 115, 125, 30}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(UploadPubDlg::GridRect(first, i), expected[i]);
}

// Without classes, "select all" unchecks itself and says why; dragging moves
// the wizard only by its title strip.
TEST_F(UploadWizardTest, NoClassesAndDragging)
{
    TestApp();
    // With no address the details cannot be fetched, so page 3 has no classes to offer.
    WriteIni("web", "ApiBaseUrl", QString());
    UploadSheet sheet;
    sheet.show();
    // Called directly because Next would not leave page 1 without an uploaded video.
    sheet.Page3()->OnSetActive();
    // click() checks the box as a user would, and the page then has to take the check mark back.
    sheet.Page3()->AllClassesBox()->click();
    EXPECT_FALSE(sheet.Page3()->AllClassesBox()->isChecked());
    EXPECT_TRUE(prompts.boxes.contains("您还没有创建或加入任何班级"));

    for (auto [from, moves] : {std::pair{QPoint(100, 10), true}, std::pair{QPoint(100, 200), false}}) {
        // Taken anew in each round, since the first drag has already moved the sheet.
        const QPoint start = sheet.pos();
        QMouseEvent press(QEvent::MouseButtonPress, from, sheet.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&sheet, &press);
        const QPoint to = from + QPoint(30, 20);
        // A move is caused by no button but reports the left one as held, which marks it as a
        // drag. The global point is worked out before the sheet moves, so it lies (30, 20) from
        // the press.
        QMouseEvent move(QEvent::MouseMove, to, sheet.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&sheet, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, sheet.mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&sheet, &release);
        EXPECT_EQ(sheet.pos() != start, moves) << from.y();
    }
}
