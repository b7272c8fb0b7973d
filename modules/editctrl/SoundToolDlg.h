#pragma once
#include "Edit_Dlg.h"

class QLabel;
class QPushButton;
class QSlider;

// The one-slider sound tools (volume, denoise): open or drop a video, set
// the slider, start; the engine writes a copy beside the source, whose path
// then shows as a blue link that opens its folder. The two tools differ only
// by the values of their Kind.
class SoundToolDlg : public Edit_Dlg {
    Q_OBJECT
public:
    struct Kind {
        int templateId;
        const char* title;
        bool resizable;
        const char* startText;
        const char* sourceText;       // before a file is open
        const char* sourceOpenedText; // followed by the path
        int sourceWidth;
        const char* valueText; // the label's pattern, %1 the value
        QRect valueRect;
        QRect sliderRect;
        int minimum, maximum, position;
        int valueFactor; // the label's and the engine's value = position x factor
        const char* note;
        int progressHeight;
        const char* suffix;
        const char* doneText; // null: no box when done
    };

    void CreateControls() override;
    void Centre() override;
    void OpenFile(QString path) override;
    void Start() override;
    void Finished() override;

    void OnOpen();
    void OnStart();
    // The engine's value for a slider position.
    int Value() const;
    QString ValueText(int position) const;

    const QString& SourcePath() const { return source_; }
    const QString& OutputPath() const { return output_; }
    QPushButton* OpenButton() const { return open_; }
    QPushButton* StartButton() const { return start_; }
    QSlider* Slider() const { return slider_; }
    QLabel* ValueLabel() const { return value_; }
    QLabel* SourceLabel() const { return sourceLabel_; }
    QLabel* OutputLabel() const { return outputLabel_; }

protected:
    explicit SoundToolDlg(const Kind& kind);
    // Hands the job to the engine: source, value, output.
    virtual void RunJob(const std::string& src, int value, const std::string& dst) = 0;
    void mousePressEvent(QMouseEvent* e) override;

    const Kind& kind_;

private:
    QPushButton* open_ = nullptr;
    QPushButton* start_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* value_ = nullptr;
    QLabel* sourceLabel_ = nullptr;
    QLabel* outputLabel_ = nullptr;
    QLabel* note_ = nullptr;
    QString source_;
    QString output_;
};
