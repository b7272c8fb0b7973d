#pragma once
#include "ThiDlg_Frame.h"

class CImgStatic;
class CLinkStatic;
class ImgButton;
class QLabel;

// The help window: how to reach support (chat buttons, QR code, a page of
// frequently asked questions), the web site, the running version and, when
// the update check found one, a link to the newer version. Every address is
// opened through CLinkStatic's opener, which takes http and https only.
class ThiDlg_Help : public ThiDlg_Frame {
    Q_OBJECT
public:
    explicit ThiDlg_Help(QWidget* parent = nullptr);

    // The site's addresses (placeholders of this project).
    static const char* const kSiteUrl;
    static const char* const kFaqUrl;
    static const char* const kChatUrl;
    static const char* const kShopChatUrl;

    // Shows the new-version link with that target when newer is true and the
    // address is https; hides it otherwise.
    void ShowUpdateLink(bool newer, const QString& link);

    CLinkStatic* FaqLink() const { return faq_; }
    CLinkStatic* SiteLink() const { return site_; }
    CLinkStatic* NewVersionLink() const { return newVersion_; }
    QLabel* VersionText() const { return version_; }
    ImgButton* ChatButton() const { return chat_; }
    ImgButton* ShopButton() const { return shop_; }

private:
    CLinkStatic* faq_;
    CLinkStatic* site_;
    QLabel* version_;
    CLinkStatic* newVersion_;
    ImgButton* chat_;
    ImgButton* shop_;
    CImgStatic* qr_;
};
