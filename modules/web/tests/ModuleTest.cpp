/*
 * Calls the tavWeb_ functions as a host program would and checks the dialogs, opened addresses,
 * requests and login states that follow; the feedback dialog is driven directly. The fixture calls
 * tavWeb_Init and then hands over the main window's handle. Modal dialogs are reached through
 * web_prompt::SetDialogHook, whose callback queues a timer that acts once the dialog's loop runs.
 * Tests that depend on the token set it themselves and clear it at the end.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUrlQuery>

#include "CFeedBackDlg.h"
#include "CallerTokens.h"
#include "IniUser.h"
#include "LoginDlg.h"
#include "LoginStates.h"
#include "TestService.h"
#include "UploadDlg.h"
#include "UploadSheet.h"
#include "WebGlobals.h"
#include "WebPrompt.h"
#include "WebTestKit.h"
#include "tavWebApi.h"

namespace {
class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        tavWeb_Init(tav_token::kWeb);
        tavWeb_SetMainHwnd(main.Hwnd());
    }
    void TearDown() override { web_globals::SetMainWindow(nullptr); }
    LoginStateWindow main;
    Prompts prompts;
};
} // namespace

// Logging out tells the main window also when the service cannot be reached,
// and sends the token so the service can end the session.
TEST_F(ModuleTest, Logout)
{
    IniUser user;
    // Normally nothing listens on port 1 of the loopback address, so the connection is refused at
    // once and no timeout has to pass.
    WriteIni("web", "ApiBaseUrl", QStringLiteral("https://127.0.0.1:1"));
    user.SetAccessToken(QStringLiteral("T123"));
    tavWeb_Logout();
    EXPECT_EQ(main.states, std::vector<int>{tav_web::kLoggedOut});
    EXPECT_EQ(user.GetAccessToken(), "");

    TestService svc;
    ASSERT_TRUE(svc.Started());
    svc.WriteSettings();
    ApiClient client;
    const QString token = client.Login("teacher", "secret", "05").GetDataString("access_token");
    user.SetAccessToken(token);
    ASSERT_EQ(client.UploadDetail().code, 1);
    tavWeb_Logout();
    // The header must carry the token, so the request has to be built before the stored token is
    // cleared.
    EXPECT_EQ(svc.Last("/service/login/logout")["headers"]["x-access-token"].asString(), token.toStdString());
    // The same token is stored once more: code 1 before the logout and 101 now show that the
    // service ended the session, not just that the client forgot it.
    user.SetAccessToken(token);
    EXPECT_EQ(client.UploadDetail().code, 101);
    user.SetAccessToken(QString());
    // Two entries for two logouts: the login made directly through ApiClient reports no state.
    EXPECT_EQ(main.states, (std::vector<int>{tav_web::kLoggedOut, tav_web::kLoggedOut}));
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

// A rejected probe shows the login first; closing it opens no wizard, a
// successful login opens the wizard with the preset file.
TEST_F(ModuleTest, UploadRoad)
{
    TestService svc;
    ASSERT_TRUE(svc.Started());
    svc.WriteSettings();
    IniUser().SetAccessToken(QString());
    QStringList shown;
    web_prompt::SetDialogHook([&](QDialog* d) {
        shown.append(QString::fromLatin1(d->metaObject()->className()));
        // With d as the timer's context, the call is dropped if the dialog is destroyed before it
        // fires.
        QTimer::singleShot(0, d, [d] { d->reject(); });
    });
    tavWeb_UploadVideo("/tmp/clip.mp4");
    EXPECT_EQ(shown, QStringList{"LoginDlg"});

    shown.clear();
    QString preset;
    web_prompt::SetDialogHook([&](QDialog* d) {
        shown.append(QString::fromLatin1(d->metaObject()->className()));
        if (auto* login = qobject_cast<LoginDlg*>(d)) {
            QTimer::singleShot(0, d, [login] {
                login->UserEdit()->setText("teacher");
                login->PasswordEdit()->setText("secret");
                login->Login();
            });
        } else if (auto* sheet = qobject_cast<UploadSheet*>(d)) {
            // Read when the wizard is announced, so the path has to be set before the dialog is
            // run.
            preset = sheet->Page1()->VideoPath();
            // Ends the wizard with done because its reject asks before it cancels an upload.
            QTimer::singleShot(0, d, [d] { d->done(QDialog::Rejected); });
        }
    });
    QTemporaryDir dir;
    const std::string clip = MakeClip(dir.path(), "课堂.mp4").toStdString();
    prompts.answer = QMessageBox::Ok;
    tavWeb_UploadVideo(clip.c_str());
    EXPECT_EQ(shown, (QStringList{"LoginDlg", "UploadSheet"}));
    EXPECT_EQ(preset.toStdString(), clip);

    // With a good token the probe passes and the wizard opens at once.
    shown.clear();
    // The token stored by the login above carries this call past the probe. preset still holds the
    // clip's path, so "" afterwards proves that a null path gives a wizard without a file.
    tavWeb_UploadVideo(nullptr);
    EXPECT_EQ(shown, QStringList{"UploadSheet"});
    EXPECT_EQ(preset, "");
    IniUser().SetAccessToken(QString());
}

TEST_F(ModuleTest, MyVideoOpensTheRedirectPage)
{
    TestService svc;
    ASSERT_TRUE(svc.Started());
    svc.WriteSettings();
    ApiClient client;
    IniUser().SetAccessToken(client.Login("teacher", "secret", "05").GetDataString("access_token"));
    tavWeb_MyVideo();
    ASSERT_EQ(prompts.opened.size(), 1u);
    const QUrl url = prompts.opened[0];
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.path(), "/system/login/tavredirect");
    // The code is full of characters that mean something in a query. A bare & would cut the value
    // to "rc+1/2=3", and many form decoders read a bare + as a space.
    EXPECT_EQ(QUrlQuery(url).queryItemValue("code", QUrl::FullyDecoded), "rc+1/2=3&x y");
    EXPECT_EQ(svc.Last("/service/tav/redirectparam")["body"].asString(), R"({"type":"02","code":""})");
    // The service reads the same code back from the address.
    HttpClient().Request(url.toString(QUrl::FullyEncoded), QString(), QString(), false);
    EXPECT_EQ(svc.Last("/system/login/tavredirect")["query_code"].asString(), "rc+1/2=3&x y");

    IniUser().SetAccessToken(QString());
    tavWeb_MyVideo();
    EXPECT_EQ(prompts.boxes, QStringList{"登录已过期，请重新登录"});
    EXPECT_EQ(prompts.opened.size(), 1u);
    // Local files and scripts must not reach the browser, whatever address a caller passes in.
    EXPECT_FALSE(web_prompt::OpenBrowser(QUrl("file:///etc/passwd")));
    EXPECT_FALSE(web_prompt::OpenBrowser(QUrl("javascript:alert(1)")));
}

TEST_F(ModuleTest, Feedback)
{
    TestService svc;
    ASSERT_TRUE(svc.Started());
    svc.WriteSettings();
    CFeedBackDlg dlg;
    EXPECT_TRUE(dlg.windowFlags() & Qt::Tool);
    // 252/255 is about 0.988. The tolerance is slightly more than one step of 1/255 (about
    // 0.0039), so rounding to 8 bits passes.
    EXPECT_NEAR(dlg.windowOpacity(), 252.0 / 255.0, 0.005);
    EXPECT_FALSE(dlg.testAttribute(Qt::WA_ShowWithoutActivating));
    // The fields are checked in the order feedback, name, contact, and only the first empty one is
    // reported: with feedback alone filled in, the box asks for the name although the contact is
    // empty too.
    struct Case {
        const char* feedback;
        const char* name;
        const char* contact;
        const char* box;
    } cases[] = {{"", "", "", "请输入反馈信息"},
                 {"好用", "", "", "请输入用户姓名"},
                 {"好用", "张", "", "请输入用户联系方式"},
                 {"", "张", "qq", "请输入反馈信息"}};
    for (const Case& c : cases) {
        prompts.boxes.clear();
        dlg.FeedbackEdit()->setPlainText(c.feedback);
        dlg.NameEdit()->setText(c.name);
        dlg.ContactEdit()->setText(c.contact);
        dlg.Submit();
        EXPECT_EQ(prompts.boxes, QStringList{QString::fromUtf8(c.box)});
    }
    EXPECT_EQ(svc.Count("/service/ucenter/feedback"), 0u);
    dlg.Reset();
    EXPECT_TRUE(dlg.FeedbackEdit()->toPlainText().isEmpty() && dlg.NameEdit()->text().isEmpty() &&
                dlg.ContactEdit()->text().isEmpty());
    EXPECT_EQ(svc.Count("/service/ucenter/feedback"), 0u);

    // A blank name counts as text; a success closes the window after its box.
    prompts.boxes.clear();
    dlg.show();
    dlg.FeedbackEdit()->setPlainText("第一行\n\"第二行\"");
    dlg.NameEdit()->setText(" ");
    dlg.ContactEdit()->setText("a@b.c");
    dlg.Submit();
    EXPECT_EQ(prompts.boxes, QStringList{"意见提交成功！"});
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(
        svc.Last("/service/ucenter/feedback")["body"].asString(),
        R"({"prmdesc":"\u7b2c\u4e00\u884c\n\"\u7b2c\u4e8c\u884c\"","fromtype":"8","contacts":"a@b.c","uname":" "})");
}
