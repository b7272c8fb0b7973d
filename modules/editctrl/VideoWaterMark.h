#pragma once
#include <QStringList>
#include <vector>

#include "Edit_Dlg.h"
#include "tavEditApi.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The watermark tool: a text mark, a picture mark or both stamped on up to
// nine MP4 recordings in one batch ("_水印" beside each). Each mark sits in
// a corner or at its own X and Y (top-left, in video pixels); positions,
// contents and the text's font and colour are kept in set.ini. The marks can
// be placed on a frame of a source in the preview and kept from there.
class VideoWaterMark : public Edit_Dlg {
    Q_OBJECT
public:
    explicit VideoWaterMark(QWidget* parent = nullptr);

    void CreateControls() override;
    // Centred on its screen, as the other tools open.
    void Centre() override;
    void OpenFile(QString path) override;
    void Start() override;
    void Finished() override;
    void SetProgress(int percent) override;

    void OnAdd();
    void OnRemove();
    void OnClear();
    void OnPreview();
    void OnGenerate();
    void OnFont();
    void OnChoosePicture();
    void SelectRow(int row);
    // The marks of the preview, kept for the next generation; their
    // positions go to the boxes.
    void KeepMarks(std::vector<WaterMarkItem> marks);

    // Corner positions of a mark of w x h on a video of vw x vh: choice 0..3
    // (top left, bottom left, top right, bottom right); false for 4 (custom).
    static bool CornerPosition(int choice, int vw, int vh, int w, int h, int* x, int* y);
    // A coordinate that reads back unchanged as a decimal integer ("-5" yes;
    // "+5", "05", "5.0", " 5", "12a" no).
    static bool IsCoordinate(const QString& text);
    // The box that refuses the settings, or empty when they are good.
    QString Validate() const;
    // The marks from the boxes (text first); false with the font check's box.
    bool BuildMarks(std::vector<WaterMarkItem>& marks);

    QTableWidget* List() const { return list_; }
    QPushButton* Button(int id) const;
    QComboBox* TextPlace() const { return textPlace_; }
    QComboBox* PicturePlace() const { return picturePlace_; }
    QLineEdit* Box(int id) const;
    QLabel* SizeLabel() const { return sizeLabel_; }
    const std::vector<WaterMarkItem>& KeptMarks() const { return kept_; }
    LOGFONTW& Font() { return font_; }
    COLORREF& Colour() { return colour_; }
    QSize VideoSize() const { return QSize(videoWidth_, videoHeight_); }
    // The size of the text mark as the engine will draw it.
    QSize TextSize() const;

    static constexpr int kTemplateId = 5011;

    // The controls of the dialog template, by id.
    enum Control : int {
        kPreview = 5002,
        kAdd = 5004,
        kRemove = 5006,
        kClear = 5008,
        kGenerate = 5010,
        kTextPlace = 5013,
        kTextX = 5015,
        kTextY = 5017,
        kText = 5021,
        kFont = 5024,
        kPicturePlace = 5027,
        kPictureX = 5028,
        kPictureY = 5029,
        kPicturePath = 5030,
        kChoosePicture = 5031,
        kList = 5032,
        kSizeLabel = 5042,
    };
    static constexpr int kMaxRows = 9;

private:
    // The row being written, and what the batch wrote.
    QString output_;
    QStringList written_;
    void PlaceMark(bool text);
    void StoreBox(int id);
    void EnableAll(bool on);
    void ShowSize();

    QTableWidget* list_ = nullptr;
    QComboBox* textPlace_ = nullptr;
    QComboBox* picturePlace_ = nullptr;
    QLabel* sizeLabel_ = nullptr;
    QList<QWidget*> controls_;
    QList<int> ids_;
    LOGFONTW font_;
    COLORREF colour_ = 0;
    int videoWidth_ = 0;
    int videoHeight_ = 0;
    int selectedRow_ = -1;
    int currentRow_ = -1;
    bool filling_ = false;
    std::vector<WaterMarkItem> kept_;
};
