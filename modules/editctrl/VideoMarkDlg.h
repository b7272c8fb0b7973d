#pragma once
#include <QString>
#include <QStringList>

#include <array>

#include "Edit_Dlg.h"

class Edit_Player;
class QPushButton;

// Base of the cut and delete tools: one MP4 recording in the preview pane,
// seven buttons under it (open, play, previous and next frame, mark, undo
// mark, start) and marks on the pane's strip. While the pane loads a file
// every button but open waits and closing is refused; each completed load
// clears the marks and maximises the dialog. A completed job is confirmed
// and closes the dialog; a failed one keeps it open with its marks.
class VideoMarkDlg : public Edit_Dlg {
    Q_OBJECT
public:
    struct Texts {
        QString mark;     // caption of the mark button
        QString start;    // caption of the start button
        QString finished; // the completion box
    };
    VideoMarkDlg(int templateId, QString title, QSize size, int markMode, Texts texts);
    ~VideoMarkDlg() override;

    void CreateControls() override;
    void Layout() override;
    void Close() override;
    void Centre() override;
    void OpenFile(QString path) override;
    void Finished() override;
    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override;

    void OnOpen();
    virtual void OnPlay() = 0;
    // A mark at the player's position; the last mark taken back.
    void OnMark();
    void OnUndoMark();
    void OnStart();

    // Button with id k, 1 to 7.
    QPushButton* Button(int k) const { return buttons_[static_cast<std::size_t>(k - 1)]; }
    Edit_Player* Pane() const { return pane_; }
    const QString& Source() const { return source_; }

protected:
    // The states of the buttons that follow the marks (loaded, idle).
    virtual void FollowMarks() = 0;
    void OnPlayerState(int state);
    int MarkCount() const;
    // Before a job: false, said in a box, when the engine lacks it; else the
    // progress starts and every button waits.
    bool BeginJob(bool engineHasJob);

    QString source_;
    // What the running job writes, for the finished box.
    QStringList written_;

private:
    void SetButtons(bool on);

    QSize size_;
    int markMode_;
    Texts texts_;
    std::array<QPushButton*, 7> buttons_{};
    Edit_Player* pane_ = nullptr;
};
