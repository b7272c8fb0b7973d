// The teacher's road under X: log in through the window by XTest, upload the
// clip, fill the pages, submit and see the QR code; every window is saved as
// a screenshot in screens/ beside the test program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "CFeedBackDlg.h"
#include "CallerTokens.h"
#include "ImgStatic.h"
#include "IniUser.h"
#include "LoginDlg.h"
#include "PathUtil.h"
#include "QrPicture.h"
#include "TestService.h"
#include "UploadDlg.h"
#include "UploadPubDlg.h"
#include "UploadShareDlg.h"
#include "WebPrompt.h"
#include "WebTestKit.h"
#include "tavWebApi.h"

// Last: the X11 headers define names Qt uses.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include "tests/support/FakeInput.h"

namespace {

// Gives input as a user would: its own X client, apart from Qt's connection, sends events through
// XTest, and the server delivers them by pointer position and keyboard focus. The object owns the
// connection and closes it.
class Xt {
public:
    Xt() : d_(fake_input::OpenClient()) {}
    ~Xt()
    {
        if (d_)
            XCloseDisplay(d_);
    }
    bool Open() const { return d_ != nullptr; }
    // Takes root window coordinates, so callers map widget points first with At or Centre. The
    // motion must precede the press, as XTest buttons act where the pointer stands. XSync returns
    // once the server has processed the events, not once Qt has handled them, which is why callers
    // then wait for an effect.
    void Click(QPoint global)
    {
        XTestFakeMotionEvent(d_, -1, global.x(), global.y(), 0);
        XTestFakeButtonEvent(d_, 1, True, 0);
        XTestFakeButtonEvent(d_, 1, False, 0);
        XSync(d_, False);
    }
    // Works for characters whose keysym equals their code, as in Latin-1 ('a' is 0x61 in both). No
    // Shift is pressed, so the text must consist of unshifted keys.
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c) {
            const KeyCode k = XKeysymToKeycode(d_, static_cast<KeySym>(*c));
            XTestFakeKeyEvent(d_, k, True, 0);
            XTestFakeKeyEvent(d_, k, False, 0);
        }
        XSync(d_, False);
    }

private:
    Display* d_;
};

QString ScreensDir()
{
    const QString dir = GetExeDir() + QStringLiteral("screens/");
    QDir().mkpath(dir);
    return dir;
}

// The window as the X server shows it.
QImage Shot(QWidget* w, const QString& name)
{
    // The web view paints on its own schedule and says nothing when it is
    // done: a short span before a shot that is only kept for review.
    test_support::ServeFor(150);
    const QRect g = w->frameGeometry();
    // Grabbing window 0, the root, takes the pixels on the screen, so a window lying on top would
    // show up in the picture too.
    QImage img = w->screen()->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage();
    img.save(ScreensDir() + name + QStringLiteral(".png"));
    return img;
}

QPoint At(QWidget* w, QPoint local)
{
    return w->mapToGlobal(local);
}
QPoint Centre(QWidget* w)
{
    return w->mapToGlobal(w->rect().center());
}

} // namespace

