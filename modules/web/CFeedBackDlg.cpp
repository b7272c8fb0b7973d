#include "CFeedBackDlg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "ImgButton.h"
#include "WebGlobals.h"
#include "WebPrompt.h"

CFeedBackDlg::CFeedBackDlg(QWidget* parent) : QDialog(parent), MoveDlg(this)
{
    // A tool window: no taskbar entry, but it still takes the keyboard.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("反馈"));
    setWindowOpacity(252.0 / 255.0);
    resize(440, 330);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    background_.load(web_globals::SkinPath("ThiDlg/bg.bmp"));
    title_.load(web_globals::SkinPath("ThiDlg/title.bmp"));
    close_ = new ImgButton(this, 2041);
    close_->SetImage(web_globals::SkinPath("ThiDlg/close.bmp"));
    close_->setGeometry(0, 0, 40, 55);
    connect(close_, &ImgButton::clicked, this, &QDialog::close);

    auto label = [&](const char* text, int y) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setGeometry(15, y, 110, 24);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    };
    label("意见反馈：", 35);
    feedback_ = new QPlainTextEdit(this);
    feedback_->setGeometry(130, 35, 290, 110);
    label("您的姓名：", 155);
    name_ = new QLineEdit(this);
    name_->setGeometry(130, 155, 290, 26);
    label("手机/QQ/邮箱：", 190);
    contact_ = new QLineEdit(this);
    contact_->setGeometry(130, 190, 290, 26);
    auto* submit = new QPushButton(QStringLiteral("提交"), this);
    submit->setGeometry(130, 230, 90, 30);
    auto* reset = new QPushButton(QStringLiteral("重置"), this);
    reset->setGeometry(240, 230, 90, 30);
    submit->setAutoDefault(false);
    reset->setAutoDefault(false);
    connect(submit, &QPushButton::clicked, this, &CFeedBackDlg::Submit);
    connect(reset, &QPushButton::clicked, this, &CFeedBackDlg::Reset);
    auto* note = new QLabel(QStringLiteral("欢迎加入用户交流群，与我们的客服和其他老师交流使用心得。"), this);
    note->setGeometry(15, 280, 410, 24);
}

void CFeedBackDlg::Reset()
{
    name_->clear();
    contact_->clear();
    feedback_->clear();
}

void CFeedBackDlg::Submit()
{
    const QString feedback = feedback_->toPlainText();
    const QString name = name_->text();
    const QString contact = contact_->text();
    const char* missing = feedback.isEmpty()  ? "请输入反馈信息"
                          : name.isEmpty()    ? "请输入用户姓名"
                          : contact.isEmpty() ? "请输入用户联系方式"
                                              : nullptr;
    if (missing) {
        web_prompt::Box(this, QString::fromUtf8(missing));
        return;
    }
    const ApiResult r = client_.Feedback(feedback, name, contact);
    if (r.code != 1) {
        web_prompt::Box(this, r.msg);
        return;
    }
    web_prompt::Box(this, QStringLiteral("意见提交成功！"));
    close();
}

void CFeedBackDlg::resizeEvent(QResizeEvent*)
{
    if (!close_->Image().isNull())
        close_->setGeometry(width() - close_->Image().width(), 0, close_->Image().width(), close_->Image().height());
}

void CFeedBackDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!background_.isNull())
        p.drawImage(rect(), background_);
    else
        p.fillRect(rect(), QColor(240, 240, 240));
    p.setPen(QPen(QColor(200, 200, 200), 6));
    p.drawPolyline(QPolygon({QPoint(0, 0), QPoint(0, height()), QPoint(width(), height()), QPoint(width(), 0)}));
    const QRect strip(0, 0, width(), kTitleHeight);
    if (!title_.isNull())
        p.drawImage(strip, title_);
    else
        p.fillRect(strip, QColor(60, 60, 60));
    QFont f = font();
    f.setPixelSize(14);
    p.setFont(f);
    p.setPen(QColor(230, 230, 230));
    p.drawText(QRect(10, 0, width() - 10, kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QStringLiteral("反馈"));
}

void CFeedBackDlg::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    QRect strip(0, 0, width(), title_.isNull() ? kTitleHeight : title_.height());
    if (!close_->Image().isNull())
        strip.setRight(strip.right() - close_->Image().width());
    if (e->button() == Qt::LeftButton && strip.contains(pos) && IsMovable())
        MoveDlg::OnLButtonDown(pos.x(), pos.y());
}

void CFeedBackDlg::mouseMoveEvent(QMouseEvent* e)
{
    MoveDlg::OnMouseMove(e->position().toPoint().x(), e->position().toPoint().y());
}

void CFeedBackDlg::mouseReleaseEvent(QMouseEvent* e)
{
    MoveDlg::OnLButtonUp(e->position().toPoint().x(), e->position().toPoint().y());
}
