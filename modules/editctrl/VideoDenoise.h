#pragma once
#include "SoundToolDlg.h"

// Removes steady background noise from the sound of a recording in 1 to 5
// passes, written beside the source as NAME_降噪.mp4.
class VideoDenoise : public SoundToolDlg {
    Q_OBJECT
public:
    explicit VideoDenoise(QWidget* parent = nullptr);
    static constexpr int kTemplateId = 5016;

protected:
    void RunJob(const std::string& src, int value, const std::string& dst) override;
};