// The upload and feedback calls run their windows before they return, so the steps live in the
// dialog hook: it notes the class of each dialog and sets a timer that plays the user once the
// dialog's event loop runs. Trouble inside the timers is kept in failure and checked at the end.
TEST(WebWindowsX11, LoginUploadSubmitAndQr)
{
    ASSERT_NE(qgetenv("DISPLAY"), QByteArray());
    TestApp();
    // On another Qt platform the windows would not belong to the X server that gets the fake
    // input.
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    Xt xt;
    ASSERT_TRUE(xt.Open());
    TestService svc;
    ASSERT_TRUE(svc.Started());
    svc.WriteSettings();
    IniUser().SetAccessToken(QString());
    QTemporaryDir dir;
    const QString clip = MakeClip(dir.path(), "sample.mp4");
    ASSERT_TRUE(QFile::exists(clip));
    tavWeb_Init(tav_token::kWeb);

    QStringList seen;
    QString failure;
    bool sawQr = false;
    // A message box is answered with Ok and noted, so an unexpected one breaks the comparison of
    // seen at the end.
    web_prompt::SetBoxHook([&](const QString& text, const QString&) {
        seen.append(QStringLiteral("box: ") + text);
        return QMessageBox::Ok;
    });
    web_prompt::SetDialogHook([&](QDialog* d) {
        seen.append(QString::fromLatin1(d->metaObject()->className()));
        if (auto* login = qobject_cast<LoginDlg*>(d)) {
            QTimer::singleShot(300, login, [&, login] {
                Shot(login, "01-login");
                xt.Click(At(login, LoginDlg::AreaRect(LoginDlg::UserField).center()));
                // Keys go to the focused widget; typing before the click has moved the focus would
                // send the text elsewhere.
                test_support::WaitUntil([&] { return login->UserEdit()->hasFocus(); }, 5000);
                xt.Type("teacher");
                xt.Click(At(login, LoginDlg::AreaRect(LoginDlg::PasswordField).center()));
                test_support::WaitUntil([&] { return login->PasswordEdit()->hasFocus(); }, 5000);
                xt.Type("secret");
                test_support::WaitUntil([&] { return login->PasswordEdit()->text() == "secret"; }, 5000);
                Shot(login, "02-login-filled");
                xt.Click(At(login, LoginDlg::AreaRect(LoginDlg::LoginButton).center()));
                // A login still open after 10 seconds is closed from here, or the upload call
                // would not return.
                if (!test_support::WaitUntil([&] { return !login->isVisible(); }, 10000)) {
                    failure = "login window stayed open";
                    login->reject();
                }
            });
        } else if (auto* sheet = qobject_cast<UploadSheet*>(d)) {
            QTimer::singleShot(300, sheet, [&, sheet] {
                auto next = [&] { xt.Click(Centre(sheet->NextButton())); };
                // Not being busy would also hold before an upload has begun, so progress must be
                // 100 as well.
                if (!test_support::WaitUntil(
                        [&] { return !sheet->Page1()->Busy() && sheet->Page1()->Progress() == 100; }, 20000)) {
                    failure = "upload did not end";
                    sheet->done(QDialog::Rejected);
                    return;
                }
                Shot(sheet, "03-upload-video");
                next();
                test_support::WaitUntil([&] { return sheet->ActiveIndex() == 1; }, 5000);
                Shot(sheet, "04-upload-details");
                next();
                test_support::WaitUntil([&] { return sheet->ActiveIndex() == 2; }, 5000);
                Shot(sheet, "05-upload-publish");
                next();
                if (!test_support::WaitUntil([&] { return sheet->ActiveIndex() == 3; }, 10000)) {
                    failure = "submit did not reach the share page";
                    sheet->done(QDialog::Rejected);
                    return;
                }
                const QImage shot = Shot(sheet, "06-upload-share");
                CImgStatic* qr = sheet->Page4()->QrPicture();
                // The picture without its outermost pixels, in the sheet's coordinates: 200x200
                // becomes 198x198. The shot begins at the frame's corner, so the cut-out fits only
                // while the frame adds no border or title bar.
                const QRect r(qr->mapTo(sheet, QPoint(1, 1)), qr->size() - QSize(2, 2));
                sawQr = PictureShowsQr(shot.copy(r), EncodeQr(sheet->Page3()->ShareUrl()));
                xt.Click(Centre(sheet->CancelButton()));
                if (!test_support::WaitUntil([&] { return !sheet->isVisible(); }, 5000)) {
                    failure = "关闭 did not end the wizard";
                    sheet->done(QDialog::Rejected);
                }
            });
        } else if (auto* feedback = qobject_cast<CFeedBackDlg*>(d)) {
            QTimer::singleShot(300, feedback, [feedback] {
                Shot(feedback, "07-feedback");
                feedback->close();
            });
        }
    });
    const std::string path = clip.toStdString();
    tavWeb_UploadVideo(path.c_str());
    tavWeb_FeedBack();
    // The hooks hold references to locals of this test and must not outlive it.
    web_prompt::SetDialogHook(nullptr);
    web_prompt::SetBoxHook(nullptr);

    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(seen, (QStringList{"LoginDlg", "UploadSheet", "CFeedBackDlg"})) << seen.join(" | ").toStdString();
    EXPECT_TRUE(sawQr);
    // The service holds the clip's very bytes.
    const Json::Value stored = svc.Last("/store");
    QFile kept(svc.DataDir() + "/store/" + QString::fromStdString(stored["stored"].asString()));
    QFile original(clip);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), original.readAll());
    // One submit may save the video just once.
    EXPECT_EQ(svc.Count("/service/tav/savevideo"), 1u);
    IniUser().SetAccessToken(QString());
}
