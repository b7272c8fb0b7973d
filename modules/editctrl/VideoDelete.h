#pragma once
#include "VideoMarkDlg.h"

// The delete tool: regions marked head and tail on the strip are left out
// of a copy written beside the recording ("name_删除.mp4"). Playing skips
// the marked regions.
class VideoDelete : public VideoMarkDlg {
    Q_OBJECT
public:
    explicit VideoDelete(QWidget* parent = nullptr);

    void Start() override;
    void OpenFile(QString path) override;
    void OnPlay() override;

    static constexpr int kTemplateId = 5005;

protected:
    // "标记头" with an even number of marks, "标记尾" with an odd one; start
    // once a region is complete.
    void FollowMarks() override;
};
