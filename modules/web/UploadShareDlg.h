#pragma once
#include "UploadSheet.h"

class CImgStatic;
class QPushButton;

// Page 4: the video's QR code, its page in the browser, the code saved as
// PNG or copied to the clipboard.
class UploadShareDlg : public WizardPage {
    Q_OBJECT
public:
    explicit UploadShareDlg(UploadSheet* sheet);

    static QString QrFile();
    void OnSetActive() override;
    void Preview();
    void SaveQr();
    void CopyQr();
    CImgStatic* QrPicture() const { return qr_; }

private:
    UploadSheet* sheet_;
    bool initialised_ = false;
    CImgStatic* qr_;
};
