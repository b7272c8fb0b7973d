#pragma once
#include <QStringList>

#include "UploadSheet.h"

class ApiResult;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// Page 2: title, description, grade, subject and booklet. The lists come
// from the upload details when the teacher's school id is "1", else from
// the built-in lists.
class UploadFormDlg : public WizardPage {
    Q_OBJECT
public:
    explicit UploadFormDlg(UploadSheet* sheet);

    static const QStringList& BuiltInGrades();
    static const QStringList& BuiltInSubjects();
    static const QStringList& Booklets();
    // The items of the three boxes and their selection, from the details.
    struct Lists {
        QStringList grades, subjects, booklets;
        int grade = 0, subject = 0, booklet = 0;
    };
    static Lists MakeLists(const ApiResult& details, const QString& schoolId);
    // The file's name without folder and extension.
    static QString DefaultTitle(const QString& videoPath);

    void OnSetActive() override;
    bool OnWizardNext() override;

    QString Title() const;
    QString Description() const;
    QString Grade() const;
    QString Subject() const;
    QString Booklet() const;
    QString LessonKind() const;
    QLineEdit* TitleEdit() const { return title_; }
    QPlainTextEdit* DescriptionEdit() const { return description_; }
    QComboBox* GradeBox() const { return grade_; }
    QComboBox* SubjectBox() const { return subject_; }
    QComboBox* BookletBox() const { return booklet_; }

private:
    UploadSheet* sheet_;
    bool filled_ = false;
    QString titledFor_; // the video the title and description were made for
    QLineEdit* title_;
    QPlainTextEdit* description_;
    QComboBox* grade_;
    QComboBox* subject_;
    QComboBox* booklet_;
    QRadioButton* kinds_[3];
};
