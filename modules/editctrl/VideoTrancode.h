#pragma once
#include <QStringList>
#include "Edit_Dlg.h"
#include "tavEditApi.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// The transcode tool: up to nine videos converted one after the other into
// MP4 files in the standard form beside them ("_转码"), either keeping their
// size and rate or with a chosen resolution and frame rate. Preset by the
// input check of another tool, it holds one video with that tool's format
// locked and closes itself when the conversion is done.
class VideoTrancode : public Edit_Dlg {
    Q_OBJECT
public:
    explicit VideoTrancode(QWidget* parent = nullptr);

    // Before the dialog runs: one video and the format the calling tool needs
    // (0 keeps the source's size or rate).
    void Preset(QString path, int width, int height, double fps, int channels, int sampleRate);

    void CreateControls() override;
    void Centre() override;
    void OpenFile(QString path) override;
    void Start() override;
    void Finished() override;
    void SetProgress(int percent) override;

    void OnAdd();
    void OnRemove();
    void OnClear();
    void OnTranscode();
    void SetCustom(bool on);

    // -1 a tool of its own, 0 preset, 1 the preset conversion was written.
    int Mode() const { return mode_; }
    // The file of the last preset conversion started.
    const QString& OutputPath() const { return output_; }
    const VideoInfo& Target() const { return target_; }
    // a.avi gives a_转码.mp4 beside it.
    static QString OutputName(const QString& source);

    QTableWidget* List() const { return list_; }
    QPushButton* Button(int id) const;
    QRadioButton* Radio(int id) const;
    QLineEdit* WidthEdit() const { return widthEdit_; }
    QLineEdit* HeightEdit() const { return heightEdit_; }
    QComboBox* RateCombo() const { return rateCombo_; }
    QComboBox* FormatCombo() const { return formatCombo_; }

    static constexpr int kTemplateId = 5018;

    // The controls of the dialog template, by id; every one is above 5000.
    enum Control : int {
        kRateCombo = 5023,
        kFormatCombo = 5026,
        kList = 5033,
        kAdd = 5034,
        kRemove = 5035,
        kClear = 5036,
        kTranscode = 5037,
        kPreview = 5038,
        kStandardMp4 = 5039,
        kCustom = 5040,
        kSourceRate = 5041,
        kCustomRate = 5042,
        kSourceSize = 5043,
        kCustomSize = 5044,
        kWidthEdit = 5045,
        kHeightEdit = 5046,
        kTimesLabel = 5047,
        kFormatLabel = 5048,
        kSizeLabel = 5049,
        kRateLabel = 5050,
    };
    static constexpr int kMaxRows = 9;

private:
    bool AddSource(const QString& path);
    void SetRowText(int row, int column, const QString& text);
    // Every control with an id above 5000, on or off.
    void EnableAll(bool on);

    QString presetPath_;
    int presetWidth_ = 0;
    int presetHeight_ = 0;
    double presetFps_ = 0;
    int mode_ = -1;
    int currentRow_ = -1;
    bool anyFailed_ = false;
    VideoInfo target_;
    QString output_;
    // The row being written, and what the batch wrote.
    QString running_;
    QStringList written_;

    QTableWidget* list_ = nullptr;
    QComboBox* formatCombo_ = nullptr;
    QComboBox* rateCombo_ = nullptr;
    QLineEdit* widthEdit_ = nullptr;
    QLineEdit* heightEdit_ = nullptr;
    QList<QWidget*> controls_; // by id, those above 5000
    QList<int> ids_;
    QButtonGroup* modeGroup_ = nullptr;
    QButtonGroup* sizeGroup_ = nullptr;
    QButtonGroup* rateGroup_ = nullptr;
};
