#pragma once
#include "SoundToolDlg.h"

// Makes the sound of a recording louder or quieter: 10 % to 500 %, written
// beside the source as NAME_扩音.mp4.
class VideoAudioZoom : public SoundToolDlg {
    Q_OBJECT
public:
    explicit VideoAudioZoom(QWidget* parent = nullptr);
    static constexpr int kTemplateId = 5014;

protected:
    void RunJob(const std::string& src, int value, const std::string& dst) override;
};
