/*
 * Builds the help window's fixed layout in dialog units on top of the common frame, then fills in
 * the version, the link targets and the skin pictures. The links and the two chat buttons lead to
 * constant addresses; only the new-version link changes later, through ShowUpdateLink.
 */
#include "ThiDlg_Help.h"

#include <QGroupBox>
#include <QLabel>
#include <QUrl>

#include "ConfigSection.h"
#include "DialogUnits.h"
#include "ImgButton.h"
#include "ImgStatic.h"
#include "LinkStatic.h"
#include "Skin.h"

const char* const ThiDlg_Help::kSiteUrl = "https://www.tav-lecture.example/";
const char* const ThiDlg_Help::kFaqUrl = "https://www.tav-lecture.example/article/index/device/4";
const char* const ThiDlg_Help::kChatUrl = "https://www.tav-lecture.example/support/chat";
const char* const ThiDlg_Help::kShopChatUrl = "https://www.tav-lecture.example/support/shop";

namespace {
// Converts the dialog units to pixels and hands the widget back with its own type, so that
// creating, placing and storing it fit in one expression.
template <typename W> W* Place(W* w, int x, int y, int cx, int cy)
{
    w->setGeometry(dlu::Rect(x, y, cx, cy));
    return w;
}
} // namespace

ThiDlg_Help::ThiDlg_Help(QWidget* parent) : ThiDlg_Frame(parent, QStringLiteral("帮助"), 295, 182, true, true)
{
    // The group boxes are siblings of the controls drawn inside them, not their parents. Each is
    // created before its controls because later siblings lie on top; the other way round the box
    // would cover them and take their clicks.
    Place(new QGroupBox(QStringLiteral("技术支持"), this), 7, 21, 281, 79);
    // One row per contact: its top and the widths of label and value, in dialog units. Labels
    // start at 19 and values at 80, so a label may be at most 61 wide before it runs under its
    // value.
    const struct {
        int y, labelWidth, valueWidth;
        const char* label;
        const char* value;
    } rows[] = {
        {35, 45, 42, "客服QQ：", "10000"},
        {46, 58, 50, "技术支持电话：", "000-0000000"},
        {57, 45, 42, "客服QQ群：", "20000"},
        {68, 54, 56, "微信公众号：", "tav-lecture"},
    };
    for (const auto& r : rows) {
        Place(new QLabel(QString::fromUtf8(r.label), this), 19, r.y, r.labelWidth, 8);
        Place(new QLabel(QString::fromUtf8(r.value), this), 80, r.y, r.valueWidth, 8);
    }
    Place(new QLabel(QStringLiteral("常见问题详解："), this), 19, 83, 60, 8);
    faq_ = Place(new CLinkStatic(QStringLiteral("点击查看"), this), 80, 83, 34, 8);
    chat_ = Place(new ImgButton(this, 14011), 162, 33, 50, 14);
    chat_->setText(QStringLiteral("QQ"));
    shop_ = Place(new ImgButton(this, 14012), 162, 54, 50, 14);
    shop_->setText(QStringLiteral("旺旺"));
    qr_ = Place(new CImgStatic(this), 226, 29, 51, 60);

    Place(new QGroupBox(QStringLiteral("版本信息"), this), 7, 105, 281, 73);
    Place(new QLabel(QStringLiteral("版权所有："), this), 19, 122, 41, 8);
    site_ = Place(new CLinkStatic(QStringLiteral("tav 讲课视频工具项目"), this), 67, 122, 212, 8);
    Place(new QLabel(QStringLiteral("当前版本号："), this), 18, 133, 49, 8);
    version_ = Place(new QLabel(this), 67, 133, 50, 8);
    newVersion_ = Place(new CLinkStatic(QStringLiteral("发现新版本"), this), 89, 133, 41, 8);
    Place(new QLabel(QStringLiteral("本软件受著作权法保护，未经许可，"), this), 18, 150, 265, 8);
    Place(new QLabel(QStringLiteral("不得复制、修改或传播本软件的任何部分。"), this), 42, 162, 233, 8);

    version_->setText(SoftSection.GetVersion());
    faq_->SetLink(QString::fromLatin1(kFaqUrl));
    site_->SetLink(QString::fromLatin1(kSiteUrl));
    newVersion_->SetLink(QString::fromLatin1(kSiteUrl));
    // Stays hidden until ShowUpdateLink gets a newer version with an acceptable address.
    newVersion_->hide();
    if (pThiDlgSkin) {
        qr_->SetImage(pThiDlgSkin->Help_qrcode);
        chat_->SetImages(pThiDlgSkin->Help_qq, {}, {});
        shop_->SetImages(pThiDlgSkin->Help_ww, {}, {});
    }
    // A link that cannot be opened gives no message.
    connect(chat_, &QAbstractButton::clicked, this,
            []() { CLinkStatic::OpenUrl(QUrl(QString::fromLatin1(kChatUrl))); });
    connect(shop_, &QAbstractButton::clicked, this,
            []() { CLinkStatic::OpenUrl(QUrl(QString::fromLatin1(kShopChatUrl))); });
}

// May be called repeatedly; each call decides anew, so a later one can hide a link shown before.
// Hiding leaves the old target in place.
void ThiDlg_Help::ShowUpdateLink(bool newer, const QString& link)
{
    // Strict parsing turns a malformed address into an empty URL without a scheme, which fails the
    // https test below. An http address is also refused here, although the opener itself would
    // take it. QUrl lowercases the scheme, so capitals do not matter.
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (newer && url.scheme() == QLatin1String("https") && CLinkStatic::IsOpenableUrl(url)) {
        newVersion_->SetLink(url.toString());
        newVersion_->show();
    } else {
        newVersion_->hide();
    }
}
