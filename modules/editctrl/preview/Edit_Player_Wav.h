#pragma once
#include <QAbstractScrollArea>

#include <vector>

#include "WinTypes.h"
#include "WaveMarks.h"

// The strip under the preview picture: the sound track as one bar per
// 100 ms with a ruler every 10 s, the position cursor and the tool's marks.
// Only the visible columns are drawn. A click asks the owner (the pane) to
// seek there with WM_WAVE_SEEK.
class Edit_Player_Wav : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit Edit_Player_Wav(QWidget* parent = nullptr);

    void SetOwner(plat::HWND owner) { owner_ = owner; }
    // Shows the given columns; an empty list gives an empty strip.
    void SetPeaks(std::vector<int> peaks);
    // The peaks of a 16-bit PCM WAV file; false (and an empty strip) when it
    // cannot be read.
    bool LoadWave(const QString& wavPath, QString* error = nullptr);
    void Clear();

    int AddMark(int column);
    int RemoveMark(bool one);
    void GetMarks(std::vector<int>* out) const { marks.GetMarks(out); }
    // The pane moves the cursor while playing.
    void SetPlayPosition(int ms);

    int Width() const { return marks.width; }
    int Cursor() const { return marks.cursor; }
    const std::vector<int>& Peaks() const { return peaks_; }

    WaveMarks marks; // mark mode, marks, cursor and position

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    void UpdateScroll();
    void Follow();

    plat::HWND owner_ = nullptr;
    std::vector<int> peaks_;
    int height_ = -1;
    long long scale_ = 1;
    bool follow_ = false;
};
