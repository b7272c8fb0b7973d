/*
 * Lets the teacher choose who may see the video and saves it, as the wizard's third page. Init
 * builds one check box per class and group from the details of page 1, at the first showing
 * because the details are not there earlier. SubmitBody joins these choices with the values of
 * pages 1 and 2, and OnWizardNext sends them. The links in the reply are kept for page 4.
 */
#include "UploadPubDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QScreen>

#include "ApiClient.h"
#include "IniUser.h"
#include "JsonBody.h"
#include "UploadDlg.h"
#include "UploadFormDlg.h"
#include "WebPrompt.h"

UploadPubDlg::UploadPubDlg(UploadSheet* sheet) : WizardPage(sheet), sheet_(sheet)
{
    auto* group = new QGroupBox(QStringLiteral("公开范围"), this);
    group->setGeometry(0, 0, 580, 340);
    // The check boxes are children of the page, not of the frame, so the frame goes to the bottom
    // of the stacking order to stay behind them.
    group->lower();
    platform_ = new QCheckBox(QStringLiteral("全平台公开"), this);
    platform_->setGeometry(20, 25, 200, 24);
    school_ = new QCheckBox(QStringLiteral("学校平台"), this);
    school_->setGeometry(20, 55, 200, 24);
    school_->hide();
    allClasses_ = new QCheckBox(QStringLiteral("班级微课（全选）"), this);
    allClasses_->setGeometry(20, 85, 200, 24);
    allGroups_ = new QCheckBox(QStringLiteral("教研组（全选）"), this);
    allGroups_->setGeometry(20, 115, 200, 24);
    allGroups_->hide();
    // clicked fires only for the user's own clicks, not for setChecked, so Init can set boxes
    // without running this.
    connect(allClasses_, &QCheckBox::clicked, this, [this](bool on) {
        if (classBoxes_.empty()) {
            // The click has already ticked the box; with no class to select, the tick is taken
            // back.
            allClasses_->setChecked(false);
            web_prompt::Box(this, QStringLiteral("您还没有创建或加入任何班级"));
            return;
        }
        for (QCheckBox* b : classBoxes_)
            b->setChecked(on);
    });
    connect(allGroups_, &QCheckBox::clicked, this, [this](bool on) {
        for (QCheckBox* b : groupBoxes_)
            b->setChecked(on);
    });
}

QRect UploadPubDlg::GridRect(QPoint first, int index)
{
    // With first at (30, 115), index 4 is column 1 of row 1 and lands at (165, 145).
    return QRect(first.x() + (index % 3) * 135, first.y() + (index / 3) * 30, 125, 30);
}

QCheckBox* UploadPubDlg::MakeBox(const QString& caption, QRect r, bool checked)
{
    auto* box = new QCheckBox(caption, this);
    // The number runs on from classes to groups, so the names stay unique on the page.
    box->setObjectName(QStringLiteral("box%1").arg(++nextId_));
    box->setGeometry(r);
    box->setFont(font_);
    box->setChecked(checked);
    // Init runs when the page is already the current one, and Qt keeps a child hidden if it is
    // added to a visible parent without show().
    box->show();
    return box;
}

