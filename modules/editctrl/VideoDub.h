#pragma once
#include <chrono>
#include <QTimer>

#include "Edit_Dlg.h"

class QPushButton;
class Edit_Player;

// The dub tool: the teacher marks a range of a recording, records a new
// narration from the microphone while the range plays silently, and the
// engine replaces the range's sound with it; or lays background music under
// the range. Each result becomes the video the next dub works on; "保存视频"
// (or the question on closing) writes it beside the source as NAME_配音.mp4.
class VideoDub : public Edit_Dlg {
    Q_OBJECT
public:
    explicit VideoDub(QWidget* parent = nullptr);
    ~VideoDub() override;

    void CreateControls() override;
    void Layout() override;
    void Close() override;
    void Centre() override;
    void OpenFile(QString path) override;
    void Start() override;
    void Finished() override;
    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override;

    void OnOpen();
    void OnPlay();
    void OnMark();
    void OnMarkAll();
    void OnAudition();
    void OnRecord();
    void OnStopRecord();
    void OnBgMusic();
    void OnSave();

    // Copies from to a new file beside to and renames it over to once the
    // copy is whole; false (to unchanged) otherwise.
    static bool SaveCopy(const QString& from, const QString& to);
    // Drops the first `ms` milliseconds of a PCM WAV file (whole sample
    // frames); false when it cannot be read or written.
    static bool TrimFront(const QString& wav, double ms);

    enum ButtonId { kOpen = 1, kPlay, kPrev, kNext, kMark, kMarkAll, kAudition, kRecord, kStop, kMusic, kSave };
    QPushButton* Button(int id) const { return buttons_[id]; }
    Edit_Player* Pane() const { return pane_; }
    bool Recording() const { return recording_; }
    bool Unsaved() const { return unsaved_; }
    const QString& CurrentVideo() const { return current_; }
    const QString& SourceVideo() const { return source_; }
    const QString& NarrationFile() const { return narration_; }

    static constexpr int kTemplateId = 5009;
    static constexpr int kRangeEndWaitMs = 500;

private:
    void OnPlayerState(plat::WPARAM state);
    void RangeEnded();
    // The range [start, end] in ms; false without a whole range.
    bool Range(int* start, int* end) const;
    void EnableButtons(std::initializer_list<int> ids, bool on);
    // Mark caption and the range buttons follow the strip's marks.
    void UpdateRangeButtons();
    // Asks to save an unsaved result; false when the teacher's answer keeps it
    // (a save that failed).
    bool OfferSave();
    void NewResultNames();

    QPushButton* buttons_[kSave + 1] = {};
    Edit_Player* pane_ = nullptr;
    QString current_;
    QString source_;
    QString resultVideo_;
    QString resultWav_;
    QString narration_;
    bool unsaved_ = false;
    bool recording_ = false;
    // When the narration's time began (the recorder's go).
    std::chrono::steady_clock::time_point narrationZero_{};
    QTimer rangeEndTimer_;
};
