#pragma once
#include "B_Dlg.h"
#include "WinTypes.h"

class PlayerEvents;

// The Flash window: a skinned frameless window of fixed size that plays one
// SWF or FLV file at a time; a left click on the movie pauses or resumes it.
class FlashPlayer : public B_Dlg, public plat::MsgTarget {
    Q_OBJECT
public:
    explicit FlashPlayer(const PlayerEvents& events);
    ~FlashPlayer() override;

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

    void Play(const QString& path);
    void StopMovie();
    void CloseDlg() override;
    bool IsStopped() const { return stopped_; }

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    const PlayerEvents& events_;
    bool stopped_ = true;
};
