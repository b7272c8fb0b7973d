#pragma once
#include <QStringList>
#include <QImage>
#include <QRect>

#include <memory>

#include "Edit_Dlg.h"
#include "SourceList.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class SlideExport;

// The cover tool: up to six MP4 recordings, each given a still head
// picture before it and a tail picture after it, for the seconds set,
// written beside it ("name_封面.mp4") one after another. The pictures are
// two image files or the first two slides of a presentation. Each row shows
// its own progress.
class VideoCover : public Edit_Dlg {
    Q_OBJECT
public:
    explicit VideoCover(QWidget* parent = nullptr);
    ~VideoCover() override;

    void CreateControls() override;
    void Centre() override;
    void OpenFile(QString path) override;
    void Start() override;
    void Finished() override;
    void SetProgress(int percent) override;
    void ShowError(QString text) override;

    void OnAdd();
    void OnRemove();
    void OnClear();
    void OnGenerate();
    void OnHeadPicture();
    void OnTailPicture();
    void OnSwap();
    void OnPptImport();
    void OnOwnPictures();
    // A picture that loads becomes the head (tail) picture; one that does
    // not is refused with a box (when tell) and the previous one stays.
    bool SetHeadPicture(const QString& path, bool tell = true);
    bool SetTailPicture(const QString& path, bool tell = true);

    // A duration text as whole seconds: 0 when not a number or negative.
    static int Seconds(const QString& text);
    // A rectangle of the dialog template in pixels.
    static QRect FromUnits(int x, int y, int w, int h);

    QTableWidget* List() const { return list_; }
    QPushButton* Button(int id) const;
    QLineEdit* HeadSeconds() const { return headSeconds_; }
    QLineEdit* TailSeconds() const { return tailSeconds_; }
    QRadioButton* PptRadio() const { return ppt_; }
    QRadioButton* OwnRadio() const { return own_; }
    const QString& HeadPath() const { return headPath_; }
    const QString& TailPath() const { return tailPath_; }
    const QImage& HeadImage() const { return headImage_; }
    const QImage& TailImage() const { return tailImage_; }
    QRect HeadPlace() const { return headPlace_; }
    QRect TailPlace() const { return tailPlace_; }
    int Processing() const { return processing_; }

    static constexpr int kTemplateId = 5003;

    // The controls of the dialog template, by id.
    enum Control : int {
        kGenerate = 5070,
        kHead = 5073,
        kTail = 5074,
        kSwap = 5075,
        kHeadSeconds = 5076,
        kTailSeconds = 5077,
        kList = 5080,
        kAdd = 5081,
        kRemove = 5082,
        kClear = 5083,
    };
    static constexpr int kMaxVideos = 6;

private:
    // The row being written, and what the batch wrote.
    QString output_;
    QStringList written_;
    bool SetPicture(const QString& path, bool tell, QString* keptPath, QImage* kept);
    void Renumber();
    void SetControls(bool on);
    void EndBatch();
    void RowText(int row, const QString& text);

    QPushButton* swap_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* generate_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* clear_ = nullptr;
    QImage headImage_;
    QString headPath_;
    QPushButton* head_ = nullptr;
    QLineEdit* headSeconds_ = nullptr;
    QString tailPath_;
    QImage tailImage_;
    QPushButton* tail_ = nullptr;
    QLineEdit* tailSeconds_ = nullptr;
    SourceList* list_ = nullptr;
    int processing_ = -1;
    QRadioButton* ppt_ = nullptr;
    QRadioButton* own_ = nullptr;
    QRect headPlace_;
    QRect tailPlace_;
    QWidget* headView_ = nullptr;
    QWidget* tailView_ = nullptr;
    std::unique_ptr<SlideExport> slides_;
};
