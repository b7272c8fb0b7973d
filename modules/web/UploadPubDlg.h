#pragma once
#include <QFont>
#include <QRect>
#include <QStringList>
#include <vector>

#include "UploadSheet.h"

class QCheckBox;

// Page 3: who may see the video (platform, school, classes, groups), and
// the submit that saves the video with all its details.
class UploadPubDlg : public WizardPage {
    Q_OBJECT
public:
    explicit UploadPubDlg(UploadSheet* sheet);

    // Box i of a grid whose first box stands at first: three to a row, 135
    // apart, rows 30 apart.
    static QRect GridRect(QPoint first, int index);

    void OnSetActive() override;
    bool OnWizardNext() override;
    std::string SubmitBody() const;

    QCheckBox* PlatformBox() const { return platform_; }
    QCheckBox* SchoolBox() const { return school_; }
    QCheckBox* AllClassesBox() const { return allClasses_; }
    QCheckBox* AllGroupsBox() const { return allGroups_; }
    const std::vector<QCheckBox*>& ClassBoxes() const { return classBoxes_; }
    const std::vector<QCheckBox*>& GroupBoxes() const { return groupBoxes_; }
    const QString& ShareUrl() const { return shareUrl_; }
    const QString& ResourceId() const { return resId_; }
    const QString& QrCodeUrl() const { return qrCode_; }

private:
    void Init();
    QCheckBox* MakeBox(const QString& caption, QRect r, bool checked);

    UploadSheet* sheet_;
    bool initialised_ = false;
    QCheckBox* platform_;
    QCheckBox* school_;
    QCheckBox* allClasses_;
    QCheckBox* allGroups_;
    std::vector<QCheckBox*> classBoxes_, groupBoxes_;
    QStringList classIds_, groupIds_;
    int nextId_ = 0;
    QFont font_;
    QString shareUrl_, resId_, qrCode_;
};