void UploadPubDlg::Init()
{
    initialised_ = true;
    const QString schoolId = IniUser().GetSchId();
    const ApiResult& details = sheet_->Page1()->Details();
    QString platform = QStringLiteral("0"), school = QStringLiteral("0");
    std::vector<JsonRecord> classes, groups;
    // Without good details both switches are off and no class or group boxes are made.
    if (details.code == 1) {
        const Json::Value& pub = JsonMember(details.data, "public");
        platform = JsonString(pub, "platform");
        school = JsonString(pub, "school");
        classes = JsonRecordList(JsonMember(pub, "class"),
                                 {QStringLiteral("clsid"), QStringLiteral("name"), QStringLiteral("checked")});
        groups = JsonRecordList(JsonMember(pub, "group"),
                                {QStringLiteral("tgid"), QStringLiteral("name"), QStringLiteral("checked")});
    }
    platform_->setChecked(platform == QLatin1String("1"));
    // Set even when the box stays hidden below; SubmitBody sends its state in both cases.
    school_->setChecked(school == QLatin1String("1"));
    const QRect schoolRect = school_->geometry();
    if (schoolId != QLatin1String("1"))
        school_->show();
    else
        allClasses_->move(allClasses_->x(), schoolRect.top());
    const QRect all = allClasses_->geometry();
    const double dpi = screen() ? screen()->logicalDotsPerInchY() : 96.0;
    font_ = font();
    // Scales the size with the screen and cuts it to one decimal: 96 dpi gives 9.33, hence 9.3
    // points.
    font_.setPointSizeF(int(dpi * 0.09722222222222222 * 10) / 10.0);

    const QPoint firstClass(all.left() + 10, all.top() + 30);
    int lastRowTop = all.top();
    for (size_t i = 0; i < classes.size(); ++i) {
        const QRect r = GridRect(firstClass, static_cast<int>(i));
        classBoxes_.push_back(MakeBox(classes[i].at("name"), r, classes[i].at("checked") == QLatin1String("1")));
        // Ids and boxes are appended in step, because SubmitBody finds a box's id by its index.
        // The group loop below does the same.
        classIds_.append(classes[i].at("clsid"));
        lastRowTop = r.top();
    }
    if (!groups.empty()) {
        // Groups start below the last class row. Four classes from 115 end in a row at 145, so
        // this box goes to 185 and the first groups to 215; without classes the class box's own
        // top counts.
        allGroups_->setGeometry(allGroups_->x(), lastRowTop + 40, allGroups_->width(), allGroups_->height());
        allGroups_->show();
        const QPoint firstGroup(all.left() + 10, allGroups_->y() + 30);
        for (size_t i = 0; i < groups.size(); ++i) {
            groupBoxes_.push_back(MakeBox(groups[i].at("name"), GridRect(firstGroup, static_cast<int>(i)),
                                          groups[i].at("checked") == QLatin1String("1")));
            groupIds_.append(groups[i].at("tgid"));
        }
    }
}

void UploadPubDlg::OnSetActive()
{
    if (!initialised_)
        Init();
}

std::string UploadPubDlg::SubmitBody() const
{
    QStringList classes, groups;
    for (size_t i = 0; i < classBoxes_.size(); ++i)
        if (classBoxes_[i]->isChecked())
            classes.append(classIds_[static_cast<qsizetype>(i)]);
    for (size_t i = 0; i < groupBoxes_.size(); ++i)
        if (groupBoxes_[i]->isChecked())
            groups.append(groupIds_[static_cast<qsizetype>(i)]);
    // The visibility object is built first, as its finished text goes into the outer body as raw
    // JSON under "public".
    const std::string visibility =
        JsonBody()
            .Add("platform", platform_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"))
            .Add("school", school_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"))
            .AddRaw("class", JsonBody::IdArray(classes))
            .AddRaw("group", JsonBody::IdArray(groups))
            .Text();
    const UploadDlg* p1 = sheet_->Page1();
    const UploadFormDlg* p2 = sheet_->Page2();
    return JsonBody()
        .AddRaw("public", visibility)
        .Add("fileid", p1->FileId())
        .Add("thumblarge", p1->ThumbBig())
        .Add("thumbsmall", p1->ThumbSmall())
        .Add("fromclient", QStringLiteral("05"))
        .Add("reskinddesc", p2->LessonKind())
        .Add("title", p2->Title())
        .Add("resdesc", p2->Description())
        .Add("gradedesc", p2->Grade())
        .Add("subjectdesc", p2->Subject())
        .Add("bookletdesc", p2->Booklet())
        .Text();
}

bool UploadPubDlg::OnWizardNext()
{
    // The call blocks this thread until the service answers. On failure the page stays with its
    // choices intact, so the teacher can submit again.
    const ApiResult r = ApiClient().SaveVideo(SubmitBody());
    if (r.code != 1) {
        web_prompt::Box(this, r.msg);
        return false;
    }
    // Page 4 reads the code's address and the resource id from here, so they must be set before
    // the sheet moves on.
    shareUrl_ = r.GetDataString("shareurl");
    resId_ = r.GetDataString("resid");
    qrCode_ = r.GetDataString("qrcode");
    return true;
}
