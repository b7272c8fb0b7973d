/*
 * Drives the login dialog with synthetic Qt events and direct calls, then checks what it leaves
 * behind: message boxes, opened addresses, requests at the test service, values in set.ini and
 * states sent to the main window. The fixture registers a LoginStateWindow as main window and
 * keeps a Prompts object that collects boxes and opened pages. Tests that need the service start
 * it and call WriteSettings before the login that should succeed. The token outlives a single
 * test, so those that log in successfully clear it at their end.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QFile>

#include "IniUser.h"
#include "LoginDlg.h"
#include "LoginStates.h"
#include "PathUtil.h"
#include "TestService.h"
#include "WebGlobals.h"
#include "WebTestKit.h"
#include "ini/Profile.h"

namespace {
// Sends both halves of a click with sendEvent, so the handlers have run when the call returns. pos
// is in the widget's own coordinates. The release names the left button as its cause but no button
// as still held, which is how Qt reports a real release.
void Click(QWidget* w, QPoint pos)
{
    QMouseEvent press(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

void Key(QWidget* w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Reads the [user] section directly, so a check sees what was stored and not what IniUser makes of
// it. An absent key gives "" as well, so "" cannot tell a removed key from an empty one.
std::string IniValue(const char* key)
{
    return plat::ReadProfileString(GetExeDirA() + "set.ini", "user", key).value_or("");
}

class LoginDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        web_globals::SetMainWindow(main.Hwnd());
    }
    // The handle is global while main lives only as long as the fixture, so it is taken back
    // before main is destroyed.
    void TearDown() override { web_globals::SetMainWindow(nullptr); }
    LoginStateWindow main;
    Prompts prompts;
};
} // namespace

TEST_F(LoginDlgTest, AreasEditsAndKeys)
{
    // The points probe the borders: x 320 still hits a field, while x 321 at the height of the
    // user field hits nothing.
    struct Case {
        QPoint p;
        LoginDlg::Area area;
    } cases[] = {{{345, 10}, LoginDlg::Close},          {{40, 251}, LoginDlg::UserField},
                 {{320, 342}, LoginDlg::PasswordField}, {{60, 370}, LoginDlg::FirstLink},
                 {{164, 379}, LoginDlg::SecondLink},    {{200, 420}, LoginDlg::LoginButton},
                 {{321, 260}, LoginDlg::NoArea},        {{200, 200}, LoginDlg::NoArea}};
    for (const Case& c : cases)
        EXPECT_EQ(LoginDlg::HitTest(c.p), c.area) << c.p.x() << "," << c.p.y();

    LoginDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.size(), QSize(360, 460));
    EXPECT_TRUE(dlg.UserEdit()->isHidden() && dlg.PasswordEdit()->isHidden());
    // Tab shows the user name edit, then the password edit, then nothing.
    Key(&dlg, Qt::Key_Tab);
    EXPECT_TRUE(dlg.UserEdit()->isVisible());
    // The edit is smaller than its click area: it begins at (48, 263), while (40, 251) already
    // counts as the user field.
    EXPECT_EQ(dlg.UserEdit()->geometry(), QRect(48, 263, 268, 28));
    Key(dlg.UserEdit(), Qt::Key_Tab);
    EXPECT_TRUE(dlg.PasswordEdit()->isVisible());
    EXPECT_EQ(dlg.PasswordEdit()->geometry(), QRect(48, 313, 268, 28));
    Key(dlg.PasswordEdit(), Qt::Key_Tab);
    EXPECT_TRUE(dlg.UserEdit()->isVisible() && dlg.PasswordEdit()->isVisible());
    // Enter and Esc neither log in nor close.
    Key(dlg.PasswordEdit(), Qt::Key_Return);
    // QDialog closes on Esc by default, so the dialog has to keep this key from its base class.
    Key(dlg.PasswordEdit(), Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    // A login with both fields empty would bring up a box, so an empty list shows that Enter
    // started none.
    EXPECT_TRUE(prompts.boxes.isEmpty());
    // A click outside every area hides the empty edits.
    dlg.UserEdit()->setText(QStringLiteral("kept"));
    Click(&dlg, QPoint(200, 150));
    EXPECT_TRUE(dlg.UserEdit()->isVisible());
    EXPECT_TRUE(dlg.PasswordEdit()->isHidden());
}

TEST_F(LoginDlgTest, LinksOpenTheSiteAndClose)
{
    TestService svc;
    ASSERT_TRUE(svc.Started());
    svc.WriteSettings();
    for (auto [pos, panel] : {std::pair{QPoint(60, 370), "1"}, std::pair{QPoint(120, 370), "2"}}) {
        LoginDlg dlg;
        // exec() blocks, so the click is queued first and runs inside the dialog's own loop. pos
        // is copied by name because a lambda could not capture a structured binding before C++20.
        QTimer::singleShot(0, &dlg, [&, pos = pos] { Click(&dlg, pos); });
        EXPECT_EQ(dlg.exec(), QDialog::Rejected);
        ASSERT_FALSE(prompts.opened.empty());
        EXPECT_EQ(prompts.opened.back().toString(),
                  svc.Base() + QStringLiteral("/shared/index/index?showPanel=") + panel);
    }
}

TEST_F(LoginDlgTest, ChecksFailuresAndSuccess)
{
    TestService svc;
    ASSERT_TRUE(svc.Started());
    svc.WriteSettings();
    IniUser user;

    struct Case {
        const char* name;
        const char* password;
        const char* box;
    } cases[] = {{"", "secret", "请输入用户名"},
                 {"teacher", "", "请输入密码"},
                 {"", "", "请输入用户名"},
                 {"teacher", "wrong", "用户名或密码错误"}};
    for (const Case& c : cases) {
        // Old values are planted before each case; otherwise the empty ones checked below could
        // simply never have been set.
        user.SetUserId(QStringLiteral("old"));
        user.SetAccessToken(QStringLiteral("OLDTOKEN"));
        main.states.clear();
        prompts.boxes.clear();
        LoginDlg dlg;
        dlg.UserEdit()->setText(QString::fromUtf8(c.name));
        dlg.PasswordEdit()->setText(QString::fromUtf8(c.password));
        dlg.Login();
        EXPECT_EQ(prompts.boxes, QStringList{QString::fromUtf8(c.box)}) << c.name << "/" << c.password;
        // Every attempt starts logged out, and the main window hears of it.
        EXPECT_EQ(IniValue("userid"), "");
        EXPECT_EQ(user.GetAccessToken(), "");
        EXPECT_EQ(main.states, std::vector<int>{tav_web::kLoggedOut});
        EXPECT_EQ(dlg.result(), 0);
    }

    LoginDlg dlg;
    dlg.UserEdit()->setText(QStringLiteral("teacher"));
    dlg.PasswordEdit()->setText(QStringLiteral("secret"));
    main.states.clear();
    prompts.boxes.clear();
    dlg.Login();
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('|').toStdString();
    EXPECT_EQ(dlg.result(), LoginDlg::kLoggedIn);
    // A success reports this one state only, without a logged-out state before it.
    EXPECT_EQ(main.states, std::vector<int>{tav_web::kLoggedIn});
    // The accesstoken key stays empty although a token was just issued; the token itself is read
    // back through IniUser below.
    const struct {
        const char* key;
        std::string value;
    } keys[] = {{"userid", "1001"},     {"usertitle", "teacher"},
                {"username", "张老师"}, {"usertype", "2"},
                {"schid", "1"},         {"useravatar", svc.Base().toStdString() + "/picture/avatar.png"},
                {"accesstoken", ""}};
    for (const auto& k : keys)
        EXPECT_EQ(IniValue(k.key), k.value) << k.key;
    const QString token = user.GetAccessToken();
    EXPECT_TRUE(ApiClient::IsValidToken(token));
    EXPECT_EQ(svc.Last("/service/login")["body"].asString(),
              R"({"usertitle":"teacher","password":"secret","from":"05"})");
    // The token never reaches set.ini in any form.
    QFile ini(GetExeDir() + "set.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The whole text is searched, so the token would be found under whatever key or section it was
    // written.
    const QByteArray text = ini.readAll();
    EXPECT_FALSE(text.contains(token.toUtf8()));
    EXPECT_FALSE(text.contains(IniUser::SwapPairs(token).toUtf8()));
    user.SetAccessToken(QString());
}

// A dialog opened before the settings were made uses them at the next try.
TEST_F(LoginDlgTest, SettingsMadeWhileTheDialogIsOpenCountAtTheNextTry)
{
    TestService svc;
    ASSERT_TRUE(svc.Started());
    // Settings left by an earlier test would let the first try succeed, so both are emptied.
    WriteIni("web", "ApiBaseUrl", QString());
    WriteIni("soft", "CaFile", QString());
    LoginDlg dlg;
    dlg.UserEdit()->setText(QStringLiteral("teacher"));
    dlg.PasswordEdit()->setText(QStringLiteral("secret"));
    dlg.Login();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes[0].contains(QStringLiteral("ApiBaseUrl"))) << prompts.boxes[0].toStdString();
    // The address alone: the service's certificate is not trusted yet.
    WriteIni("web", "ApiBaseUrl", svc.Base());
    dlg.Login();
    ASSERT_EQ(prompts.boxes.size(), 2);
    EXPECT_FALSE(prompts.boxes[1].contains(QStringLiteral("ApiBaseUrl")));
    // No request was counted, so the second try failed while connecting, before the password could
    // be sent.
    EXPECT_EQ(svc.Count(QStringLiteral("/service/login")), 0u);
    EXPECT_EQ(dlg.result(), 0);
    svc.WriteSettings();
    // The same dialog makes all three tries, so an address or certificate kept from its
    // construction would fail here. The boxes are not cleared, so a count of 2 means this try
    // added none.
    dlg.Login();
    EXPECT_EQ(prompts.boxes.size(), 2) << prompts.boxes.join('|').toStdString();
    EXPECT_EQ(dlg.result(), LoginDlg::kLoggedIn);
    EXPECT_EQ(svc.Count(QStringLiteral("/service/login")), 1u);
    IniUser().SetAccessToken(QString());
}

TEST_F(LoginDlgTest, TokenThatIsNotVisibleAsciiIsRefused)
{
    TestService svc({QStringLiteral("--fault"), QStringLiteral("login=badtoken")});
    ASSERT_TRUE(svc.Started());
    svc.WriteSettings();
    LoginDlg dlg;
    dlg.UserEdit()->setText(QStringLiteral("teacher"));
    dlg.PasswordEdit()->setText(QStringLiteral("secret"));
    dlg.Login();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes[0].contains(QStringLiteral("凭据无效")));
    EXPECT_EQ(dlg.result(), 0);
    // A refused token leaves neither itself nor a user id behind, so no half-finished login
    // remains.
    EXPECT_EQ(IniUser().GetAccessToken(), "");
    EXPECT_EQ(IniValue("userid"), "");
}
