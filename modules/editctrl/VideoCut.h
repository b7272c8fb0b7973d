#pragma once
#include "VideoMarkDlg.h"

// The cut tool: cut points marked on the strip split the recording into
// pieces written beside it ("name_切分_000.mp4", ...; numbered "... (2).mp4"
// where earlier pieces hold those names).
class VideoCut : public VideoMarkDlg {
    Q_OBJECT
public:
    explicit VideoCut(QWidget* parent = nullptr);

    void Start() override;
    void Finished() override;
    void OnPlay() override;

    // The folder the pieces of source go to, with its separator; empty when
    // the path names none.
    static QString OutputFolder(const QString& source);

    static constexpr int kTemplateId = 5001;

protected:
    void FollowMarks() override;

private:
    // The pieces of this source already in its folder.
    QStringList Pieces() const;

    QStringList before_;
};
