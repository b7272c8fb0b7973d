/*
 * Collects the lesson's title, description, grade, subject and booklet as the wizard's second
 * page. On its first showing MakeLists turns the upload details of page 1 into box items and
 * selections; title and description follow the video path of page 1. OnWizardNext checks the
 * required texts, and the getters hand the values to the submit on page 3. Page 1 must therefore
 * have its details before this page is shown.
 */
#include "UploadFormDlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "ApiResult.h"
#include "FormRows.h"
#include "IniUser.h"
#include "UploadDlg.h"
#include "WebPrompt.h"

UploadFormDlg::UploadFormDlg(UploadSheet* sheet) : WizardPage(sheet), sheet_(sheet)
{
    auto* group = new QGroupBox(QStringLiteral("微课详情"), this);
    group->setGeometry(10, 5, 560, 330);
    const FormRows rows(group, 80, 105);
    title_ = rows.Add<QLineEdit>("标题:", 25, 430, 24);
    description_ = rows.Add<QPlainTextEdit>("简介:", 60, 430, 110);
    grade_ = rows.Add<QComboBox>("所属年级:", 185, 200, 26);
    subject_ = rows.Add<QComboBox>("所属学科:", 220, 200, 26);
    subject_->setEditable(true);
    // The teacher may type a subject that is not listed. NoInsert keeps it out of the items, while
    // currentText still returns it.
    subject_->setInsertPolicy(QComboBox::NoInsert);
    booklet_ = rows.Add<QComboBox>("所属册别:", 255, 200, 26);
    // The lesson kind row stays hidden, so its choices stay unchecked.
    const char* kinds[] = {"知识点", "专题", "试题讲解"};
    for (int i = 0; i < 3; ++i) {
        kinds_[i] = new QRadioButton(QString::fromUtf8(kinds[i]), group);
        kinds_[i]->setGeometry(105 + i * 100, 290, 95, 24);
        kinds_[i]->hide();
    }
}

const QStringList& UploadFormDlg::BuiltInGrades()
{
    // Split once at the first call; the static list lives on, so the returned reference stays
    // valid.
    static const QStringList list =
        QString::fromUtf8(
            "一年级 二年级 三年级 四年级 五年级 六年级 七年级 八年级 九年级 高一 高二 高三 职教一年级 职教二年级 "
            "职教三年级 职教四年级 职教五年级 大一 大二 大三 大四 大五 研一 研二 研三 职业培训")
            .split(QLatin1Char(' '));
    return list;
}

const QStringList& UploadFormDlg::BuiltInSubjects()
{
    static const QStringList list =
        QString::fromUtf8("语文 数学 英语 物理 化学 生物 历史 地理 思想政治 品德与生活 音乐 体育 科学")
            .split(QLatin1Char(' '));
    return list;
}

const QStringList& UploadFormDlg::Booklets()
{
    static const QStringList list = QString::fromUtf8("上册 下册 全册 必修 选修").split(QLatin1Char(' '));
    return list;
}

// Works without widgets. The last selection applies to all schools when the details are good,
// while the service's lists need school id "1". An empty list from the service falls back to the
// built-in one.
UploadFormDlg::Lists UploadFormDlg::MakeLists(const ApiResult& details, const QString& schoolId)
{
    Lists l;
    QString lastGrade, lastSubject, lastBooklet;
    QStringList basic, custom;
    if (details.code == 1) {
        const Json::Value& last = JsonMember(details.data, "lastselect");
        lastGrade = JsonString(last, "gradedesc");
        lastSubject = JsonString(last, "subjectdesc");
        lastBooklet = JsonString(last, "bookletdesc");
        if (schoolId == QLatin1String("1")) {
            l.grades = JsonStringList(details.data, "grade");
            basic = JsonStringList(JsonMember(details.data, "subject"), "basic");
            custom = JsonStringList(JsonMember(details.data, "subject"), "custom");
        }
    }
    if (l.grades.isEmpty())
        l.grades = BuiltInGrades();
    if (basic.isEmpty())
        basic = BuiltInSubjects();
    // Custom subjects come first and shift the others: with one custom subject and the built-in
    // list, a last choice of "数学" gives index 2 instead of 1.
    l.subjects = custom + basic;
    l.booklets = Booklets();
    auto pick = [](const QStringList& items, const QString& last) {
        // An unknown name gives -1, which max turns into the first item. For a name found twice
        // the later one wins, so a basic subject beats a custom one of the same name.
        return last.isEmpty() ? 0 : std::max<int>(0, static_cast<int>(items.lastIndexOf(last)));
    };
    l.grade = pick(l.grades, lastGrade);
    l.subject = pick(l.subjects, lastSubject);
    l.booklet = pick(l.booklets, lastBooklet);
    return l;
}

QString UploadFormDlg::DefaultTitle(const QString& videoPath)
{
    // Without a slash lastIndexOf gives -1, and mid(0) keeps the whole name. Only the last dot
    // cuts: "v/lesson.01.mp4" becomes "lesson.01".
    QString name = videoPath.mid(videoPath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

void UploadFormDlg::OnSetActive()
{
    // The boxes are filled once. Filling them again on each return would double the items and lose
    // the teacher's choice.
    if (!filled_) {
        filled_ = true;
        const Lists l = MakeLists(sheet_->Page1()->Details(), IniUser().GetSchId());
        grade_->addItems(l.grades);
        grade_->setCurrentIndex(l.grade);
        subject_->addItems(l.subjects);
        subject_->setCurrentIndex(l.subject);
        booklet_->addItems(l.booklets);
        booklet_->setCurrentIndex(l.booklet);
        grade_->setMaxVisibleItems(10);
        subject_->setMaxVisibleItems(10);
    }
    // Typed text stays when the teacher comes back; a new video names itself.
    const QString path = sheet_->Page1()->VideoPath();
    if (path != titledFor_) {
        titledFor_ = path;
        const QString name = DefaultTitle(path);
        title_->setText(name);
        description_->setPlainText(name);
    }
}

bool UploadFormDlg::OnWizardNext()
{
    // Names the first gap in the order title, description, subject. Blanks count as text. Grade
    // and booklet need no test, as their boxes are not editable and get a valid selection in
    // OnSetActive.
    const char* missing = Title().isEmpty()         ? "请输入标题"
                          : Description().isEmpty() ? "请输入简介"
                          : Subject().isEmpty()     ? "请选择学科"
                                                    : nullptr;
    if (missing) {
        web_prompt::Box(this, QString::fromUtf8(missing));
        return false;
    }
    return true;
}

QString UploadFormDlg::Title() const
{
    return title_->text();
}
QString UploadFormDlg::Description() const
{
    return description_->toPlainText();
}
QString UploadFormDlg::Grade() const
{
    return grade_->currentText();
}
QString UploadFormDlg::Subject() const
{
    return subject_->currentText();
}
QString UploadFormDlg::Booklet() const
{
    return booklet_->currentText();
}

// Gives an empty string while no button is checked; page 3 sends the result either way.
QString UploadFormDlg::LessonKind() const
{
    if (kinds_[0]->isChecked())
        return QStringLiteral("知识点");
    if (kinds_[2]->isChecked())
        return QStringLiteral("试题讲解");
    if (kinds_[1]->isChecked())
        return QStringLiteral("专题");
    return QString();
}
