#pragma once
#include <QDialog>
#include <QImage>
#include <QRect>

#include "ApiClient.h"
#include "MoveDlg.h"

class QLineEdit;

// The borderless login window painted by one skin picture. The two edits
// appear only when their painted field is clicked or on Tab; a successful
// login stores the user's keys and token and ends the dialog with 10.
class LoginDlg : public QDialog, public MoveDlg {
    Q_OBJECT
public:
    static constexpr int kLoggedIn = 10;
    enum Area { NoArea, Close, UserField, PasswordField, FirstLink, SecondLink, LoginButton };

    explicit LoginDlg(QWidget* owner = nullptr);

    static QRect AreaRect(Area area);
    static Area HitTest(QPoint p);

    QLineEdit* UserEdit() const { return user_; }
    QLineEdit* PasswordEdit() const { return password_; }
    void Login();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowEdit(QLineEdit* edit, Area area);

    ApiClient client_;
    QImage skin_;
    QLineEdit* user_;
    QLineEdit* password_;
};
