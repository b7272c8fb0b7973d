/*
 * Runs the login window, whose controls are mostly areas of a picture. AreaRect defines the areas,
 * HitTest maps a point to one, and the mouse handlers act on the result or pass the point to
 * MoveDlg for dragging. The two edits are real widgets, laid over their areas by ShowEdit and
 * hidden again when left empty. Login clears the stored user, sends the name and password, and
 * stores the reply's user data before announcing the new state and ending the dialog.
 */
#include "LoginDlg.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QUrlQuery>

#include "IniUser.h"
#include "WebGlobals.h"
#include "WebPrompt.h"

LoginDlg::LoginDlg(QWidget*) : QDialog(nullptr), MoveDlg(this)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("登录"));
    skin_.load(web_globals::SkinPath("tavWeb/login.bmp"));
    // The areas have fixed coordinates, and the fallback size still contains them all: the
    // furthest right edge is 360 and the lowest is 440.
    resize(skin_.isNull() ? QSize(360, 460) : skin_.size());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // Without tracking, moves arrive only while a button is held, and the hand cursor would not
    // appear on hovering.
    setMouseTracking(true);
    user_ = new QLineEdit(this);
    user_->setObjectName(QStringLiteral("edit2001"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("edit2002"));
    password_->setEchoMode(QLineEdit::Password);
    for (QLineEdit* e : {user_, password_}) {
        e->setFrame(false);
        e->hide();
        e->installEventFilter(this);
    }
}

QRect LoginDlg::AreaRect(Area area)
{
    // The right and bottom values are exclusive: Close spans x from 330 to 359 and is 30 wide.
    auto r = [](int l, int t, int rt, int b) { return QRect(l, t, rt - l, b - t); };
    switch (area) {
    case Close:
        return r(330, 0, 360, 30);
    case UserField:
        return r(40, 251, 321, 293);
    case PasswordField:
        return r(40, 301, 321, 343);
    case FirstLink:
        return r(40, 360, 95, 380);
    case SecondLink:
        return r(100, 360, 165, 380);
    case LoginButton:
        return r(40, 400, 320, 440);
    default:
        return QRect();
    }
}

LoginDlg::Area LoginDlg::HitTest(QPoint p)
{
    for (Area a : {Close, UserField, PasswordField, FirstLink, SecondLink, LoginButton})
        if (AreaRect(a).contains(p))
            return a;
    return NoArea;
}

void LoginDlg::ShowEdit(QLineEdit* edit, Area area)
{
    const QRect a = AreaRect(area);
    // The insets keep the painted frame visible around the edit. UserField is 281 by 42 at (40,
    // 251), which puts the edit at (48, 263) with a size of 268 by 28.
    edit->setGeometry(a.left() + 8, a.top() + 12, a.width() - 13, a.height() - 14);
    edit->show();
    edit->setFocus();
}

void LoginDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!skin_.isNull()) {
        p.drawImage(rect(), skin_);
        return;
    }
    p.fillRect(rect(), QColor(245, 245, 245));
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's size each way, so
    // the outline is shrunk to stay inside its area.
    for (Area a : {UserField, PasswordField, LoginButton})
        p.drawRect(AreaRect(a).adjusted(0, 0, -1, -1));
}

void LoginDlg::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint pos = e->position().toPoint();
    const QString web = ApiClient::BaseUrl("WebBaseUrl", nullptr);
    switch (HitTest(pos)) {
    case Close:
        close();
        break;
    case UserField:
        ShowEdit(user_, UserField);
        break;
    case PasswordField:
        ShowEdit(password_, PasswordField);
        break;
    case FirstLink:
    case SecondLink: {
        QUrl url(web + QStringLiteral("/shared/index/index"));
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("showPanel"),
                       HitTest(pos) == FirstLink ? QStringLiteral("1") : QStringLiteral("2"));
        url.setQuery(q);
        // Without a valid address no browser opens, but the dialog still closes.
        if (!web.isEmpty())
            web_prompt::OpenBrowser(url);
        // Queued, so the dialog closes from the event loop after this mouse handler has returned.
        QMetaObject::invokeMethod(this, &QDialog::close, Qt::QueuedConnection);
        break;
    }
    case LoginButton:
        Login();
        break;
    case NoArea:
        // Taking the focus away makes eventFilter hide an empty edit that had it; the loop covers
        // an empty one that did not. Edits with text stay visible.
        setFocus();
        for (QLineEdit* edit : {user_, password_})
            if (edit->isVisible() && edit->text().isEmpty())
                edit->hide();
        MoveDlg::OnLButtonDown(pos.x(), pos.y());
        break;
    }
}

void LoginDlg::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    const Area a = HitTest(pos);
    const bool hand = a == Close || a == FirstLink || a == SecondLink || a == LoginButton;
    setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    MoveDlg::OnMouseMove(pos.x(), pos.y());
}

void LoginDlg::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    MoveDlg::OnLButtonUp(pos.x(), pos.y());
}

// Enter does not log in and Esc does not close.
void LoginDlg::keyPressEvent(QKeyEvent* e)
{
    // QDialog would otherwise press a default button on Enter and reject the dialog on Esc.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Tab shows the user name edit, then the password edit, then nothing.
bool LoginDlg::focusNextPrevChild(bool)
{
    if (user_->isHidden())
        ShowEdit(user_, UserField);
    else if (password_->isHidden())
        ShowEdit(password_, PasswordField);
    // Returning true tells Qt that the key was handled, so the focus does not move on. The
    // direction is ignored, so Shift+Tab does the same as Tab.
    return true;
}

bool LoginDlg::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::FocusOut && edit->text().isEmpty())
        edit->hide();
    // The event is only observed and still goes on to the edit, which needs it to finish losing
    // the focus.
    return QDialog::eventFilter(watched, event);
}

void LoginDlg::Login()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    IniUser user;
    // Every attempt starts logged out; the main window is told when that
    // ended a stored login.
    const bool wasLoggedIn = !user.GetAccessToken().isEmpty();
    // This comes before the fields are checked, so pressing the button with an empty name or
    // password also ends a stored login. The token has to be read first to know whether there was
    // one.
    user.Clear();
    if (wasLoggedIn)
        web_globals::SendLoginState(tav_web::kLoggedOut);
    const QString name = user_->text();
    const QString password = password_->text();
    if (name.isEmpty() || password.isEmpty()) {
        // Override cursors stack, so each way out restores exactly once, and does so before the
        // message box to keep the wait cursor off it.
        QApplication::restoreOverrideCursor();
        web_prompt::Box(this, name.isEmpty() ? QStringLiteral("请输入用户名") : QStringLiteral("请输入密码"));
        return;
    }
    const ApiResult r = client_.Login(name, password, QStringLiteral("05"));
    QApplication::restoreOverrideCursor();
    if (r.code != 1) {
        web_prompt::Box(this, r.msg);
        return;
    }
    const QString token = r.GetDataString("access_token");
    // Checked before anything is stored. A bad token would otherwise count as a login here, yet
    // make every call that sends it fail with code 101.
    if (!ApiClient::IsValidToken(token)) {
        web_prompt::Box(this, QStringLiteral("登录失败：服务器返回的登录凭据无效"));
        return;
    }
    user.SetUserId(r.GetDataString("userid"));
    user.SetUserTitle(r.GetDataString("usertitle"));
    user.SetUsername(r.GetDataString("username"));
    user.SetUserType(r.GetDataString("usertype"));
    user.SetSchId(r.GetDataString("schid"));
    user.SetUserAvatar(r.GetDataString("useravatar"));
    user.SetUserAvatarBig(r.GetDataString("useravatarbig"));
    // The token marks a user as logged in, so it is written after the other values. The message
    // follows last, when a receiver can read the complete set.
    user.SetAccessToken(token);
    web_globals::SendLoginState(tav_web::kLoggedIn);
    done(kLoggedIn);
}
